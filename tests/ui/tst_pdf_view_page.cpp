/*
 * Checks the PDF viewing code, from plain functions up to a page widget on screen. Free functions
 * for paths, layouts, loading text, keys and links get fixed input, so their expected values can
 * be worked out by hand. Other tests drive a SharedPdfViewerControllerHolder directly, and the
 * last ones show an EmbeddedPdfViewPage with the sample PDF, send it key events and read the
 * outcome from the holder's controller. A page takes its holder from outside, so the holder is
 * declared first and destroyed last. The page distribution sits in session state that outlasts a
 * single test, so the test that changes it also puts it back.
 */
#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/handbook_page_layouts.h"
#include "pdf/pdf_page_indicator_overlay.h"
#include "pdf/pdf_view_support.h"
#include "pdf/pdf_viewer_visibility_scope.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/next_signal.h"
#include "pdfviewer/pdf_viewer.h"
#include "task_test_support.h"
#include "views/material/text_view.h"
#include "widget_test_support.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quillmere;

namespace {

// Fixes the element type, so that a nested brace list such as {{100, 150}} is read as one size 100
// wide and 150 high.
QList<QSizeF> sizes(std::initializer_list<QSizeF> list)
{
    return QList<QSizeF>(list);
}

// A searcher that only counts what the holder does with it.
class CountingSearcher : public PdfTextSearcherHandle
{
public:
    // Points to a counter owned by the test, so several searchers can add to one total and it can
    // be read without touching any of them.
    int *disposals;
    explicit CountingSearcher(int *counter)
        : disposals(counter)
    {}
    void setActive(bool active) override { m_active = active; }
    bool isActive() const override { return m_active; }
    void paintPageMatches(QPainter &, const QRectF &, int) override {}
    // Touches nothing but the counter, so a second call on the same searcher shows up as one
    // disposal too many.
    void dispose() override { ++*disposals; }

private:
    bool m_active = false;
};

} // namespace

class TestPdfViewPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    // QtTest calls this first and then runs absolutePaths() once per row. Windows and POSIX forms
    // stand side by side without a platform check, so the answer has to be the same on every
    // system.
    void absolutePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("absolute");
        QTest::newRow("drive, backslash") << "C:\\Docs\\a.pdf" << true;
        QTest::newRow("drive, slash") << "C:/Docs/a.pdf" << true;
        QTest::newRow("network share") << "\\\\server\\share\\a.pdf" << true;
        QTest::newRow("posix") << "/home/u/a.pdf" << true;
        QTest::newRow("lower-case drive") << "d:/a.pdf" << true;
        QTest::newRow("relative") << "Docs/a.pdf" << false;
        // Names a file relative to the current folder of drive C, so a drive letter makes a path
        // absolute only when a slash or backslash follows the colon.
        QTest::newRow("drive-relative") << "C:a.pdf" << false;
        QTest::newRow("drive alone") << "C:" << false;
        QTest::newRow("empty") << "" << false;
    }

    void absolutePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, absolute);
        QCOMPARE(isAbsolutePdfFilePath(path), absolute);
    }

    void verticalDoubleLayout()
    {
        // One page: alone in the right column.
        PdfPageLayout one = handbookVerticalDoublePageLayoutGeometry(sizes({{100, 150}}));
        // The widest page is 100, so the left column spans 8 to 108 and the right one starts at
        // 116. The empty left column still counts: 8 + 100 + 8 + 100 + 8 = 224 wide, and 8 + 150 +
        // 8 = 166 high.
        QCOMPARE(one.pageRects, QList<QRectF>{QRectF(116, 8, 100, 150)});
        QCOMPARE(one.documentSize, QSizeF(224, 166));

        // Four pages: rows {0}, {1, 2}, {3}; columns meet 4 either side of x = W + 12.
        PdfPageLayout four =
            handbookVerticalDoublePageLayoutGeometry(sizes({{100, 150}, {80, 120}, {100, 140}, {90, 150}}));
        QCOMPARE(four.pageRects.at(0), QRectF(116, 8, 100, 150));
        // Left pages end at the column's inner edge, 108, so an 80-wide page starts at 28. The row
        // starts at 8 + 150 + 8 = 166, and (140 - 120) / 2 = 10 centres the page in it.
        QCOMPARE(four.pageRects.at(1), QRectF(28, 166 + 10, 80, 120)); // centred in a 140-high row
        QCOMPARE(four.pageRects.at(2), QRectF(116, 166, 100, 140));
        // The third row starts at 166 + 140 + 8 = 314. The last page has no partner but keeps to
        // the left column: 108 - 90 = 18.
        QCOMPARE(four.pageRects.at(3), QRectF(18, 314, 90, 150));
        QCOMPARE(four.pageRects.at(1).right(), 108.0); // W + 8
        QCOMPARE(four.pageRects.at(2).left(), 116.0);  // W + 16
        QCOMPARE(four.documentSize, QSizeF(224, 314 + 150 + 8));
    }

    void horizontalLayoutSharesAMiddleLine()
    {
        const PdfPageLayout layout =
            handbookHorizontalPageLayoutGeometry(sizes({{100, 150}, {150, 100}, {100, 150}}));
        // The middle page is only 100 high, so it has to start at 33 to be centred on 83, while
        // its 150-high neighbours start at 8.
        for (const QRectF &rect : layout.pageRects)
            QCOMPARE(rect.center().y(), 83.0); // (150 + 16) / 2
        // Each page takes just its own width here, so the second starts at 8 + 100 + 8 = 116.
        QCOMPARE(layout.pageRects.at(1).left(), 116.0);
        QCOMPARE(layout.documentSize, QSizeF(8 + 100 + 8 + 150 + 8 + 100 + 8, 166));
    }

    void loadingAmounts()
    {
        // A megabyte is 1024 * 1024 bytes here: 1572864 / 1048576 = 1.5, and 12582912 / 1048576 =
        // 12.0.
        QCOMPARE(pdfLoadingAmountText(1572864, std::nullopt), QStringLiteral("1.5 MB loaded"));
        // A total of zero counts as unknown, so the text falls back to the loaded amount alone.
        QCOMPARE(pdfLoadingAmountText(1572864, 0), QStringLiteral("1.5 MB loaded"));
        QCOMPARE(pdfLoadingAmountText(1572864, 12582912), QStringLiteral("1.5 / 12.0 MB"));
    }

    void serializedNavigationDropsOverlaps()
    {
        SharedPdfViewerControllerHolder holder;
        QSignalSpy inFlight(&holder, &SharedPdfViewerControllerHolder::navigationInFlightChanged);
        int runs = 0;
        QTimer gate;
        gate.setSingleShot(true);
        // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame.
        // As a named local, this closure is still there when the timer resumes the body.
        auto slow = [&]() -> QCoro::Task<> {
            ++runs;
            co_await nextSignal(&gate, &QTimer::timeout);
        };
        auto first = holder.runSerializedNavigation(slow);
        auto second = holder.runSerializedNavigation(slow); // dropped, not queued
        // True before anything is awaited, because a QCoro task runs at once up to its first
        // suspension, here the wait for gate.
        QVERIFY(holder.isNavigationInFlight());
        // Started only after both calls, so the first navigation cannot end before the second has
        // been turned away.
        gate.start(0);
        test::awaitTask(std::move(first));
        test::awaitTask(std::move(second));
        QCOMPARE(runs, 1);
        // One change to true and one back to false; the dropped call adds none.
        QCOMPARE(inFlight.count(), 2);

        // A failing action: the flag goes back and the failure reaches the caller.
        inFlight.clear();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 test::awaitTask(holder.runSerializedNavigation([]() -> QCoro::Task<> {
                                     throw std::runtime_error("no page");
                                     // Never reached, but it makes the lambda a coroutine, so the
                                     // exception is kept in the task and surfaces where that is
                                     // awaited.
                                     co_return;
                                 })));
        QVERIFY(!holder.isNavigationInFlight());
        QCOMPARE(inFlight.count(), 2);
    }

    void searchersAreDisposedOnce()
    {
        SharedPdfViewerControllerHolder holder;
        QSignalSpy changed(&holder, &SharedPdfViewerControllerHolder::textSearcherChanged);
        int disposals = 0;
        auto *first = new CountingSearcher(&disposals);
        holder.replaceTextSearcher(first);
        holder.replaceTextSearcher(first); // the same one: nothing happens
        // One signal for two calls. Treating the same pointer as a replacement would dispose of a
        // searcher that the holder goes on using.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(disposals, 0);
        holder.replaceTextSearcher(new CountingSearcher(&disposals));
        QCOMPARE(disposals, 1);
        // Null takes the searcher away without a successor, and the one held until now is still
        // disposed of: one for the first plus one for the second makes 2.
        holder.replaceTextSearcher(nullptr);
        QCOMPARE(disposals, 2);
    }

    void keyTargets_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("target"); // 0: not a page key
        QTest::newRow("page up") << int(Qt::Key_PageUp) << false << 11;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << false << 13;
        QTest::newRow("space") << int(Qt::Key_Space) << false << 13;
        QTest::newRow("shift space") << int(Qt::Key_Space) << true << 11;
        QTest::newRow("home") << int(Qt::Key_Home) << false << 1;
        QTest::newRow("end") << int(Qt::Key_End) << false << 240;
        QTest::newRow("arrow") << int(Qt::Key_Down) << false << 0;
    }

    void keyTargets()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, target);
        // Page 12 of 240 is the current one. Page numbers start at 1, so 0 can stand for "no
        // target" without being mistaken for a page.
        QCOMPARE(pdfViewerPageKeyTarget(key, 12, 240, shift).value_or(0), target);
    }

    void refusedAndAcceptedLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("launched");
        QTest::addColumn<bool>("failed");
        QTest::newRow("https") << "https://example.org/a" << true << false;
        QTest::newRow("upper-case mailto") << "MAILTO:someone@example.org" << true << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << true;
        QTest::newRow("file") << "file:///etc/passwd" << false << true;
    }

    void refusedAndAcceptedLinks()
    {
        QFETCH(QString, address);
        QFETCH(bool, launched);
        QFETCH(bool, failed);
        SharedPdfViewerControllerHolder holder;
        QList<QUrl> opened;
        bool failure = false;
        PdfLink link;
        link.address = address;
        // Every row expects exactly one of two outcomes: the launcher gets the address, or the
        // failure callback runs. The launcher given here only records the address and reports
        // success, so nothing is opened.
        test::awaitTask(followPdfLink(
            link, holder, [&] { failure = true; },
            [&](QUrl url) -> QCoro::Task<bool> {
                opened << url;
                co_return true;
            }));
        QCOMPARE(!opened.isEmpty(), launched);
        QCOMPARE(failure, failed);
    }

    void relativePathShowsTheErrorBanner()
    {
        SharedPdfViewerControllerHolder holder;
        EmbeddedPdfViewPage page(QStringLiteral("Docs/a.pdf"), PdfDocumentConfig::handbook(), holder);
        QVERIFY(!page.viewer());
        QStringList texts;
        // Looks through every text in the page, so the check does not depend on where the banner
        // sits in the widget tree.
        for (const TextView *text : page.findChildren<TextView *>())
            texts << text->text();
        QVERIFY(texts.contains(PdfDocumentConfig::handbook().unavailableTitle));
        QVERIFY(texts.contains(QStringLiteral("Docs/a.pdf")));
    }

    // The sample handbook in the page: the indicator follows the viewer, page keys move one
    // page through the holder, and a new distribution lays the pages out again.
    void sampleHandbook()
    {
        // Fixes the starting distribution, so that the later switch to verticalDouble is a real
        // change whatever the state held before.
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
        SharedPdfViewerControllerHolder holder;
        QSignalSpy settled(&holder, &SharedPdfViewerControllerHolder::pageSettled);
        EmbeddedPdfViewPage page(QStringLiteral(QUILLMERE_SAMPLE_PDF), PdfDocumentConfig::handbook(), holder);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PdfViewerController &controller = holder.controller();
        // Readiness, the document reference and the outline may arrive at different moments, so
        // each is waited for on its own.
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), 15000);
        QTRY_VERIFY(holder.documentRef() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(holder.outline().has_value(), 15000);
        QVERIFY(!holder.outline()->isEmpty());

        const int count = controller.pageCount();
        QVERIFY(count >= 240);
        auto *indicator = page.findChild<PdfPageIndicatorOverlay *>();
        QTRY_COMPARE(indicator->text(), QStringLiteral("1 / %1").arg(count));
        // 12 from the viewport's corner, clear of the vertical scroll bar.
        QWidget *viewport = page.viewer()->viewport();
        QVERIFY(viewport->width() < page.width());
        const QPoint corner = viewport->mapTo(&page, QPoint(viewport->width(), viewport->height()));
        // QRect::right() and bottom() give the last pixel inside the rectangle, so + 1 turns them
        // into the outer edge that the viewport's corner is measured by.
        QTRY_COMPARE(indicator->geometry().right() + 1, corner.x() - PdfPageIndicatorOverlay::kEdgeInset);
        QCOMPARE(indicator->geometry().bottom() + 1, corner.y() - PdfPageIndicatorOverlay::kEdgeInset);

        const double zoom = controller.zoom();
        QTest::keyClick(page.viewer(), Qt::Key_PageDown);
        QTRY_COMPARE(controller.pageNumber().value_or(0), 2);
        QTRY_VERIFY(settled.count() >= 1);
        QCOMPARE(controller.zoom(), zoom); // paging keeps the zoom
        QTRY_COMPARE(indicator->text(), QStringLiteral("2 / %1").arg(count));

        // The change goes in through the session state and never touches the controller, so the
        // new layout shows that the page follows that state.
        PdfNavigationSessionState::of(PdfDocumentType::handbook)
            .rememberPageDistribution(PdfPageDistribution::verticalDouble);
        QTRY_COMPARE(controller.layout(), handbookVerticalDoublePageLayoutGeometry(controller.pageSizes()));
        // The state outlives this page and its holder, so the single column is put back for the
        // tests that follow.
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
    }

    // A document brought on screen takes the keyboard, so page keys work without a click;
    // a field the user types in keeps it.
    void shownDocumentTakesTheKeyboardFocus()
    {
        // Outlives the page, as the application's holder does.
        SharedPdfViewerControllerHolder holder;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        auto *button = new QLineEdit(&window);
        // Read-only, yet of the same class as field: what counts is whether the user can type in
        // the widget, not its type.
        button->setReadOnly(true);
        auto *host = new QWidget(&window);
        auto *visibility = new PdfViewerVisibility(true, host);
        PdfViewerVisibilityScope.install(host, visibility);
        (new QVBoxLayout(host))->setContentsMargins(0, 0, 0, 0);
        column->addWidget(button); // not a text field: where the focus starts
        column->addWidget(field);
        column->addWidget(host, 1);
        auto *page = new EmbeddedPdfViewPage(QStringLiteral(QUILLMERE_SAMPLE_PDF),
                                             PdfDocumentConfig::handbook(), holder);
        // The layout makes host the page's parent, which puts the page below the installed
        // visibility and has window delete it. Window is declared after holder, so the page goes
        // first.
        host->layout()->addWidget(page);
        window.resize(700, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(page->viewer()->hasFocus()); // first shown

        button->setFocus();
        visibility->setVisible(false);
        visibility->setVisible(true);
        QTRY_VERIFY(page->viewer()->hasFocus()); // shown again

        QTRY_VERIFY_WITH_TIMEOUT(holder.controller().isReady(), 15000);
        QTest::keyClick(page->viewer(), Qt::Key_End);
        QTRY_COMPARE(holder.controller().pageNumber().value_or(0), holder.controller().pageCount());

        field->setFocus();
        visibility->setVisible(false);
        visibility->setVisible(true);
        // Focus that should stay put gives no event to wait for, so a fixed pause lets a pending
        // focus change show itself before the check.
        QTest::qWait(50);
        QVERIFY(field->hasFocus());
    }
};

QTEST_MAIN(TestPdfViewPage)
#include "tst_pdf_view_page.moc"
