#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_toolbar_history_tracker.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer.h"
#include "shell/shell_pdf_page_histories.h"
#include "task_test_support.h"
#include "widget_test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

// The sample handbook shown through a holder, as the Resources hub shows it.
struct ShownHandbook
{
    explicit ShownHandbook(SharedPdfViewerControllerHolder &holder)
        : holder(holder)
        , page(QStringLiteral(QUILLMERE_SAMPLE_PDF), PdfDocumentConfig::handbook(), holder)
    {
        page.resize(900, 700);
        page.show();
        if (!QTest::qWaitFor([&] { return holder.controller().isReady(); }, 15000))
            qWarning("the handbook did not open");
    }

    int currentPage() const { return holder.controller().pageNumber().value_or(0); }

    // A navigation of the application: through the holder, announced when it has arrived.
    void goTo(int pageNumber)
    {
        SharedPdfViewerControllerHolder &h = holder;
        test::awaitTask(h.runSerializedNavigation([&h, pageNumber]() -> QCoro::Task<> {
            co_await goToPageKeepingZoom(h.controller(), pageNumber);
            h.notifyPageSettled();
        }));
    }

    SharedPdfViewerControllerHolder &holder;
    EmbeddedPdfViewPage page;
};

} // namespace

class TestPdfPageHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
    }

    // Pages passed on the way count only once the view rests on one for the settle delay.
    void settlesAfterTheViewRests()
    {
        SharedPdfViewerControllerHolder holder;
        ShownHandbook handbook(holder);
        int changes = 0;
        PdfToolbarHistoryTracker tracker(
            holder, [&] { ++changes; }, 300ms);
        tracker.attach();
        tracker.handlePageSettled();
        QCOMPARE(tracker.history().pages(), QList<int>{1});

        PdfViewerController &controller = holder.controller();
        for (int page : {2, 3, 4})
            controller.goToPage(page);
        QCOMPARE(handbook.currentPage(), 4);
        QVERIFY(tracker.isSettlePending());
        QTest::qWait(100);
        QCOMPARE(tracker.history().pages(), QList<int>{1}); // not yet rested long enough
        QTRY_COMPARE(tracker.history().pages(), (QList<int>{1, 4}));
        QCOMPARE(changes, 2);

        // A navigation's announcement counts at once and ends the wait.
        controller.goToPage(9);
        QVERIFY(tracker.isSettlePending());
        holder.notifyPageSettled();
        QVERIFY(!tracker.isSettlePending());
        QCOMPARE(tracker.history().pages(), (QList<int>{1, 4, 9}));

        // Page keys announce the page they went to.
        QTest::keyClick(handbook.page.viewer(), Qt::Key_End);
        QTRY_COMPARE(tracker.history().currentPage(), controller.pageCount());

        // Once disposed, nothing is heard any more.
        tracker.dispose();
        handbook.goTo(3);
        QTest::qWait(400);
        QCOMPARE(tracker.history().currentPage(), controller.pageCount());
    }

    // Asking whether Back is possible records the page being viewed first, without telling.
    void askingFlushesAPendingSettle()
    {
        SharedPdfViewerControllerHolder holder;
        ShownHandbook handbook(holder);
        int changes = 0;
        PdfToolbarHistoryTracker tracker(
            holder, [&] { ++changes; }, 10s);
        tracker.attach();
        tracker.handlePageSettled();
        QCOMPARE(changes, 1);
        QVERIFY(!tracker.canGoBack());
        holder.controller().goToPage(2);
        QVERIFY(tracker.canGoBack());
        QVERIFY(!tracker.isSettlePending());
        QCOMPARE(tracker.history().pages(), (QList<int>{1, 2}));
        QCOMPARE(changes, 1);
        QVERIFY(!tracker.canGoForward());
    }

    // Back and Forward go to the recorded pages through the holder, keeping the zoom.
    void goesBackAndForward()
    {
        SharedPdfViewerControllerHolder holder;
        ShownHandbook handbook(holder);
        int changes = 0;
        PdfToolbarHistoryTracker tracker(
            holder, [&] { ++changes; }, 10s);
        tracker.attach();
        handbook.goTo(1);
        handbook.goTo(40);
        QCOMPARE(tracker.history().pages(), (QList<int>{1, 40}));
        const double zoom = holder.controller().zoom();

        QSignalSpy inFlight(&holder, &SharedPdfViewerControllerHolder::navigationInFlightChanged);
        changes = 0;
        test::awaitTask(tracker.goBack());
        QCOMPARE(handbook.currentPage(), 1);
        QCOMPARE(tracker.history().index(), 0);
        QCOMPARE(tracker.history().pages(), (QList<int>{1, 40}));
        QCOMPARE(changes, 1);
        QCOMPARE(inFlight.count(), 2);
        QCOMPARE(holder.controller().zoom(), zoom);
        test::awaitTask(tracker.goBack()); // nothing before the first entry
        QCOMPARE(handbook.currentPage(), 1);

        test::awaitTask(tracker.goForward());
        QCOMPARE(handbook.currentPage(), 40);
        QCOMPARE(tracker.history().index(), 1);
        QVERIFY(!tracker.canGoForward());
    }

    // The shell's histories answer for the document shown, and for nothing else.
    void shellStepsThroughTheShownDocument()
    {
        SharedPdfViewerControllerHolder &holder =
            SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook);
        ShownHandbook handbook(holder);
        std::optional<PdfDocumentType> shown;
        int changes = 0;
        ShellPdfPageHistories histories([&] { return shown; }, [&] { ++changes; });
        handbook.goTo(1);
        handbook.goTo(12);
        QVERIFY(!histories.canGoBack()); // the handbook is not on screen
        QVERIFY(!histories.goBack());

        shown = PdfDocumentType::handbook;
        QVERIFY(histories.canGoBack());
        QVERIFY(!histories.canGoForward());
        changes = 0;
        QVERIFY(histories.goBack());
        QTRY_VERIFY(!histories.isActiveNavigationInFlight());
        QCOMPARE(handbook.currentPage(), 1);
        QVERIFY(histories.canGoForward());
        QCOMPARE(changes, 3); // in flight, the step back, in flight no more

        shown = PdfDocumentType::userManual; // the other document has no pages yet
        QVERIFY(!histories.canGoForward());
        QVERIFY(!histories.goForward());

        QCOMPARE(activePdfDocumentType(RootDestination::resources, ResourcesSubDestinationIndex::userManual),
                 PdfDocumentType::userManual);
        QCOMPARE(activePdfDocumentType(RootDestination::resources, ResourcesSubDestinationIndex::support),
                 std::nullopt);
        QCOMPARE(activePdfDocumentType(RootDestination::home, ResourcesSubDestinationIndex::handbook),
                 std::nullopt);
    }
};

QTEST_MAIN(TestPdfPageHistory)
#include "tst_pdf_page_history.moc"
