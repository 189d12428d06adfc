#include "models/pdf_document_config.h"
#include "pdf/pdf_text_index_keeper.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_text_index.h"
#include "pdfviewer/pdf_text_store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace quillmere;

namespace {

// The sample handbook's page texts, through a text index at `indexPath`. The instance is the
// only one of its file while it lives.
struct OpenedTexts
{
    std::shared_ptr<PdfDocument> document;
    PdfTextStore *store = nullptr;

    explicit OpenedTexts(const QString &pdf, const QString &indexPath)
        : document(PdfDocument::open(pdf, indexPath))
        , store(document->textStore())
    {}

    bool complete(int timeoutMs = 60000)
    {
        return QTest::qWaitFor([this] { return store->isComplete(); }, timeoutMs);
    }

    QStringList texts() const
    {
        QStringList result;
        for (int i = 0; i < store->pageCount(); ++i)
            result.append(store->page(i) ? store->page(i)->text : QString());
        return result;
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace

// Page texts kept between runs: written once, read by later processes, never trusted when
// damaged or when they are another version's.
class TestPdfTextIndex : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_pdf;
    QStringList m_extracted; // the texts as extraction gives them

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // A copy, so that the index files of this test belong to a file of its own.
        m_pdf = m_folder.filePath(QStringLiteral("the_vantorel.pdf"));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_SAMPLE_PDF), m_pdf));
        OpenedTexts plain(m_pdf, QString());
        QVERIFY(plain.complete());
        m_extracted = plain.texts();
        QVERIFY(m_extracted.size() >= 240);
    }

    // Written once by another process, then read here instead of extracting.
    void writtenOnceAndReadByTheNextProcess()
    {
        const QString index = m_folder.filePath(QStringLiteral("once.textindex"));
        QProcess writer;
        writer.start(QStringLiteral(QUILLMERE_PDFSEARCH_TOOL),
                     {QStringLiteral("--index"), index, m_pdf, QStringLiteral("harmony")});
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitCode(), 0);
        QVERIFY(writer.readAllStandardOutput().contains("count: "));
        QVERIFY(QFile::exists(index));
        const QByteArray written = readAll(index);

        OpenedTexts reader(m_pdf, index);
        QSignalSpy rewritten(reader.store, &PdfTextStore::indexWritten);
        QVERIFY(reader.complete(10000));
        QVERIFY(reader.store->isFromIndex());
        QCOMPARE(reader.texts(), m_extracted);
        // Line rectangles (for text selection) come back too.
        QVERIFY(!reader.store->page(10)->lineRects.isEmpty());
        QTest::qWait(100);
        QCOMPARE(rewritten.count(), 0);
        QCOMPARE(readAll(index), written);
    }

    // A damaged file is ignored, the texts are extracted afresh and a sound index replaces it.
    void damagedIndexIsRebuilt_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("a byte changed") << "flipped";
        QTest::newRow("empty") << "empty";
        QTest::newRow("not an index") << "foreign";
        QTest::newRow("another document's") << "other";
    }

    void damagedIndexIsRebuilt()
    {
        QFETCH(QString, damage);
        const QString index = m_folder.filePath(damage + QStringLiteral(".textindex"));
        {
            OpenedTexts first(m_pdf, index);
            QSignalSpy written(first.store, &PdfTextStore::indexWritten);
            QVERIFY(first.complete());
            QVERIFY(!first.store->isFromIndex());
            QTRY_COMPARE(written.count(), 1);
            QCOMPARE(written.first().first().toBool(), true);
        }
        QByteArray data = readAll(index);
        QVERIFY(data.size() > 1000);
        if (damage == QLatin1String("truncated"))
            data.truncate(data.size() * 2 / 3);
        else if (damage == QLatin1String("flipped"))
            data[data.size() / 2] = char(data[data.size() / 2] ^ 0x20);
        else if (damage == QLatin1String("empty"))
            data.clear();
        else if (damage == QLatin1String("foreign"))
            data = QByteArray("%PDF-1.7 not an index").repeated(100);
        if (damage == QLatin1String("other")) {
            // A sound index, but of a document with other pages.
            QList<PdfPageText> pages(3);
            pages[0].text = QStringLiteral("elsewhere");
            QVERIFY(pdftextindex::write(index, pages, 1234));
        } else {
            QVERIFY(writeAll(index, data));
        }

        OpenedTexts second(m_pdf, index);
        QSignalSpy written(second.store, &PdfTextStore::indexWritten);
        QVERIFY(second.complete());
        QVERIFY(!second.store->isFromIndex());
        QCOMPARE(second.texts(), m_extracted);
        QTRY_COMPARE(written.count(), 1);
        QVERIFY(pdftextindex::read(index, int(m_extracted.size()), QFileInfo(m_pdf).size()).has_value());
    }

    // The worker that extracts half of a first index goes with the process that started it,
    // however that ends: killed, it must not go on writing parts into the data folder.
    void workerEndsWithItsApplication()
    {
        const QString index = m_folder.filePath(QStringLiteral("killed.textindex"));
        QProcess application;
        application.start(QStringLiteral(QUILLMERE_PDFSEARCH_TOOL),
                          {QStringLiteral("--index"), index, m_pdf, QStringLiteral("harmony")});
        QVERIFY(application.waitForStarted());
        const auto childOf = [](qint64 parent) -> qint64 {
            for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(entry));
                // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
                const QList<QByteArray> after = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
                if (after.size() > 1 && after[1].toLongLong() == parent)
                    return entry.toLongLong();
            }
            return 0;
        };
        qint64 worker = 0;
        QTRY_VERIFY_WITH_TIMEOUT((worker = childOf(application.processId())) != 0, 20000);
        const auto parts = [this] {
            return QDir(m_folder.path())
                .entryList({QStringLiteral("killed.textindex*")}, QDir::Files | QDir::Hidden, QDir::Name);
        };
        ::kill(pid_t(application.processId()), SIGKILL);
        QVERIFY(application.waitForFinished());
        const QStringList left = parts();
        const auto alive = [worker] {
            const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(worker));
            return !stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
        };
        QTRY_VERIFY_WITH_TIMEOUT(!alive(), 5000);
        // Orphaned, the worker would finish the part it was on and write it.
        QTest::qWait(1500);
        QCOMPARE(parts(), left);
    }

    // The application names an index by the verified digest committed with the file: another
    // version's index is never read, and goes when the version changes.
    void indexIsNamedByTheCommittedVersion()
    {
        const PdfDocumentConfig config = PdfDocumentConfig::handbook();
        QTemporaryDir cache;
        const QString pdf = cache.filePath(config.pdfFileName);
        QVERIFY(QFile::copy(m_pdf, pdf));
        QVERIFY(!pdfTextIndexPathFor(config, pdf)); // no manifest beside the file
        const auto commit = [&](const QString &digest) {
            return writeAll(
                cache.filePath(config.manifestFileName),
                QStringLiteral(R"({"version":"1","sha256":"%1","size":10})").arg(digest).toUtf8());
        };
        QVERIFY(commit(QString(64, QLatin1Char('a'))));
        const std::optional<QString> first = pdfTextIndexPathFor(config, pdf);
        QVERIFY(first);
        QVERIFY(first->contains(QString(64, QLatin1Char('a'))));
        QVERIFY(first->startsWith(cache.path()));
        QVERIFY(commit(QString(64, QLatin1Char('b'))));
        const std::optional<QString> second = pdfTextIndexPathFor(config, pdf);
        QVERIFY(second && *second != *first);
        QVERIFY(commit(QStringLiteral("not a digest")));
        QVERIFY(!pdfTextIndexPathFor(config, pdf));

        // Stale ones go; the current one and other documents' stay.
        QList<PdfPageText> pages(1);
        for (const QString &path : {*first, *second})
            QVERIFY(pdftextindex::write(path, pages, 1));
        const QString otherDocument = QFileInfo(*first).absoluteDir().filePath(
            PdfDocumentConfig::userManual().pdfFileName + QStringLiteral(".") +
            QString(64, QLatin1Char('c')) + QStringLiteral(".textindex"));
        QVERIFY(pdftextindex::write(otherDocument, pages, 1));
        removeStalePdfTextIndexes(config, pdf, *second);
        QVERIFY(!QFile::exists(*first));
        QVERIFY(QFile::exists(*second));
        QVERIFY(QFile::exists(otherDocument));
    }
};

QTEST_MAIN(TestPdfTextIndex)
#include "tst_pdf_text_index.moc"
