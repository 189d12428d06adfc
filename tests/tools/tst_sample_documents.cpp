// The sample documents that other tests and the document server rely on: the same bytes on
// every run, the page count asked for, one landscape page, the outline's destination kinds,
// the named destination, every kind of link, manifests that match the files.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVersionNumber>

#include <functional>

namespace {

// A file that cannot be opened reads as empty, the same as an empty one, so callers must check the
// content before they compare two results.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the generator as a process of its own and waits up to two minutes. A tool that does not
// start or runs over time fails at the wait; the exit status comes before the exit code because
// the code means nothing after a crash.
bool generate(const QString &folder, int handbookPages)
{
    QProcess process;
    process.start(QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_TOOL),
                  {QStringLiteral("--output"), folder, QStringLiteral("--handbook-pages"),
                   QString::number(handbookPages)});
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// What a document is made of, as a reader sees it.
struct Structure
{
    int pages = 0;
    int landscapePages = 0;
    int outlineDepth = 0;
    QSet<QString> destinationKinds; // "/XYZ", "/FitH", ... and "named"
    QSet<QString> namedDestinations;
    QSet<QString> uriSchemes;
    int internalLinks = 0;
};

// Copies all it finds into plain Qt values, because the object handles depend on the QPDF that
// lives only as long as this call. A file that QPDF cannot read ends in an exception.
Structure structureOf(const QString &path)
{
    QPDF pdf;
    pdf.processFile(path.toStdString().c_str());
    Structure s;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        ++s.pages;
        const QPDFObjectHandle::Rectangle box =
            page.getObjectHandle().getKey("/MediaBox").getArrayAsRectangle();
        // Sides are taken as differences of the corners, so a box need not start at the origin. A
        // square page does not count as landscape, and a page's rotation is not considered.
        if (box.urx - box.llx > box.ury - box.lly)
            ++s.landscapePages;
        // A missing key comes back as a null object, so a page without annotations is simply
        // passed over.
        QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
        if (!annotations.isArray())
            continue;
        for (QPDFObjectHandle annotation : annotations.aitems()) {
            QPDFObjectHandle action = annotation.getKey("/A");
            // Of a URI only the part before the first colon is kept: "mailto:someone" counts as
            // "mailto". A link without a URI action counts as internal when it carries its own
            // /Dest.
            if (action.isDictionary() && action.getKey("/S").getName() == "/URI")
                s.uriSchemes.insert(
                    QString::fromStdString(action.getKey("/URI").getStringValue()).section(u':', 0, 0));
            else if (annotation.hasKey("/Dest"))
                ++s.internalLinks;
        }
    }
    // Siblings are followed in the loop and children by recursion, so entries side by side share a
    // depth and only /First adds one. The function has to be a std::function because a lambda
    // cannot name itself. It ends only when both chains end, so the outline must hold no cycle.
    const std::function<void(QPDFObjectHandle, int)> walk = [&](QPDFObjectHandle item, int depth) {
        for (; item.isDictionary(); item = item.getKey("/Next")) {
            s.outlineDepth = std::max(s.outlineDepth, depth);
            QPDFObjectHandle dest = item.getKey("/Dest");
            // A string refers to a named destination. An array holds the page first and the kind
            // second, so item 1 of [page /XYZ left top zoom] yields "/XYZ", slash included.
            if (dest.isString())
                s.destinationKinds.insert(QStringLiteral("named"));
            else if (dest.isArray())
                s.destinationKinds.insert(QString::fromStdString(dest.getArrayItem(1).getName()));
            walk(item.getKey("/First"), depth + 1);
        }
    };
    walk(pdf.getRoot().getKey("/Outlines").getKey("/First"), 1);
    QPDFObjectHandle names = pdf.getRoot().getKey("/Names").getKey("/Dests").getKey("/Names");
    // The array alternates names and their destinations, hence the step of 2. Only the array in
    // the root of the name tree is read; names kept in child nodes would not be found.
    for (int i = 0; names.isArray() && i < names.getArrayNItems(); i += 2)
        s.namedDestinations.insert(QString::fromStdString(names.getArrayItem(i).getStringValue()));
    return s;
}

} // namespace

class TestSampleDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_first;
    // Filled with the same arguments as m_first and used only for the byte comparison; the other
    // cases read m_first.
    QTemporaryDir m_second;

private Q_SLOTS:
    void initTestCase()
    {
        // The 20 pages are the count that the handbook row of structure_data() expects, so the two
        // must change together. When this step fails, Qt Test runs none of the cases.
        QVERIFY(generate(m_first.path(), 20));
        QVERIFY(generate(m_second.path(), 20));
    }

    void sameBytesOnEveryRun()
    {
        for (const char *name : {"documents/the-vantorel.pdf", "documents/user-manual.pdf",
                                 "documents/the-vantorel.manifest.json", "latest.json"}) {
            const QByteArray first = readFile(m_first.filePath(QString::fromLatin1(name)));
            // Two unreadable files would both be empty and so compare equal; this check rules that
            // out.
            QVERIFY2(!first.isEmpty(), name);
            QVERIFY2(first == readFile(m_second.filePath(QString::fromLatin1(name))), name);
        }
    }

    void manifestsDescribeTheFiles_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::newRow("handbook") << QStringLiteral("the-vantorel");
        QTest::newRow("user's manual") << QStringLiteral("user-manual");
    }

    void manifestsDescribeTheFiles()
    {
        QFETCH(QString, stem);
        const QByteArray pdf = readFile(m_first.filePath(QStringLiteral("documents/%1.pdf").arg(stem)));
        const QByteArray text =
            readFile(m_first.filePath(QStringLiteral("documents/%1.manifest.json").arg(stem)));
        // The raw text is checked because QJsonObject does not keep the order of keys. It also
        // fixes the spacing: no blank or line break may stand before the version's value.
        QVERIFY(text.startsWith("{\"version\":\"")); // keys in the documented order
        const QJsonObject manifest = QJsonDocument::fromJson(text).object();
        QVERIFY(!manifest.value(QLatin1String("version")).toString().isEmpty());
        // The digest is compared as text, so the manifest has to hold it in lower-case
        // hexadecimal, as toHex() writes it.
        QCOMPARE(manifest.value(QLatin1String("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(manifest.value(QLatin1String("size")).toInteger(), pdf.size());
        QVERIFY(pdf.startsWith("%PDF"));
    }

    void structure_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("named");
        QTest::newRow("handbook") << QStringLiteral("the-vantorel") << 20 << QStringLiteral("glossary");
        // A page count of -1 means that the number is not checked for this document.
        QTest::newRow("user's manual")
            << QStringLiteral("user-manual") << -1 << QStringLiteral("quick-reference");
    }

    void structure()
    {
        QFETCH(QString, stem);
        QFETCH(int, pages);
        QFETCH(QString, named);
        const Structure s = structureOf(m_first.filePath(QStringLiteral("documents/%1.pdf").arg(stem)));
        if (pages > 0)
            QCOMPARE(s.pages, pages);
        QCOMPARE(s.landscapePages, 1);
        QVERIFY(s.outlineDepth >= 2);
        for (const char *kind : {"/XYZ", "/FitH", "/FitR", "/Fit", "named"})
            QVERIFY2(s.destinationKinds.contains(QString::fromLatin1(kind)), kind);
        QVERIFY(s.namedDestinations.contains(named));
        // The sets must be equal, so a scheme beyond these four fails the case just as a missing
        // one does.
        QCOMPARE(s.uriSchemes, (QSet<QString>{QStringLiteral("https"), QStringLiteral("mailto"),
                                              QStringLiteral("javascript"), QStringLiteral("file")}));
        QVERIFY(s.internalLinks > 0);
    }

    void longHandbookForBenchmarks()
    {
        QTemporaryDir folder;
        QVERIFY(generate(folder.path(), 300));
        QCOMPARE(structureOf(folder.filePath(QStringLiteral("documents/the-vantorel.pdf"))).pages, 300);
    }

    void releaseFeedAnnouncesANewerVersion()
    {
        const QJsonObject feed =
            QJsonDocument::fromJson(readFile(m_first.filePath(QStringLiteral("latest.json")))).object();
        const QVersionNumber announced =
            QVersionNumber::fromString(feed.value(QLatin1String("version")).toString());
        // QVersionNumber compares segment by segment as numbers, so 1.10.0 is newer than 1.9.0.
        // The build has to be a JSON number; a quoted one would fail below.
        QCOMPARE(announced.segmentCount(), 3);
        QVERIFY(announced > QVersionNumber::fromString(QStringLiteral(QUILLMERE_APP_VERSION)));
        QVERIFY(feed.value(QLatin1String("build")).isDouble());
    }
};

// Only files, a child process and PDF parsing are involved, so the test runs without a window
// system.
QTEST_GUILESS_MAIN(TestSampleDocuments)
#include "tst_sample_documents.moc"
