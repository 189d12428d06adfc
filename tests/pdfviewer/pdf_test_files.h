#pragma once

// Small real PDF files for the viewer's tests: text pages written by QPdfWriter, outline,
// links and named destinations added with QPDF, and the broken files a viewer must survive.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSizeF>
#include <QStringList>

namespace quillmere::test {

struct TestPage
{
    QSizeF size{612, 792};
    QStringList lines;
};

// One line of text per entry, 14 pt apart from (72, 100) downwards, in 11 pt DejaVu Sans.
inline bool writeTextPdf(const QString &path, const QList<TestPage> &pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(QPageSize(pages.value(0).size, QPageSize::Point));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(pages[i].size, QPageSize::Point));
            writer.newPage();
        }
        for (int line = 0; line < pages[i].lines.size(); ++line)
            painter.drawText(QPointF(72, 100 + line * 14), pages[i].lines[line]);
    }
    return painter.end();
}

inline QList<TestPage> letterPages(int count, const QString &prefix = QStringLiteral("Page"))
{
    QList<TestPage> pages;
    for (int i = 0; i < count; ++i)
        pages.append(
            TestPage{QSizeF(612, 792), {QStringLiteral("%1 %2 of the sample text").arg(prefix).arg(i + 1)}});
    return pages;
}

inline QPDFObjectHandle pageRef(QPDF &pdf, int index)
{
    return QPDFPageDocumentHelper(pdf).getAllPages().at(size_t(index)).getObjectHandle();
}

// Outline: "Intro" (XYZ on page 1) with children "Part A" (FitH on page 2) and "Part B"
// (named destination "chapter-3", FitR on page 3); "Whole" (Fit on page 2); "Broken" (a
// destination to no page). Links on page 1: an explicit GoTo to page 2, the named destination,
// http, javascript: and file: addresses.
inline void addStructure(const QString &in, const QString &out)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(in).constData());
    auto parse = [](const std::string &text) { return QPDFObjectHandle::parse(text); };
    QPDFObjectHandle root = pdf.getRoot();

    auto dest = [&](int page, const std::string &rest) {
        QPDFObjectHandle array = parse("[" + rest + "]");
        array.insertItem(0, pageRef(pdf, page));
        return array;
    };

    QPDFObjectHandle names = parse("<< /Dests << /Names [] >> >>");
    QPDFObjectHandle nameArray = names.getKey("/Dests").getKey("/Names");
    nameArray.appendItem(QPDFObjectHandle::newString("chapter-3"));
    nameArray.appendItem(dest(2, "/FitR 72 500 300 700"));
    root.replaceKey("/Names", names);

    QPDFObjectHandle outlines = pdf.makeIndirectObject(parse("<< /Type /Outlines >>"));
    auto item = [&](const std::string &title, QPDFObjectHandle parent) {
        QPDFObjectHandle dict = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        dict.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
        dict.replaceKey("/Parent", parent);
        return dict;
    };
    auto chain = [](QPDFObjectHandle parent, std::vector<QPDFObjectHandle> kids) {
        for (size_t i = 0; i < kids.size(); ++i) {
            if (i > 0)
                kids[i].replaceKey("/Prev", kids[i - 1]);
            if (i + 1 < kids.size())
                kids[i].replaceKey("/Next", kids[i + 1]);
        }
        parent.replaceKey("/First", kids.front());
        parent.replaceKey("/Last", kids.back());
        parent.replaceKey("/Count", QPDFObjectHandle::newInteger(int(kids.size())));
    };
    QPDFObjectHandle intro = item("Intro", outlines);
    intro.replaceKey("/Dest", dest(0, "/XYZ 36 700 null"));
    QPDFObjectHandle partA = item("Part A", intro);
    partA.replaceKey("/A", parse("<< /S /GoTo >>"));
    partA.getKey("/A").replaceKey("/D", dest(1, "/FitH 600"));
    QPDFObjectHandle partB = item("Part B", intro);
    partB.replaceKey("/Dest", QPDFObjectHandle::newString("chapter-3"));
    chain(intro, {partA, partB});
    QPDFObjectHandle whole = item("Whole", outlines);
    whole.replaceKey("/Dest", dest(1, "/Fit"));
    QPDFObjectHandle broken = item("Broken", outlines);
    QPDFObjectHandle notAPage = parse("[ /XYZ 0 0 0 ]");
    notAPage.insertItem(0, outlines);
    broken.replaceKey("/Dest", notAPage);
    chain(outlines, {intro, whole, broken});
    root.replaceKey("/Outlines", outlines);

    auto link = [&](const std::string &rect) {
        return parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" + rect + "] >>");
    };
    QPDFObjectHandle annots = QPDFObjectHandle::newArray();
    QPDFObjectHandle toPage2 = link("72 600 200 620");
    toPage2.replaceKey("/Dest", dest(1, "/XYZ 0 792 null"));
    annots.appendItem(toPage2);
    QPDFObjectHandle named = link("72 560 200 580");
    named.replaceKey("/A", parse("<< /S /GoTo /D (chapter-3) >>"));
    annots.appendItem(named);
    QPDFObjectHandle web = link("72 520 200 540");
    web.replaceKey("/A", parse("<< /S /URI /URI (https://example.invalid/path?q=1) >>"));
    annots.appendItem(web);
    QPDFObjectHandle script = link("72 480 200 500");
    script.replaceKey("/A", parse("<< /S /URI /URI (javascript:alert\\(1\\)) >>"));
    annots.appendItem(script);
    QPDFObjectHandle file = link("72 440 200 460");
    file.replaceKey("/A", parse("<< /S /URI /URI (file:///etc/passwd) >>"));
    annots.appendItem(file);
    pageRef(pdf, 0).replaceKey("/Annots", annots);

    // QPDFWriter keeps the name's pointer until it has written: the bytes must outlive it.
    const QByteArray outName = QFile::encodeName(out);
    QPDFWriter writer(pdf, outName.constData());
    writer.write();
}

inline void encryptPdf(const QString &in, const QString &out)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(in).constData());
    // QPDFWriter keeps the name's pointer until it has written: the bytes must outlive it.
    const QByteArray outName = QFile::encodeName(out);
    QPDFWriter writer(pdf, outName.constData());
    writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full,
                                     true);
    writer.write();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace quillmere::test
