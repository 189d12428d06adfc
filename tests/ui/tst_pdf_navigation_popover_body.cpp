/*
 * Drives the PDF navigation popover through real widgets and key events, first in a small window
 * built by Fixture and then in the full application shell. Two data-driven tests check pure page
 * arithmetic; the widget tests open the popover over a loaded document, act on it by click, chord
 * or direct call, and wait for the viewer to catch up. Viewer state sits in a shared controller
 * holder, whose serialized runner carries page changes, while the chosen tab and page distribution
 * sit in a session state that outlives a single popover. Because that state also outlives a
 * Fixture, the fixture puts its defaults back when it is destroyed.
 */
#include "app_window_test_support.h"
#include "controllers/keyboard_shortcuts_controller.h"
#include "document_server.h"
#include "input/app_action_dispatcher.h"
#include "input/app_action_handlers.h"
#include "input/focus_request.h"
#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/destination_pages.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_page_actions.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "shell/app_shell.h"
#include "shell/my_app.h"
#include "task_test_support.h"
#include "theme/theme_notifier.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/icon_button.h"
#include "views/material/segmented_button_segment.h"
#include "views/material/typing_panel_field.h"
#include "views/popover/navigation_popover_bottom_bar.h"
#include "views/popover/navigation_popover_scaffold.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/reader/pdf_navigation_popover_body.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// Lets the enum serve as a QTest data column, which remembersTheTab fills and reads back with
// QFETCH.
Q_DECLARE_METATYPE(PdfNavigationTabId)

namespace {

// A light window as the application builds it: shortcuts and dispatcher published, the
// sample handbook shown through its holder, a button to anchor the popover at.
struct Fixture
{
    // Members are initialized in declaration order, so the dispatcher receives a shortcuts
    // controller that already exists and routes receives an already built window. The two waits
    // only warn on timeout, so a test carries on from there and reports through its own checks.
    Fixture()
        : theme(Brightness::light)
        , shortcuts(ShortcutOverrides{}, nullptr)
        , dispatcher(shortcuts)
        , routes(&window)
        , session(PdfNavigationSessionState::of(PdfDocumentType::handbook))
    {
        // The route stack is installed on the window itself, while the theme, shortcuts and
        // dispatcher go on root. All four are in place before the page is created under root.
        RouteStackScope.install(&window, &routes);
        root = new QWidget(&window);
        AppThemeScope.install(root, &theme);
        KeyboardShortcutsScope.install(root, &shortcuts);
        AppActionDispatcherScope.install(root, &dispatcher);
        page = new EmbeddedPdfViewPage(QStringLiteral(QUILLMERE_SAMPLE_PDF), PdfDocumentConfig::handbook(),
                                       holder, root);
        // The page fills the window below a 100 pixel strip: 100 + 700 gives the window height of
        // 800. The anchor button occupies y 20 to 60 inside that strip, so the two do not overlap.
        page->setGeometry(0, 100, 1000, 700);
        anchor = new QPushButton(QStringLiteral("Navigation"), root);
        anchor->setGeometry(900, 20, 40, 40);
        window.resize(1000, 800);
        root->setGeometry(window.rect());
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        // Tests read the page number and page count straight after construction, so the fixture
        // blocks here, up to 15 seconds, until the viewer has the document open.
        if (!QTest::qWaitFor([this] { return holder.controller().isReady(); }, 15000))
            qWarning("the handbook did not open");
    }

    // The session is a reference to state shared by later fixtures. Restoring the same two values
    // that initTestCase seeds keeps a tab or distribution chosen in one test from deciding how the
    // next one starts.
    ~Fixture()
    {
        session.rememberTab(PdfNavigationTabId::tableOfContent);
        session.rememberPageDistribution(PdfPageDistribution::verticalSingle);
    }

    // Builds the callbacks the popover uses for zooming and paging. They capture a plain pointer
    // to the holder, so they may be called only while this fixture is alive.
    PdfNavigationPopoverHandlers handlers()
    {
        SharedPdfViewerControllerHolder *h = &holder;
        PdfNavigationPopoverHandlers out;
        out.zoomIn = [h] { return stepPdfZoom(*h, true); };
        out.zoomOut = [h] { return stepPdfZoom(*h, false); };
        out.firstPage = [h] { return runPdfPageStep(*h, PdfPageStep::first); };
        out.previousPage = [h] { return runPdfPageStep(*h, PdfPageStep::previous); };
        out.nextPage = [h] { return runPdfPageStep(*h, PdfPageStep::next); };
        out.lastPage = [h] { return runPdfPageStep(*h, PdfPageStep::last); };
        return out;
    }

    // Opens the popover at the anchor and waits up to 2 seconds for the opening transition to
    // reach 1.0, so that clicks and size checks do not meet a moving frame. The session is read on
    // opening, so a test that wants a certain tab must call rememberTab() first. The body is
    // looked up as a child of the route and is null if none is found, which some tests verify.
    PdfNavigationPopoverBody *open()
    {
        route = openPdfNavigationPopover(anchor, holder, session, handlers());
        if (!QTest::qWaitFor([this] { return route->transitionValue() == 1.0; }, 2000))
            qWarning("the popover did not finish opening");
        return route->findChild<PdfNavigationPopoverBody *>();
    }

    // Moves the viewer through the same serialized runner that page changes in the popover wait
    // for, then announces the settled page. It blocks until the task ends, so the caller can open
    // the popover without a page change still in flight.
    void goTo(int pageNumber)
    {
        SharedPdfViewerControllerHolder &h = holder;
        test::awaitTask(h.runSerializedNavigation([&h, pageNumber]() -> QCoro::Task<> {
            co_await goToPageKeepingZoom(h.controller(), pageNumber);
            h.notifyPageSettled();
        }));
    }

    // Pages count from 1, so 0 stands for a page the viewer does not know.
    int currentPage() const { return holder.controller().pageNumber().value_or(0); }

    // Declared first, gone last: the page in the window reports to it until it is destroyed.
    SharedPdfViewerControllerHolder holder;
    // The theme, shortcuts and dispatcher are published to widgets under the window by address.
    // Being declared before it, they are destroyed after it and remain valid while those widgets
    // go away.
    ThemeNotifier theme;
    KeyboardShortcutsController shortcuts;
    AppActionDispatcher dispatcher;
    QWidget window;
    // Built with the window's address and declared after it, so it is destroyed while the window
    // still exists.
    RouteStack routes;
    // Refers to the handbook's shared state, not a copy: what a test writes here is what the
    // popover reads, and the other way round.
    PdfNavigationSessionState &session;
    // root is a child of the window, and page and anchor are children of root. The window's
    // destruction deletes all three, so they must not be deleted here.
    QWidget *root;
    EmbeddedPdfViewPage *page;
    QPushButton *anchor;
    // Becomes null by itself when the route is deleted, which lets chordsWhileOpen wait for the
    // popover to be gone by testing this pointer.
    QPointer<PdfNavigationPopoverRoute> route;
};

// Sends a key to the focused widget, or to the active window when nothing has focus. Tests choose
// the path of a chord this way: after clearFocus() the key starts at the window rather than in a
// text field that might handle it first.
void chord(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClick(target, key, modifiers);
}

} // namespace

// Tests that touch widgets build their own Fixture, so they begin on page 1 of a freshly opened
// viewer and share nothing but the session state. The two target tests need no window at all.
class TestPdfNavigationPopoverBody : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. The session defaults are seeded before the first Fixture
    // asks for the handbook's state.
    void initTestCase()
    {
        test::prepareUi();
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
    }

    // Rows are written for a document of 10 pages, the count pageSteps passes in. From page 5,
    // previous gives 4 and last gives 10; from page 10, next gives no target, since there is no
    // page 11.
    void pageSteps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("current");  // 0: unknown
        QTest::addColumn<int>("expected"); // 0: no step
        QTest::newRow("first") << int(PdfPageStep::first) << 5 << 1;
        QTest::newRow("last") << int(PdfPageStep::last) << 5 << 10;
        QTest::newRow("previous") << int(PdfPageStep::previous) << 5 << 4;
        QTest::newRow("previous on the first page") << int(PdfPageStep::previous) << 1 << 0;
        QTest::newRow("next on the last page") << int(PdfPageStep::next) << 10 << 0;
        QTest::newRow("next from an unknown page") << int(PdfPageStep::next) << 0 << 0;
    }

    void pageSteps()
    {
        QFETCH(int, step);
        QFETCH(int, current);
        QFETCH(int, expected);
        // The table's 0 is turned into an empty optional on the way in, and an empty result into 0
        // on the way out. Page numbers start at 1, so 0 cannot be mistaken for a real target in
        // either direction.
        const std::optional<int> target =
            pdfPageStepTarget(PdfPageStep(step), current ? std::optional<int>(current) : std::nullopt, 10);
        QCOMPARE(target.value_or(0), expected);
    }

    // Any whole number reaches a page of the 10, however far outside them; anything else none.
    void pageNumberTarget_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected"); // 0: not a page number
        QTest::newRow("a page") << QStringLiteral("7") << 7;
        QTest::newRow("the last page") << QStringLiteral("10") << 10;
        // A whole number below the first page is pulled up to 1 rather than refused, so 0 and -3
        // both give 1.
        QTest::newRow("zero") << QStringLiteral("0") << 1;
        QTest::newRow("blanks around") << QStringLiteral(" 4 ") << 4;
        // The value counts, not the length of the text: this long run of digits is still 3 and
        // must not be treated as a huge number.
        QTest::newRow("leading zeros") << QStringLiteral("0000000000000000000003") << 3;
        QTest::newRow("plus sign") << QStringLiteral("+6") << 6;
        QTest::newRow("just past the last page") << QStringLiteral("11") << 10;
        QTest::newRow("largest int") << QStringLiteral("2147483647") << 10;
        // From here the digits no longer fit an int, and in the next row not even 64 bits. A
        // failed integer conversion therefore cannot be taken to mean "not a number"; the result
        // still has to be the last page, 10, or page 1 when the sign is negative.
        QTest::newRow("past int") << QStringLiteral("99999999999") << 10;
        QTest::newRow("past 64 bits") << QString(40, QLatin1Char('9')) << 10;
        QTest::newRow("negative") << QStringLiteral("-3") << 1;
        QTest::newRow("negative past int") << QStringLiteral("-99999999999") << 1;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("sign alone") << QStringLiteral("-") << 0;
        QTest::newRow("two signs") << QStringLiteral("+-3") << 0;
        QTest::newRow("letters") << QStringLiteral("x") << 0;
        QTest::newRow("decimal") << QStringLiteral("3.0") << 0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << 0;
        QTest::newRow("blank inside") << QStringLiteral("1 2") << 0;
        // An Arabic-Indic three. Unicode classes it as a decimal digit, so a check based on
        // QChar::isDigit() would let it through; only the ASCII digits are expected to count.
        QTest::newRow("other digits") << QStringLiteral("\u0663") << 0;
    }

    void pageNumberTarget()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        QCOMPARE(pdfPageNumberTarget(typed, 10).value_or(0), expected);
    }

    // Opens on the remembered tab; a tapped tab is remembered for the next time.
    void remembersTheTab_data()
    {
        QTest::addColumn<PdfNavigationTabId>("remembered");
        QTest::newRow("search") << PdfNavigationTabId::search;
        QTest::newRow("table of content") << PdfNavigationTabId::tableOfContent;
        QTest::newRow("thumbnails") << PdfNavigationTabId::thumbnails;
        QTest::newRow("bookmarks") << PdfNavigationTabId::bookmarks;
    }

    void remembersTheTab()
    {
        QFETCH(PdfNavigationTabId, remembered);
        Fixture f;
        f.session.rememberTab(remembered);
        PdfNavigationPopoverBody *body = f.open();
        QVERIFY(body);
        QCOMPARE(body->currentTab(), remembered);
        // Index 2 is the thumbnails tab. In the row that already starts there, the click has to
        // leave both the tab and the session as they were.
        QTest::mouseClick(body->scaffold()->tabButton(2), Qt::LeftButton);
        QCOMPARE(body->currentTab(), PdfNavigationTabId::thumbnails);
        QCOMPARE(f.session.tab(), PdfNavigationTabId::thumbnails);
    }

    // First and Previous need a page before, Next and Last a page after, and none of them
    // (nor the page field) works while a page change runs; their chords fall through then.
    void pagingAvailability()
    {
        Fixture f;
        PdfNavigationPopoverBody *body = f.open();
        PdfNavigationBottomBar *bar = body->bottomBar();
        // Availability shows in two places that must agree: the button's enabled state, and
        // whether the action is present in the handler map. An action missing from the map is what
        // lets its chord fall through.
        const auto enabled = [bar](AppAction action) { return bar->button(action)->isEnabled(); };
        const auto offered = [bar](AppAction action) {
            return bar->actionHandlers().handlers().contains(action);
        };
        QCOMPARE(f.currentPage(), 1);
        QVERIFY(!enabled(AppAction::firstPage) && !enabled(AppAction::previousPage));
        QVERIFY(enabled(AppAction::nextPage) && enabled(AppAction::lastPage));
        QVERIFY(!offered(AppAction::previousPage) && offered(AppAction::nextPage));
        QCOMPARE(bar->pageText(), QStringLiteral("1"));

        QTest::mouseClick(bar->button(AppAction::lastPage), Qt::LeftButton);
        const int count = f.holder.controller().pageCount();
        QTRY_COMPARE(f.currentPage(), count);
        // The field is waited for separately, because the viewer can report the new page before
        // the bar has refreshed. The button checks below depend on that refresh too.
        QTRY_COMPARE(bar->pageText(), QString::number(count));
        QVERIFY(enabled(AppAction::firstPage) && enabled(AppAction::previousPage));
        QVERIFY(!enabled(AppAction::nextPage) && !enabled(AppAction::lastPage));
        QVERIFY(offered(AppAction::firstPage) && !offered(AppAction::lastPage));

        // A page change in flight disables all four and the field.
        bool release = false;
        SharedPdfViewerControllerHolder &h = f.holder;
        // Occupies the runner with a task that moves no page and polls the flag every 10 ms. The
        // busy state can then be inspected for as long as needed, instead of being caught during a
        // real page change.
        auto running = h.runSerializedNavigation([&release]() -> QCoro::Task<> {
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        });
        QTRY_VERIFY(h.isNavigationInFlight());
        for (AppAction action :
             {AppAction::firstPage, AppAction::previousPage, AppAction::nextPage, AppAction::lastPage}) {
            QVERIFY(!enabled(action));
            QVERIFY(!offered(action));
        }
        QVERIFY(!bar->pageField()->isEnabled());
        // Must be set before awaiting the task, since the loop inside it ends on this flag alone.
        release = true;
        test::awaitTask(std::move(running));
        QTRY_VERIFY(bar->pageField()->isEnabled());
        // The blocking task left the viewer on the last page, so previous is available again once
        // the runner is free.
        QVERIFY(enabled(AppAction::previousPage));
    }

    // Numbers are clamped to the document; anything else shows the current page again.
    void pageFieldSubmission_data()
    {
        QTest::addColumn<QString>("typed");
        // The page count is known only after the fixture has opened the document, so -1 is
        // replaced by it in the test. For "99999" the target becomes pageCount(), and the field
        // must show that number afterwards. Rows expecting 3 are the refused ones, as 3 is the
        // starting page.
        QTest::addColumn<int>("expected"); // -1: the last page
        QTest::newRow("a page") << QStringLiteral("7") << 7;
        QTest::newRow("zero") << QStringLiteral("0") << 1;
        QTest::newRow("beyond the last page") << QStringLiteral("99999") << -1;
        QTest::newRow("beyond any int") << QStringLiteral("99999999999") << -1;
        QTest::newRow("empty") << QString() << 3;
        QTest::newRow("not a number") << QStringLiteral("x") << 3;
    }

    void pageFieldSubmission()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        Fixture f;
        // Starting on page 3 separates the outcomes: a refused text leaves 3, while a number
        // clamped upwards gives 1.
        f.goTo(3);
        PdfNavigationPopoverBody *body = f.open();
        PdfNavigationBottomBar *bar = body->bottomBar();
        QTRY_COMPARE(bar->pageText(), QStringLiteral("3"));
        const int target = expected < 0 ? f.holder.controller().pageCount() : expected;
        QLineEdit *input = bar->pageInput();
        input->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasFocus());
        input->setText(typed); // the validator would refuse a letter; submit what arrives anyway
        test::awaitTask(bar->submitPageText(typed));
        // The viewer's page is waited for first; the field is then compared with the page reached,
        // not with the text typed. "0" must end up as "1", and "x" must be replaced by "3".
        QTRY_COMPARE(f.currentPage(), target);
        QCOMPARE(bar->pageText(), QString::number(target));
        if (target != 3)
            QVERIFY(!input->hasFocus()); // a page change gives the keyboard back
    }

    // While typing, the page the viewer reaches does not overwrite the field.
    void typingIsNotOverwritten()
    {
        Fixture f;
        PdfNavigationPopoverBody *body = f.open();
        PdfNavigationBottomBar *bar = body->bottomBar();
        QLineEdit *input = bar->pageInput();
        // With the Tab reason QLineEdit selects its whole content, so the keys typed next replace
        // the "1". Without the selection they would be added to it.
        input->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClicks(input, QStringLiteral("12"));
        // Calls the controller directly instead of goTo(). A change in the serialized runner
        // disables the field, and a disabled widget loses focus, which would end the typing state
        // this test is about.
        f.holder.controller().goToPage(5);
        f.holder.notifyPageSettled();
        QCOMPARE(bar->pageText(), QStringLiteral("12")); // focusing selected the "1" shown
    }

    // The note shown until the document has a searcher leaves the popover's size alone.
    void searchNoteKeepsThePopoverSize()
    {
        Fixture f;
        f.session.rememberTab(PdfNavigationTabId::search);
        f.open();
        // The reference size has to be taken with the searcher present, so that the two
        // measurements compare the loaded search tab with the placeholder.
        QTRY_VERIFY(f.holder.textSearcher());
        const QSize loaded = f.route->frame()->size();
        f.holder.replaceTextSearcher(nullptr);
        QTRY_VERIFY(f.route->findChild<QWidget *>(QStringLiteral("pdf-search-placeholder")));
        // Gives pending layout work time to run. Compared at once, the sizes could match merely
        // because a resize had not been applied yet.
        QTest::qWait(50);
        QCOMPARE(f.route->frame()->size(), loaded);
    }

    // The Search tab names its results count; a badge carries it when there are any.
    void searchTabBadge()
    {
        Fixture f;
        PdfNavigationPopoverBody *body = f.open();
        QTRY_VERIFY(f.holder.textSearcher());
        // The holder hands out a more general searcher type; matches(), used further down, is
        // reached through the concrete one.
        auto *searcher = qobject_cast<ViewerTextSearcher *>(f.holder.textSearcher());
        QVERIFY(searcher);
        QCOMPARE(body->searchTabAccessibleName(), QStringLiteral("Search"));
        // An empty optional means no search has been made, which differs from the 0 expected after
        // a search without matches. The accessible name follows the same split: "Search" against
        // "Search, 0 results".
        QCOMPARE(body->scaffold()->tabBadge(0), std::nullopt);

        searcher->startTextSearch(QStringLiteral("qqqzzzxxx"));
        // The first search extracts every page's text first: seconds in a debug build under load.
        QTRY_VERIFY_WITH_TIMEOUT(!searcher->isSearching(), 30000);
        QCOMPARE(body->searchTabAccessibleName(), QStringLiteral("Search, 0 results"));
        QCOMPARE(body->scaffold()->tabButton(0)->accessibleName(), QStringLiteral("Search, 0 results"));
        QCOMPARE(body->scaffold()->tabBadge(0), std::optional<int>(0)); // no badge is drawn for 0

        searcher->startTextSearch(QStringLiteral("the"));
        QTRY_VERIFY(!searcher->isSearching());
        const int count = int(searcher->matches().size());
        // More than one match is required so that the count is a real plural and cannot be
        // confused with a mere found flag.
        QVERIFY(count > 1);
        QCOMPARE(body->scaffold()->tabButton(0)->accessibleName(),
                 QStringLiteral("Search, %1 results").arg(count));
        QCOMPARE(body->scaffold()->tabBadge(0), std::optional<int>(count));

        searcher->resetTextSearch();
        QCOMPARE(body->scaffold()->tabButton(0)->accessibleName(), QStringLiteral("Search"));
    }

    // Chords while the popover is open: tabs, the search field, the distribution, and the
    // popover's own chord closes it.
    void chordsWhileOpen()
    {
        Fixture f;
        // Starts away from the search tab, so that Ctrl+F has a visible change to make.
        f.session.rememberTab(PdfNavigationTabId::thumbnails);
        PdfNavigationPopoverBody *body = f.open();
        QCOMPARE(body->currentTab(), PdfNavigationTabId::thumbnails);
        // A segment shows only its icon: its label names it, its chord describes it.
        const QWidget *doubled = body->bottomBar()->distributionSegment(PdfPageDistribution::verticalDouble);
        QCOMPARE(doubled->accessibleName(), QStringLiteral("Vertical Double Page Distribution"));
        QVERIFY2(doubled->toolTip().contains(QStringLiteral("Ctrl+2")), qPrintable(doubled->toolTip()));
        QCOMPARE(doubled->accessibleDescription(), doubled->toolTip());

        chord(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(body->currentTab(), PdfNavigationTabId::search);
        QCOMPARE(f.session.tab(), PdfNavigationTabId::search);

        chord(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(f.session.pageDistribution(), PdfPageDistribution::verticalDouble);
        // The checked states are tested as a pair: choosing one distribution must also release the
        // one seeded at the start.
        QVERIFY(body->bottomBar()->distributionSegment(PdfPageDistribution::verticalDouble)->isChecked());
        QVERIFY(!body->bottomBar()->distributionSegment(PdfPageDistribution::verticalSingle)->isChecked());

        // A segment chosen with the pointer goes to the session as well.
        QTest::mouseClick(body->bottomBar()->distributionSegment(PdfPageDistribution::horizontalSingle),
                          Qt::LeftButton);
        QCOMPARE(f.session.pageDistribution(), PdfPageDistribution::horizontalSingle);

        // Takes the keyboard away from whichever control holds it, so that chord() sends Alt+N to
        // the active window.
        QApplication::focusWidget()->clearFocus();
        chord(Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(!f.route);
    }
};

// The shell offers the PDF actions and the navigation button only while an available
// document is shown.
class TestShellPdfActions : public QObject
{
    Q_OBJECT

    devserver::DocumentServer m_server{{QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR), false, 0}};
    // Holds the preferences file and serves as the services' support directory. The provider given
    // to the services reads it on demand, so it is declared before them and destroyed after them.
    QTemporaryDir m_support;
    // Both services are built on a reference to this store, so it has to outlive them.
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<PdfDownloadService> m_handbook;
    std::unique_ptr<PdfDownloadService> m_manual;

private Q_SLOTS:
    // Prepares one cached and one uncached document for the shell test. The server must be
    // listening before its base URL goes into the handbook's configuration, and a service is
    // initialized before it is refreshed. The final check makes the whole class stop early if the
    // handbook did not arrive, since the shell would then have no document to offer.
    void initTestCase()
    {
        test::prepareUi();
        QVERIFY(m_server.listen());
        m_store = PreferenceStore::open(m_support.filePath(QStringLiteral("preferences.json")));
        PdfDownloadServiceOptions options;
        options.supportDirectoryProvider = [this] { return m_support.path(); };
        // Discards the services' log lines to keep them out of the test output.
        options.logLine = [](const QString &) {};
        m_handbook = std::make_unique<PdfDownloadService>(
            *m_store, PdfDocumentConfig::make(PdfDocumentType::handbook, m_server.baseUrl()), options);
        // The user's manual is never downloaded here.
        m_manual = std::make_unique<PdfDownloadService>(
            *m_store, PdfDocumentConfig::make(PdfDocumentType::userManual, QUrl()), options);
        test::awaitTask(m_handbook->initialize());
        test::awaitTask(m_manual->initialize());
        test::awaitTask(m_handbook->refreshInBackground(), 60000);
        QVERIFY(m_handbook->snapshot().cachedFilePath);
    }

    // Releases the services while the store, the directory and the server they were set up with
    // still exist.
    void cleanupTestCase()
    {
        m_handbook.reset();
        m_manual.reset();
    }

    void actionsFollowTheShownDocument()
    {
        QWidget window;
        // The window is passed as parent and deletes the application widget when the function
        // returns.
        auto *root = new MyApp(*m_store, StartupValues{ThemeMode::light}, test::applicationPageBuilder(),
                               ShellServices{m_handbook.get(), m_manual.get()}, &window);
        root->resize(1100, 800);
        window.resize(1100, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AppShell &shell = root->shell();
        QVERIFY(!shell.pdfNavigationButton()->isVisible());

        // Not cached: no button, and the PDF chords do nothing here.
        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::userManual);
        QVERIFY(!shell.activeAvailablePdfDocument());
        QVERIFY(!shell.pdfNavigationButton()->isVisible());
        chord(Qt::Key_N, Qt::AltModifier);
        QVERIFY(!shell.pdfNavigationPopover());

        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
        QCOMPARE(shell.activeAvailablePdfDocument(), std::optional(PdfDocumentType::handbook));
        QTRY_VERIFY(shell.pdfNavigationButton()->isVisible());
        // Looks up the holder shared for the handbook type, so the test watches the same viewer
        // that the shell's page displays.
        SharedPdfViewerControllerHolder &holder =
            SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook);
        QTRY_VERIFY(holder.controller().isReady());

        // Page chords step through the serialized runner; the previous page of page 1 is none.
        int settled = 0;
        connect(&holder, &SharedPdfViewerControllerHolder::pageSettled, this, [&settled] { ++settled; });
        chord(Qt::Key_Up, Qt::ControlModifier);
        // Nothing is expected to happen, so there is no condition to wait for. The pause gives an
        // unwanted page change the chance to raise the counter before it is compared with 0.
        QTest::qWait(100);
        QCOMPARE(settled, 0);
        chord(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(holder.controller().pageNumber(), holder.controller().pageCount());
        // The jump to the last page must be announced exactly once, however many pages it crosses.
        QTRY_COMPARE(settled, 1);

        // The search chord opens the popover on the search tab whatever tab was left open.
        PdfNavigationSessionState::of(PdfDocumentType::handbook).rememberTab(PdfNavigationTabId::thumbnails);
        chord(Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(shell.pdfNavigationPopover());
        auto *body = shell.pdfNavigationPopover()->findChild<PdfNavigationPopoverBody *>();
        QVERIFY(body);
        QCOMPARE(body->currentTab(), PdfNavigationTabId::search);
        // Its own chord closes it again.
        QTRY_COMPARE(shell.pdfNavigationPopover()->transitionValue(), 1.0);
        QApplication::focusWidget()->clearFocus();
        chord(Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(!shell.pdfNavigationPopover());

        // The button opens it as well.
        QTest::mouseClick(shell.pdfNavigationButton(), Qt::LeftButton);
        QTRY_VERIFY(shell.pdfNavigationPopover());
        shell.pdfNavigationPopover()->close();
        QTRY_VERIFY(!shell.pdfNavigationPopover());

        // Leaving the document has to hide the button at once; it is checked without waiting.
        shell.navigateFromShortcut(NavigationLocation::home);
        QVERIFY(!shell.pdfNavigationButton()->isVisible());
    }
};

// The application object must exist before any widget is made and outlive them all, so the test
// objects live in inner blocks that end before it does. Both classes run even if the first fails.
// Combining the results with OR keeps a failure from either one: 2 followed by 0 still returns 2.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestPdfNavigationPopoverBody body;
        status |= QTest::qExec(&body, argc, argv);
    }
    {
        TestShellPdfActions shell;
        status |= QTest::qExec(&shell, argc, argv);
    }
    return status;
}

#include "tst_pdf_navigation_popover_body.moc"
