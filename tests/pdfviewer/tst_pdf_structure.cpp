/*
 * Checks how the outline and links of a PDF are read, first by calling the reader directly, then
 * through the stream that carries them between processes, and last through PdfDocument, which runs
 * a worker process. The first step writes a plain three-page file and a copy with structure added,
 * and the later tests read or copy these two. What the direct reader returns is the reference for
 * the results that come through the document. Waiting for the document needs the event loop, so
 * those tests poll with a time limit.
 */
#include "pdf_test_files.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_structure_reader.h"
#include "pdfviewer/pdf_structure_worker.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

class TestPdfStructure : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_plain;
    QString m_structured;

private Q_SLOTS:
    // Qt Test runs this first and skips the other tests if it fails, so they can take both files
    // for granted.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_plain = m_dir.filePath("plain.pdf");
        m_structured = m_dir.filePath("structured.pdf");
        QVERIFY(test::writeTextPdf(m_plain, test::letterPages(3)));
        test::addStructure(m_plain, m_structured);
    }

    void outlineWithEveryDestinationForm()
    {
        const PdfDocumentStructure structure = readPdfStructure(m_structured);
        QVERIFY2(structure.error.isEmpty(), qPrintable(structure.error));
        const QList<PdfOutlineNode> &outline = structure.outline;
        QCOMPARE(outline.size(), 3);
        QCOMPARE(outline[0].title, QStringLiteral("Intro"));
        // Destinations count pages from 1. The last value is the zoom, left unset when the file
        // gives none.
        QCOMPARE(outline[0].destination,
                 (PdfDestination{1, PdfDestinationKind::xyz, {36.0, 700.0, std::nullopt}}));
        QCOMPARE(outline[0].children.size(), 2);
        QCOMPARE(outline[0].children[0].title, QStringLiteral("Part A"));
        QCOMPARE(outline[0].children[0].destination, (PdfDestination{2, PdfDestinationKind::fitH, {600.0}}));
        // A named destination resolves to its explicit form.
        QCOMPARE(outline[0].children[1].destination,
                 (PdfDestination{3, PdfDestinationKind::fitR, {72.0, 500.0, 300.0, 700.0}}));
        // This kind shows the whole page and so carries no numbers.
        QCOMPARE(outline[1].destination, (PdfDestination{2, PdfDestinationKind::fit, {}}));
        // A destination to something that is not a page leaves the entry without one.
        QCOMPARE(outline[2].title, QStringLiteral("Broken"));
        QVERIFY(!outline[2].destination);
    }

    void linksKeepTheirAddressesAsWritten()
    {
        const PdfDocumentStructure structure = readPdfStructure(m_structured);
        // There is one entry for each page, also for pages without links, and the list is indexed
        // from 0 although destinations count from 1.
        QCOMPARE(structure.linksPerPage.size(), 3);
        const QList<PdfLink> &links = structure.linksPerPage[0];
        QCOMPARE(links.size(), 5);
        // Page coordinates: y measured from the page's top.
        QCOMPARE(links[0].rects, QList<QRectF>{QRectF(72, 792 - 620, 128, 20)});
        // Only the link's rectangle is turned to measure from the top. The destination keeps PDF
        // coordinates, where 792 is the top of a letter page.
        QCOMPARE(links[0].destination,
                 (PdfDestination{2, PdfDestinationKind::xyz, {0.0, 792.0, std::nullopt}}));
        QCOMPARE(links[1].destination->pageNumber, 3);
        QCOMPARE(links[1].destination->kind, PdfDestinationKind::fitR);
        QCOMPARE(links[2].address, QStringLiteral("https://example.invalid/path?q=1"));
        // The reader does not filter by scheme: script and file addresses come back as plain text,
        // and whoever opens a link has to decide what to do with it.
        QCOMPARE(links[3].address, QStringLiteral("javascript:alert(1)"));
        QCOMPARE(links[4].address, QStringLiteral("file:///etc/passwd"));
        QVERIFY(structure.linksPerPage[1].isEmpty());
    }

    void brokenFilesGiveNoStructure_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Filled from the start of the plain file. The inner block closes that file before the
        // rows are added.
        QByteArray head;
        {
            QFile file(m_plain);
            QVERIFY(file.open(QIODevice::ReadOnly));
            head = file.read(300);
        }
        QTest::newRow("zero-length") << QByteArray();
        QTest::newRow("garbage") << QByteArray(5000, '\x7f');
        QTest::newRow("truncated") << head;
        QTest::newRow("header only") << QByteArray("%PDF-1.7\n");
    }

    void brokenFilesGiveNoStructure()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath("broken.pdf");
        QVERIFY(test::writeBytes(path, bytes));
        const PdfDocumentStructure structure = readPdfStructure(path);
        QVERIFY(structure.outline.isEmpty());
        // Either no pages were found or the first has no links. The order matters, since first()
        // must not be called on an empty list.
        QVERIFY(structure.linksPerPage.isEmpty() || structure.linksPerPage.first().isEmpty());
    }

    void encryptedFileNeedsItsPassword()
    {
        const QString path = m_dir.filePath("encrypted.pdf");
        test::encryptPdf(m_structured, path);
        // Without the password the reader reports an error in its result and leaves the outline
        // empty.
        const PdfDocumentStructure locked = readPdfStructure(path);
        QVERIFY(locked.outline.isEmpty());
        QVERIFY(!locked.error.isEmpty());
        QCOMPARE(readPdfStructure(path, "secret").outline.size(), 3);
    }

    // The structure is read in a worker process and comes back exactly as read.
    void structureCrossesFromTheWorkerWhole()
    {
        PdfDocumentStructure read = readPdfStructure(m_structured);
        // A good read leaves the error empty, so a text is put in to see that this field crosses
        // too, with a letter outside ASCII to test its encoding.
        read.error = QStringLiteral("kept \u00e9");
        const QByteArray stream = serializePdfStructure(read);
        const std::optional<PdfDocumentStructure> back = deserializePdfStructure(stream);
        QVERIFY(back);
        QCOMPARE(back->outline, read.outline);
        QCOMPARE(back->linksPerPage, read.linksPerPage);
        QCOMPARE(back->error, read.error);
        // Anything but a whole stream is refused.
        for (qsizetype cut = 0; cut < stream.size(); cut += qMax<qsizetype>(1, stream.size() / 97))
            QVERIFY2(!deserializePdfStructure(stream.left(cut)), qPrintable(QString::number(cut)));
        // One extra byte is refused as well, so the stream's length has to match its content
        // exactly.
        QVERIFY(!deserializePdfStructure(stream + QByteArray(1, '\0')));
        // Writing to the copy detaches it, so the original stream stays as it was.
        QByteArray foreign = stream;
        foreign[0] = 'X';
        QVERIFY(!deserializePdfStructure(foreign));

        // Through the document: what the worker process read.
        auto document = PdfDocument::open(m_structured);
        QFuture<PdfDocumentStructure> future = document->structure();
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000);
        // The error is not compared, because the one in the local copy was set by hand above.
        QCOMPARE(future.result().outline, readPdfStructure(m_structured).outline);
        QCOMPARE(future.result().linksPerPage, read.linksPerPage);
    }

    // A worker that crashes (as on a file that breaks QPDF) costs the outline, not the
    // application; a document closed meanwhile stops its worker quietly.
    void aWorkerThatDiesLeavesAnError()
    {
        const QString copy = m_dir.filePath("dies.pdf");
        QVERIFY(QFile::copy(m_structured, copy));
        auto document = PdfDocument::open(copy);
        QFuture<PdfDocumentStructure> future = document->structure();
        // The worker is found as a child object of the document, so the test depends on that
        // parentage. Events run in slices of about a millisecond to catch the process before it
        // finishes.
        QProcess *worker = nullptr;
        QElapsedTimer clock;
        clock.start();
        while (!(worker = document->findChild<QProcess *>()) && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QVERIFY(worker);
        worker->kill();
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000);
        // The future still finishes with a result: a dead worker shows as an empty outline and an
        // error text, not as an exception.
        QVERIFY(future.result().outline.isEmpty());
        QVERIFY(!future.result().error.isEmpty());

        // QProcess warns when it is destroyed while its process still runs. From here on such a
        // warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QProcess")));
        const QString other = m_dir.filePath("closed.pdf");
        QVERIFY(QFile::copy(m_structured, other));
        auto closed = PdfDocument::open(other);
        (void)closed->structure();
        clock.restart();
        while (!closed->findChild<QProcess *>() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Makes sure a worker exists at the moment of closing, otherwise the next step would prove
        // nothing.
        QVERIFY(closed->findChild<QProcess *>());
        closed.reset();
        // Gives late events and messages time to turn up while warnings still count as failures.
        QTest::qWait(50);
    }

    void outlineLoaderFailsWhenTheFileCannotBeRead()
    {
        const QString path = m_dir.filePath("garbage-outline.pdf");
        QVERIFY(test::writeBytes(path, QByteArray(100, 'x')));
        auto document = PdfDocument::open(path);
        bool failed = false;
        bool done = false;
        // The coroutine starts when called and goes on after its task is dropped. Its captures
        // live in this lambda, which therefore has to be a named local that outlasts it. The
        // exception is caught inside because nobody awaits the task.
        auto run = [&]() -> QCoro::Task<> {
            try {
                co_await document->loadOutline();
            } catch (const std::exception &) {
                failed = true;
            }
            // Set on success and failure alike, so the wait below ends either way and the other
            // flag tells which it was.
            done = true;
        };
        (void)run();
        QTRY_VERIFY(done);
        QVERIFY(failed);

        auto good = PdfDocument::open(m_structured);
        QList<PdfLink> links;
        // Still true from the failed load, which would end the next wait before the links arrive.
        done = false;
        auto load = [&]() -> QCoro::Task<> {
            links = co_await good->loadPageLinks(0);
            done = true;
        };
        (void)load();
        QTRY_VERIFY(done);
        QCOMPARE(links.size(), 5);
    }
};

QTEST_MAIN(TestPdfStructure)
#include "tst_pdf_structure.moc"
