/*
 * Reads a PDF's outline and link annotations through QPDF and turns their targets into page
 * numbers counted from 1. readPdfStructure opens the file and builds a StructureReader, whose
 * constructor indexes the pages by object identity. outline and links depend on that index, since
 * both settle their targets through destinationOf, which looks named ones up with resolveName. A
 * broken outline still leaves the links, while a file that cannot be opened gives an empty
 * structure with the error text.
 */
#include "pdfviewer/pdf_structure_reader.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>

#include <algorithm>
#include <climits>
#include <exception>
#include <map>

namespace quillmere {

namespace {

// Outlines deeper than this are cut: a malformed file may nest without end.
constexpr int kMaxOutlineDepth = 64;
// A name may lead to another name, or back to itself; after this many lookups the destination
// counts as absent.
constexpr int kMaxNameLookups = 16;

// The top-left corner of a page's crop box in user space, the origin for link rectangles. It stays
// at 0, 0 when the box is unusable.
struct PageBox
{
    double left = 0;
    double top = 0;
};

class StructureReader
{
public:
    // Numbers the pages in document order; m_boxes and m_pages get one entry for each page, so the
    // same index serves both.
    explicit StructureReader(QPDF &pdf)
        : m_pdf(pdf)
        , m_outlines(pdf)
    {
        QPDFPageDocumentHelper pages(pdf);
        int index = 0;
        for (auto &page : pages.getAllPages()) {
            m_pageIndexes[page.getObjectHandle().getObjGen()] = index++;
            QPDFObjectHandle box = page.getCropBox(false, false);
            PageBox pageBox;
            if (box.isRectangle()) {
                auto rect = box.getArrayAsRectangle();
                pageBox.left = std::min(rect.llx, rect.urx);
                pageBox.top = std::max(rect.lly, rect.ury);
            }
            m_boxes.push_back(pageBox);
            m_pages.push_back(page);
        }
    }

    QList<PdfOutlineNode> outline()
    {
        QList<PdfOutlineNode> nodes;
        for (auto &item : m_outlines.getTopLevelOutlines())
            nodes.append(outlineNode(item, 0));
        return nodes;
    }

    QList<QList<PdfLink>> links()
    {
        QList<QList<PdfLink>> result;
        for (size_t i = 0; i < m_pages.size(); ++i) {
            QList<PdfLink> pageLinks;
            try {
                for (auto &annotation : m_pages[i].getAnnotations("/Link")) {
                    if (auto link = linkOf(annotation, int(i)))
                        pageLinks.append(*link);
                }
            } catch (const std::exception &) {
                // A broken annotation array costs this page its links, nothing more.
            }
            // Appended for every page, even with no links or after a failure, so entry i stays
            // page i + 1; links gathered before the failure are kept.
            result.append(pageLinks);
        }
        return result;
    }

private:
    // Recurses through the kids. A destination that cannot be read leaves the entry with its title
    // and children; entries at the depth limit lose their kids.
    PdfOutlineNode outlineNode(QPDFOutlineObjectHelper &item, int depth)
    {
        PdfOutlineNode node;
        node.title = QString::fromStdString(item.getTitle());
        try {
            node.destination = destinationOf(item.getDest());
        } catch (const std::exception &) {
        }
        if (depth < kMaxOutlineDepth) {
            for (auto &kid : item.getKids())
                node.children.append(outlineNode(kid, depth + 1));
        }
        return node;
    }

    std::optional<PdfLink> linkOf(QPDFAnnotationObjectHelper &annotation, int pageIndex)
    {
        QPDFObjectHandle dict = annotation.getObjectHandle();
        if (!dict.isDictionary())
            return std::nullopt;
        PdfLink link;
        link.pageNumber = pageIndex + 1;
        QPDFObjectHandle::Rectangle rect = annotation.getRect();
        const PageBox &box = m_boxes[size_t(pageIndex)];
        // From user space with y upwards to points from the box's top-left, y downwards: with the
        // corner at 0, 792, a /Rect of 72 700 200 720 becomes left 72, top 72, 128 by 20.
        const double left = std::min(rect.llx, rect.urx) - box.left;
        const double top = box.top - std::max(rect.lly, rect.ury);
        link.rects.append(QRectF(left, top, std::abs(rect.urx - rect.llx), std::abs(rect.ury - rect.lly)));

        QPDFObjectHandle dest = dict.getKey("/Dest");
        // /Dest wins over an action; /A is read only without it.
        if (!dest.isNull()) {
            link.destination = destinationOf(dest);
        } else {
            QPDFObjectHandle action = dict.getKey("/A");
            if (!action.isDictionary())
                return std::nullopt;
            const std::string kind = action.getKey("/S").isName() ? action.getKey("/S").getName() : "";
            if (kind == "/URI") {
                QPDFObjectHandle uri = action.getKey("/URI");
                if (uri.isString())
                    link.address = QString::fromStdString(uri.getUTF8Value()).trimmed();
            } else if (kind == "/GoTo") {
                link.destination = destinationOf(action.getKey("/D"));
            }
        }
        // Drops links with nowhere to go: other action kinds, names that resolve to nothing and
        // blank addresses.
        if (!link.destination && link.address.isEmpty())
            return std::nullopt;
        return link;
    }

    // An explicit destination array, or a name or string to look up among the named ones.
    std::optional<PdfDestination> destinationOf(QPDFObjectHandle dest, int lookups = 0)
    {
        if (dest.isName() || dest.isString()) {
            if (lookups >= kMaxNameLookups)
                return std::nullopt;
            return destinationOf(resolveName(dest), lookups + 1);
        }
        if (dest.isDictionary())
            return destinationOf(dest.getKey("/D"), lookups + 1);
        if (!dest.isArray() || dest.getArrayNItems() < 1)
            return std::nullopt;

        PdfDestination result;
        QPDFObjectHandle page = dest.getArrayItem(0);
        if (page.isInteger()) {
            // A page index as a number (remote-style destinations): a page past the end is
            // the viewer's to refuse, but it must still be a number an int holds.
            const long long index = std::clamp<long long>(page.getIntValue(), -1, INT_MAX - 1);
            // Index 4 becomes page 5; a negative index becomes page 0, and the clamp above keeps
            // the addition from overflowing.
            result.pageNumber = int(index) + 1;
        } else {
            // A reference to an object that is not among the document's pages gives no
            // destination.
            auto found = m_pageIndexes.find(page.getObjGen());
            if (found == m_pageIndexes.end())
                return std::nullopt;
            result.pageNumber = found->second + 1;
        }
        QPDFObjectHandle kind = dest.getArrayItem(1);
        // getName keeps the leading slash, which mid(1) removes: /XYZ becomes XYZ.
        result.kind = kind.isName()
                          ? pdfDestinationKindFromName(QString::fromStdString(kind.getName()).mid(1))
                          : PdfDestinationKind::unknown;
        // Values keep their positions, with a gap for null: 72 null 2 after /XYZ gives 72, absent,
        // 2.
        for (int i = 2; i < dest.getArrayNItems(); ++i) {
            QPDFObjectHandle value = dest.getArrayItem(i);
            double number = 0;
            if (value.getValueAsNumber(number))
                result.values.append(number);
            else
                result.values.append(std::nullopt);
        }
        return result;
    }

    // Strings are sought in the /Names tree first, then, like names, in the older dictionary. Null
    // when nothing matches, which destinationOf takes as no destination.
    QPDFObjectHandle resolveName(QPDFObjectHandle name)
    {
        QPDFObjectHandle root = m_pdf.getRoot();
        if (name.isString()) {
            QPDFObjectHandle names = root.getKey("/Names");
            if (names.isDictionary() && names.getKey("/Dests").isDictionary()) {
                QPDFNameTreeObjectHelper tree(names.getKey("/Dests"), m_pdf);
                QPDFObjectHandle value;
                if (tree.findObject(name.getUTF8Value(), value))
                    return value;
            }
        }
        // Older files keep names in the catalogue's /Dests dictionary.
        QPDFObjectHandle dests = root.getKey("/Dests");
        if (dests.isDictionary()) {
            std::string key;
            if (name.isName()) {
                key = name.getName();
            } else {
                // Built by copy: GCC 12 warns falsely (-Wrestrict) on "/" + string.
                const std::string text = name.getUTF8Value();
                // Dictionary keys carry a slash and strings do not: intro becomes /intro. The fill
                // writes slashes throughout, and the copy overwrites all but the first.
                key.assign(text.size() + 1, '/');
                std::copy(text.begin(), text.end(), key.begin() + 1);
            }
            if (dests.hasKey(key))
                return dests.getKey(key);
        }
        return QPDFObjectHandle::newNull();
    }

    // Held by reference, so the QPDF has to outlive the reader.
    QPDF &m_pdf;
    QPDFOutlineDocumentHelper m_outlines;
    std::map<QPDFObjGen, int> m_pageIndexes;
    std::vector<PageBox> m_boxes;
    std::vector<QPDFPageObjectHelper> m_pages;
};

} // namespace

PdfDocumentStructure readPdfStructure(const QString &filePath, const QByteArray &password)
{
    PdfDocumentStructure structure;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(filePath).constData(),
                        password.isEmpty() ? nullptr : password.constData());
        StructureReader reader(pdf);
        // Caught apart, so a broken outline still lets the links be read; its error text stays in
        // the result.
        try {
            structure.outline = reader.outline();
        } catch (const std::exception &error) {
            structure.outline.clear();
            structure.error = QString::fromLocal8Bit(error.what());
        }
        structure.linksPerPage = reader.links();
    } catch (const std::exception &error) {
        // Also discards an outline already read, so a failure here never gives a partial
        // structure.
        structure = {};
        structure.error = QString::fromLocal8Bit(error.what());
    }
    return structure;
}

} // namespace quillmere
