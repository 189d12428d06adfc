// Broken and hostile documents (tools/hostile_pdfs) in the viewer component: each one ends,
// in bounded time, in the error banner or in a document that shows, with its outline and
// links read without end; the viewer stays usable for the next document.
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include "hostile_pdf_rows.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace quillmere;

namespace {

constexpr int kBoundMs = 20000;

template<typename T> std::optional<T> awaitBounded(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    [](QCoro::Task<T> t, std::optional<T> &into, bool &finished) -> QCoro::Task<> {
        try {
            into = co_await std::move(t);
        } catch (...) {
        }
        finished = true;
    }(std::move(task), result, done);
    (void)QTest::qWaitFor([&done] { return done; }, kBoundMs);
    return result;
}

} // namespace

class TestHostilePdfs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documents_data()
    {
        test::addHostilePdfRows(QStringLiteral(QUILLMERE_HOSTILE_PDFS_DIR));
    }

    void documents()
    {
        QFETCH(QString, file);
        QFETCH(int, expected);
        std::optional<bool> finished;
        int errorBanners = 0;
        int painted = 0;
        std::shared_ptr<PdfDocument> opened;
        PdfViewerParams params;
        params.onDocumentLoadFinished = [&](const std::shared_ptr<PdfDocument> &document, bool ok) {
            finished = ok;
            opened = document;
        };
        params.errorBannerBuilder = [&errorBanners](const QString &error, const QString &) {
            ++errorBanners;
            return new QLabel(error);
        };
        params.pagePaintCallbacks.append([&painted](QPainter &, const QRectF &, int) { ++painted; });

        PdfViewerController controller;
        PdfViewer viewer;
        viewer.resize(600, 500);
        viewer.show();
        viewer.open(file, &controller, params);
        QTRY_VERIFY_WITH_TIMEOUT(finished.has_value(), kBoundMs);
        if (expected >= 0)
            QCOMPARE(*finished, expected == 1);
        if (!*finished) {
            QCOMPARE(errorBanners, 1);
            QVERIFY(!controller.isReady());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), kBoundMs);
            QVERIFY(controller.pageCount() >= 1);
            QTRY_VERIFY_WITH_TIMEOUT(painted > 0, kBoundMs);
            // The structure is read in bounded time, whatever it holds.
            const auto outline = awaitBounded(opened->loadOutline());
            QVERIFY2(outline.has_value(), "the outline was not read in time");
            const auto links = awaitBounded(opened->loadPageLinks(0));
            QVERIFY2(links.has_value(), "the links were not read in time");
            QVERIFY(controller.goToPage(controller.pageCount()));
        }

        // The viewer takes the next document as if nothing had happened.
        std::optional<bool> next;
        params.onDocumentLoadFinished = [&next](const std::shared_ptr<PdfDocument> &, bool ok) { next = ok; };
        viewer.open(QStringLiteral(QUILLMERE_HOSTILE_PDFS_DIR "/huge-mediabox.pdf"), &controller, params);
        QTRY_VERIFY_WITH_TIMEOUT(next.has_value(), kBoundMs);
        QVERIFY(*next);
    }
};

QTEST_MAIN(TestHostilePdfs)
#include "tst_hostile_pdfs.moc"
