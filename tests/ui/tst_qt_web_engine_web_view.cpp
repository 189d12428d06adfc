// The web view page over a real Qt WebEngine on the offscreen platform, loading pages from the
// document server on 127.0.0.1.
#include "controllers/keyboard_shortcuts_controller.h"
#include "input/app_action_dispatcher.h"
#include "input/app_action_handlers.h"
#include "pages/embedded_web_view_page.h"
#include "platform/ui/embedded_web_view_backend.h"
#include "platform/webengine/qt_web_engine_backend.h"
#include "platform/webengine/qt_web_engine_web_view_controller.h"
#include "services/platform_web_view_media_controller.h"
#include "services/web_view_click_barrier.h"
#include "views/material/material_button.h"
#include "views/material/snackbar.h"
#include "views/web/web_view_failure_card.h"

#include "document_server.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace quillmere;
using devserver::DocumentServer;
using namespace std::chrono_literals;

namespace {

// An upper limit, not a delay: each wait returns as soon as its condition holds.
constexpr int kLoadTimeoutMs = 60000;

// The link is relative, so it leads to community/events/ only if the page was opened with the
// trailing slash. The heading, the title and the id of the link are what the tests look up.
const QByteArray kFirstPage = R"(<!doctype html><html><head><title>Sample community</title></head>
<body><h1>Community</h1><p>Welcome.</p><a id="next" href="events/">Events</a>
<video id="clip"></video></body></html>)";
const QByteArray kFormPage = R"(<!doctype html><html><head><title>Form</title></head>
<body><h1>Sign up</h1><input id="field" value="alpha beta"></body></html>)";
// No two slashes in a row below: moc reads raw strings as ordinary ones and would take them
// for a comment.
const QByteArray kLinksPage = R"(<!doctype html><html><head><title>Links</title></head><body>
<p><a id="file" href="file:/etc/hostname">file</a></p>
<p><a id="custom" href="quillmere-test:run">custom</a></p>
<p><a id="customWindow" target="_blank" href="quillmere-test:window">custom window</a></p>
<p><a id="mail" href="mailto:help@example.org?subject=Hi&attach=/etc/hostname">mail</a></p>
<p><a id="window" target="_blank" href="../community/events/">events</a></p></body></html>)";
// Links inside a frame made from a data: address, one above the other.
const QByteArray kFramesPage = R"(<!doctype html><html><head><title>Frames</title></head>
<body style="margin: 0"><iframe id="frame" style="border: 0; width: 400px; height: 200px"
src="data:text/html,<body style='margin: 0'><a style='display: block; height: 60px; font-size: 40px'
href='quillmere-test:frame'>custom</a><a style='display: block; height: 60px; font-size: 40px'
href='mailto:frame@example.org?body=Hello&attach=/etc/hostname'>mail</a></body>"></iframe></body></html>)";
const QByteArray kEventsPage = R"(<!doctype html><html><head><title>Events</title></head>
<body><h1>Events</h1></body></html>)";
// A media element that keeps playing whatever the pause script does.
const QByteArray kStubbornMediaPage = R"(<!doctype html><html><head><title>Stubborn</title></head><body>
<video id="clip"></video><script>
var clip = document.getElementById('clip');
Object.defineProperty(clip, 'paused', { get: function () { return false; } });
clip.pause = function () {};
</script></body></html>)";
// A media element that plays until paused and counts the calls of both scripts.
const QByteArray kPlayingMediaPage = R"(<!doctype html><html><head><title>Playing</title></head><body>
<audio id="tune"></audio><script>
var tune = document.getElementById('tune');
var playing = true;
window.pauseCalls = 0; window.playCalls = 0;
Object.defineProperty(tune, 'paused', { get: function () { return !playing; } });
tune.pause = function () { playing = false; window.pauseCalls++; };
tune.play = function () { playing = true; window.playCalls++; return Promise.resolve(); };
</script></body></html>)";

// Stands in for the desktop's handler of a scheme (QDesktopServices::setUrlHandler).
class UrlHandlerSpy : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// One page in a shown window, together with everything it reports. The page's callback keeps a
// pointer to this object, so the object has to stay where it was created.
struct PageUnderTest
{
    QWidget window;
    EmbeddedWebViewPage *page = nullptr;
    // Oldest first, so last() is the page's current state. Each entry also carries the controller
    // and the back action that the tests use.
    QList<WebViewDestinationNavigationState> reports;

    explicit PageUnderTest(const QString &url, const QString &title = QStringLiteral("Sample"))
    {
        EmbeddedWebViewPage::Arguments arguments;
        arguments.destinationIndex = NavigationLocation::torvane;
        arguments.url = url;
        arguments.errorTitle = QStringLiteral("The Torvane is unavailable");
        arguments.errorDescription = QStringLiteral("Quillmere couldn't load The Torvane right now.");
        arguments.isActive = true;
        arguments.title = title;
        arguments.onNavigationStateChanged = [this](const WebViewDestinationNavigationState &state) {
            reports.append(state);
        };
        arguments.onReturnToDestination = [] {};
        // Answers as if the address had been opened, without opening anything.
        arguments.externalUrlLauncher = [](QUrl) -> QCoro::Task<bool> { co_return true; };
        // Owned by window, which deletes it; the page member is only a shortcut to it.
        page = new EmbeddedWebViewPage(std::move(arguments), &window);
        window.resize(800, 600);
        // The window has no layout, so the page has to be given its size by hand.
        page->resize(800, 600);
        window.show();
    }

    // Runs the statement in the page and spins the event loop until the answer is there. Gives an
    // invalid QVariant when none arrives, which toInt() turns into 0 and toString() into an empty
    // string.
    QVariant evaluate(const QString &statement)
    {
        std::optional<QVariant> result;
        // An empty result cannot tell a call that is still running from one that ended without a
        // value, so the end has its own flag.
        bool done = false;
        // Everything is passed as a parameter because parameters live on in the coroutine frame,
        // while captures would vanish with this temporary lambda at the end of the statement. The
        // references stay valid because the script's limit of 10 seconds is shorter than the 15
        // seconds waited below.
        [](QPointer<WebViewController> c, QString s, std::optional<QVariant> &into,
           bool &finished) -> QCoro::Task<> {
            into = co_await evaluateJavaScript(c, s, 10s);
            finished = true;
        }(page->controller(), statement, result, done);
        (void)QTest::qWaitFor([&done] { return done; }, 15000);
        return result.value_or(QVariant());
    }

    // A pause of its own, queued after any the page started.
    WebViewMediaPauseOutcome pauseOutcome()
    {
        std::optional<WebViewMediaPauseOutcome> outcome;
        [](QPointer<WebViewController> c, std::optional<WebViewMediaPauseOutcome> &into) -> QCoro::Task<> {
            into = co_await PlatformWebViewMediaController::instance().pauseAllMedia(c);
        }(page->controller(), outcome);
        (void)QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 15000);
        // No answer within 15 seconds counts as failed too.
        return outcome.value_or(WebViewMediaPauseOutcome::failed);
    }

    bool waitForLoad()
    {
        // A missing controller counts as not loaded yet. The condition also holds before a new
        // load has begun and after one has failed, so a caller first makes sure that the load is
        // under way and checks failure() separately.
        return QTest::qWaitFor([this] { return page->controller() && !page->isLoading(); }, kLoadTimeoutMs);
    }
};

// A controller in a plain view, with the application's launcher and the desktop's handlers
// of mailto and of a custom scheme replaced by recorders.
struct GuardedView
{
    // Members are destroyed from the bottom up: the view, then the controller with its page, and
    // the profile last. Qt WebEngine requires a profile to outlive its pages, so this order
    // matters. The recorders also come before the controller whose launcher writes to them.
    QWebEngineProfile profile;
    QList<QUrl> launched;
    UrlHandlerSpy desktop;
    QtWebEngineWebViewController controller;
    QWebEngineView view;

    explicit GuardedView(ExternalLaunchThrottle throttle = ExternalLaunchThrottle())
        : controller(
              &profile, nullptr,
              [this](QUrl url) -> QCoro::Task<bool> {
                  launched << url;
                  co_return true;
              },
              std::move(throttle))
    {
        // While these are set, QDesktopServices passes such addresses to the recorder and starts
        // no application. An entry in desktop.opened therefore means that an address went around
        // the launcher.
        for (const char *scheme : {"mailto", "quillmere-test"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
        view.setPage(controller.page());
        view.resize(800, 600);
        view.show();
    }
    ~GuardedView()
    {
        // The handlers hold for the whole process and point to a member of this object, so they
        // have to go before the member does.
        for (const char *scheme : {"mailto", "quillmere-test"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    bool load(const QUrl &url)
    {
        // Set up before the load starts, so a finish that arrives while the window is still being
        // exposed is counted as well.
        QSignalSpy finished(&controller, &WebViewController::loadFinished);
        controller.loadUrl(url);
        return QTest::qWaitForWindowExposed(&view) &&
               QTest::qWaitFor([&finished] { return finished.count() >= 1; }, kLoadTimeoutMs);
    }

    // The centre of an element of the page, in the view.
    QPoint centreOf(const QString &id)
    {
        // The script measures in the page's own coordinates, which are those of the view as long
        // as the page is neither scrolled nor zoomed. The 400 by 200 frame at the top left of its
        // page gives (200, 100). If no list comes back, the result is (0, 0).
        std::optional<QVariant> centre;
        controller.runJavaScript(
            QStringLiteral("(function () { var r = document.getElementById('%1').getBoundingClientRect();"
                           " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                .arg(id),
            [&centre](const QVariant &value) { centre = value; });
        (void)QTest::qWaitFor([&centre] { return centre.has_value(); }, 15000);
        const QVariantList xy = centre.value_or(QVariant()).toList();
        return QPoint(xy.value(0).toInt(), xy.value(1).toInt());
    }

    // The web view passes its input to an inner widget, its focus proxy; a click sent to the view
    // itself would not reach the page.
    void click(QPoint at) { QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, at); }
    void click(const QString &id) { click(centreOf(id)); }
};
} // namespace

class TestQtWebEngineWebView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        QVERIFY(canBuildEmbeddedWebViewController());
        const std::pair<const char *, QByteArray> pages[] = {
            {"community", kFirstPage},
            {"community/events", kEventsPage},
            {"stubborn", kStubbornMediaPage},
            {"playing", kPlayingMediaPage},
            {"form", kFormPage},
            {"links", kLinksPage},
            {"frames", kFramesPage},
        };
        // Each page becomes the index.html of a folder of its own, so the tests open it by a
        // folder address ending in a slash. mkpath() creates missing parents too, so the order of
        // the entries does not matter.
        for (const auto &[folder, html] : pages) {
            const QString dir = m_pages.filePath(QString::fromLatin1(folder));
            QVERIFY(QDir().mkpath(dir));
            QFile file(dir + QStringLiteral("/index.html"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(html);
        }
        m_server = startServer(false);
        QVERIFY(m_server);
    }

    void loadsALocalPageAndFollowsItsHistory()
    {
        PageUnderTest t(url(*m_server, QStringLiteral("community/")));
        QVERIFY(t.waitForLoad());
        QVERIFY(!t.page->failure());
        QCOMPARE(t.page->progress(), 100);
        QVERIFY(t.page->webView() && t.page->webView()->isVisible());
        QCOMPARE(t.evaluate(QStringLiteral("document.querySelector('h1').textContent")).toString(),
                 QStringLiteral("Community"));
        // Reports may come later than the end of the load, so the first one is waited for.
        QTRY_VERIFY(!t.reports.isEmpty());
        QCOMPARE(t.reports.last().controller.data(), t.page->controller());
        QVERIFY(!t.reports.last().canGoBack);

        // A real click (a user's navigation, which Back may return to).
        const QVariantMap link =
            t
                .evaluate(QStringLiteral(
                    "(function () { var r = document.getElementById('next')"
                    ".getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()"))
                .toMap();
        QVERIFY(link.contains(QStringLiteral("x")));
        QTest::mouseClick(
            t.page->webView()->focusProxy(), Qt::LeftButton, {},
            QPoint(link.value(QStringLiteral("x")).toInt(), link.value(QStringLiteral("y")).toInt()));
        // Back becoming possible is the sign that the click has led to a new history entry.
        // Without this wait, waitForLoad() could find the old page idle and return at once.
        QTRY_VERIFY_WITH_TIMEOUT(!t.reports.isEmpty() && t.reports.last().canGoBack, kLoadTimeoutMs);
        QVERIFY(t.waitForLoad());
        QCOMPARE(t.page->controller()->currentUrl(),
                 QUrl(url(*m_server, QStringLiteral("community/events/"))));

        (void)t.reports.last().goBack();
        QTRY_COMPARE_WITH_TIMEOUT(t.page->controller()->currentUrl(),
                                  QUrl(url(*m_server, QStringLiteral("community/"))), kLoadTimeoutMs);
        // The events page now lies ahead in the history and nothing lies behind, so the two flags
        // have swapped.
        QTRY_VERIFY_WITH_TIMEOUT(t.reports.last().canGoForward && !t.reports.last().canGoBack,
                                 kLoadTimeoutMs);
    }

    void aRefusedConnectionShowsTheCardAndRetryRecovers()
    {
        auto probe = startServer(false);
        QVERIFY(probe);
        // Borrows a port number from a server that really listened, which makes it likely that the
        // port can be used again below.
        const quint16 port = probe->baseUrl().port();
        probe.reset(); // nothing listens there now

        PageUnderTest t(QStringLiteral("http://127.0.0.1:%1/web/community/").arg(port));
        QTRY_VERIFY_WITH_TIMEOUT(t.page->failure().has_value(), kLoadTimeoutMs);
        QCOMPARE(t.page->failure()->errorType, WebViewErrorType::connection);
        QVERIFY(t.page->failureCard()->isVisible());
        QCOMPARE(t.page->failureCard()->title(), QStringLiteral("The Torvane is unavailable"));
        QVERIFY(t.page->failureCard()->description().contains(QStringLiteral("refused")));
        QVERIFY(!t.page->isLoading());

        // On the same port, because retrying asks for the address that failed.
        const auto later = startServer(false, port);
        QVERIFY(later);
        QTest::mouseClick(t.page->failureCard()->retryButton(), Qt::LeftButton);
        // Checked without waiting: the click itself has to start the load. Otherwise waitForLoad()
        // would take the idle, failed page for a loaded one.
        QVERIFY(t.page->isLoading());
        QVERIFY(t.waitForLoad());
        QVERIFY(!t.page->failure());
        QVERIFY(!t.page->failureCard()->isVisible());
        QCOMPARE(t.evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("Sample community"));
    }

    void anUntrustedCertificateGetsItsAdvice()
    {
        const auto secure = startServer(true);
        QVERIFY(secure);
        PageUnderTest t(url(*secure, QStringLiteral("community/")));
        QTRY_VERIFY_WITH_TIMEOUT(t.page->failure().has_value(), kLoadTimeoutMs);
        QCOMPARE(t.page->failure()->errorType, WebViewErrorType::failedSslHandshake);
        QVERIFY(t.page->failureCard()->isVisible());
        // The expected text starts with a space because the advice is appended to a description
        // that comes before it.
        QVERIFY(t.page->failureCard()->description().endsWith(QStringLiteral(
            " Check that the date and time of this device are correct. On a public Wi-Fi network, "
            "you may need to sign in to the network first.")));
        QCOMPARE(t.page->failedPageUri(), QUrl(url(*secure, QStringLiteral("community/"))));
    }

    void leavingPausesMediaAndReturningResumesIt()
    {
        PageUnderTest t(url(*m_server, QStringLiteral("playing/")));
        QVERIFY(t.waitForLoad());
        // The mute state belongs to the engine's page, which the general controller type does not
        // offer.
        auto *engine = qobject_cast<QtWebEngineWebViewController *>(t.page->controller());
        QVERIFY(engine);

        t.page->setActive(false);
        // Everything is paused now; the engine cannot tell more, and there is nothing to say.
        QCOMPARE(t.pauseOutcome(), WebViewMediaPauseOutcome::unverified);
        // By now the page's own pause and the one from pauseOutcome() have both run, yet the
        // element was paused once: the second finds it paused already and leaves it alone.
        QCOMPARE(t.evaluate(QStringLiteral("window.pauseCalls")).toInt(), 1);
        QVERIFY(engine->page()->isAudioMuted());
        // An unverified outcome is not shown to the user; only the mute and the pause take effect.
        QCOMPARE(Snackbar::current(&t.window), nullptr);

        t.page->setActive(true);
        // Resuming takes a moment, so the counter is read again until it reaches 1. The count also
        // shows that play() was called on the element that had been paused.
        QTRY_COMPARE_WITH_TIMEOUT(t.evaluate(QStringLiteral("window.playCalls")).toInt(), 1, 15000);
        QVERIFY(!engine->page()->isAudioMuted());
    }

    void mediaThatKeepsPlayingIsReported()
    {
        PageUnderTest t(url(*m_server, QStringLiteral("stubborn/")), QStringLiteral("The Torvane"));
        QVERIFY(t.waitForLoad());
        // Asked for directly first, which shows that the element still counts as playing after
        // pause(). Leaving the page then has to turn the same finding into a message that names
        // the page's title.
        QCOMPARE(t.pauseOutcome(), WebViewMediaPauseOutcome::stillPlaying);
        t.page->setActive(false);
        QTRY_VERIFY_WITH_TIMEOUT(Snackbar::current(&t.window), 15000);
        QCOMPARE(Snackbar::current(&t.window)->message(),
                 QStringLiteral("Audio or video in The Torvane may still be playing."));
        QCOMPARE(Snackbar::current(&t.window)->actionLabel(),
                 std::optional<QString>(QStringLiteral("Go Back")));
    }

    void aClickIntoThePageReachesTheClickBarrier()
    {
        PageUnderTest t(url(*m_server, QStringLiteral("community/")));
        QVERIFY(t.waitForLoad());
        QWidget *surface = t.page->webView()->focusProxy();
        QVERIFY(surface);
        int clicks = 0;
        // Raising hands back the function that lowers the barrier again, so it has to be kept
        // until the end of the watched stretch.
        const auto lower = WebViewClickBarrier::instance().raise([&clicks] { ++clicks; });
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(200, 300));
        QCOMPARE(clicks, 1);
        lower();
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(200, 300));
        // Still 1: with the barrier lowered, the same click is no longer counted.
        QCOMPARE(clicks, 1);
    }

    // Keys of an editable element of the page belong to it (the engine claims them through
    // Qt's shortcut override); elsewhere in the page the same chord runs its action.
    void keysOfAFocusedWebInputStayInThePage()
    {
        PageUnderTest t(url(*m_server, QStringLiteral("form/")));
        QVERIFY(t.waitForLoad());
        KeyboardShortcutsController shortcuts({}, nullptr);
        AppActionDispatcher dispatcher(shortcuts);
        AppActionDispatcherScope.install(&t.window, &dispatcher);
        int backs = 0;
        new AppActionHandlers(&t.window, {{AppAction::back, [&backs] { ++backs; }}});
        QWidget *surface = t.page->webView()->focusProxy();
        QVERIFY(surface);
        // A widget gets the keyboard focus only in an active window, and the focus has to be on
        // the web surface before the page's own focus means anything to Qt.
        t.window.activateWindow();
        surface->setFocus();
        QTRY_VERIFY(surface->hasFocus());

        // The value "alpha beta" has 10 characters, so this puts the caret at its very end.
        t.evaluate(QStringLiteral("var f = document.getElementById('field'); f.focus();"
                                  "f.setSelectionRange(10, 10); true"));
        // Focus inside the page reaches Qt with a delay. A key sent too early would be judged as
        // if no field had the focus.
        QTRY_VERIFY(AppActionDispatcher::focusIsInEditableText());
        QTest::keyClick(surface, Qt::Key_Left, Qt::ControlModifier);
        // Ctrl+Left moves the caret one word back, from 10 to the start of "beta". "alpha " takes
        // up positions 0 to 5, so 6 shows that the field received the key.
        QTRY_COMPARE(t.evaluate(QStringLiteral("document.getElementById('field').selectionStart")).toInt(),
                     6);
        QCOMPARE(backs, 0);

        t.evaluate(QStringLiteral("document.getElementById('field').blur(); true"));
        QTRY_VERIFY(!AppActionDispatcher::focusIsInEditableText());
        QTest::keyClick(surface, Qt::Key_Left, Qt::ControlModifier);
        QTRY_COMPARE(backs, 1);
    }

    // Clicked links: web addresses load inside the view (also those asking for a new window),
    // mailto goes to the application's launcher with its message fields only, no other scheme
    // reaches an application, and the engine hands nothing to the desktop itself.
    void pagesOnlyReachWebAddressesAndMail()
    {
        // With an interval of an hour, the second mail click falls inside it however slowly the
        // test runs.
        GuardedView t(ExternalLaunchThrottle(std::chrono::hours(1)));
        const QUrl home(url(*m_server, QStringLiteral("links/")));
        const QUrl events(url(*m_server, QStringLiteral("community/events/")));
        QVERIFY(t.load(home));

        // These three come before the mail on purpose: if a refused link used up the launch
        // allowed per interval, the mail after it would be held back.
        for (const QString &id :
             {QStringLiteral("file"), QStringLiteral("custom"), QStringLiteral("customWindow")})
            t.click(id);
        t.click(QStringLiteral("mail"));
        // The subject is kept while the attach field, which names a local file, is gone. The list
        // holds this one address, so none of the earlier clicks reached the launcher.
        QTRY_COMPARE(t.launched, QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.org?subject=Hi"))});
        // A second application within the interval is one too many.
        t.click(QStringLiteral("mail"));
        // A click that should do nothing gives no signal to wait for, so a fixed pause leaves room
        // for a wrong launch to appear.
        QTest::qWait(300);
        QCOMPARE(t.launched.size(), 1);
        QCOMPARE(t.controller.currentUrl(), home);

        t.click(QStringLiteral("window"));
        // The link asks for a new window, yet its address has to turn up in the same controller.
        QTRY_COMPARE_WITH_TIMEOUT(t.controller.currentUrl(), events, kLoadTimeoutMs);
        QCOMPARE(t.launched.size(), 1);
        QCOMPARE(t.desktop.opened, QList<QUrl>());
    }

    // Links inside a frame follow the same rules as those of the page.
    void frameLinksFollowThePageRules()
    {
        GuardedView t;
        const QUrl home(url(*m_server, QStringLiteral("frames/")));
        QVERIFY(t.load(home));
        const QPoint frame = t.centreOf(QStringLiteral("frame"));
        // The frame is 400 by 200, so its centre less (200, 100) is its top left corner. Its links
        // are found by position because the page's script cannot look into a data: frame, which
        // has an origin of its own. They are blocks 60 high, so y = 30 hits the first and y = 90
        // the second.
        const QPoint topLeft = frame - QPoint(200, 100);

        t.click(topLeft + QPoint(40, 30)); // the custom scheme
        QTest::qWait(500);
        QCOMPARE(t.desktop.opened, QList<QUrl>());
        // Checked before the mail click, so that a launch seen later can only come from the mail
        // link.
        QCOMPARE(t.launched, QList<QUrl>());

        t.click(topLeft + QPoint(40, 90)); // mailto
        QTRY_COMPARE(t.launched, QList<QUrl>{QUrl(QStringLiteral("mailto:frame@example.org?body=Hello"))});
        QCOMPARE(t.desktop.opened, QList<QUrl>());
        QCOMPARE(t.controller.currentUrl(), home);
    }

    // Without a click a page opens no window and reaches no application, whatever it asks.
    void scriptsAloneReachNothing_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("custom scheme") << "location.href = 'quillmere-test:script'";
        QTest::newRow("file") << "location.href = 'file:///etc/hostname'";
        QTest::newRow("mailto") << "location.href = 'mailto:help@example.org'";
        QTest::newRow("custom scheme in a frame")
            << "var f = document.createElement('iframe'); f.src = 'quillmere-test:frame';"
               " document.body.appendChild(f)";
        QTest::newRow("mailto window") << "window.open('mailto:help@example.org')";
        // Even a web address, which may load after a click, must not open or replace anything
        // without one.
        QTest::newRow("web window") << "window.open('../community/events/')";
        // Tries six addresses, n = 0 to 5, about 50 ms apart: the timer is cleared once ++n gives
        // 6. That takes some 300 ms, well within the second that the test waits.
        QTest::newRow("mail in a loop")
            << "var n = 0; var timer = setInterval(function () {"
               " location.href = 'mailto:help@example.org?n=' + n; if (++n > 5) clearInterval(timer); }, 50)";
    }

    void scriptsAloneReachNothing()
    {
        QFETCH(QString, statement);
        GuardedView t;
        const QUrl home(url(*m_server, QStringLiteral("links/")));
        QVERIFY(t.load(home));
        // The statement runs from a timer, after the injected call has returned, and so acts like
        // code of the page itself. No click has been sent to this fresh view, so the page cannot
        // claim one.
        t.controller.runJavaScript(QStringLiteral("setTimeout(function () { %1; }, 0); true").arg(statement),
                                   {});
        QTest::qWait(1000);
        QCOMPARE(t.launched, QList<QUrl>());
        QCOMPARE(t.desktop.opened, QList<QUrl>());
        QCOMPARE(t.controller.currentUrl(), home);
    }

private:
    // The pages under "/web/" come from m_pages.
    std::unique_ptr<DocumentServer> startServer(bool https, quint16 port = 0)
    {
        // With port 0 the server settles on a port itself, which callers read back from baseUrl().
        // A null result means that it could not listen, so callers check it before use.
        auto server = std::make_unique<DocumentServer>(DocumentServer::Options{m_pages.path(), https, port});
        server->setWebRoot(m_pages.path());
        if (!server->listen())
            return nullptr;
        return server;
    }
    // The page is given with its trailing slash, since relative links in the pages resolve against
    // that folder.
    static QString url(const DocumentServer &server, const QString &page)
    {
        return server.baseUrl().toString() + QStringLiteral("/web/") + page;
    }

    // Declared before m_server, so the server is gone before the folder it serves is removed.
    QTemporaryDir m_pages;
    std::unique_ptr<DocumentServer> m_server;
};

// Written out because QTEST_MAIN creates the application object itself and leaves no place for a
// call ahead of it.
int main(int argc, char *argv[])
{
    // As the application does, before the application object.
    quillmere::prepareQtWebEngine({.persistentProfile = false});
    QApplication app(argc, argv);
    TestQtWebEngineWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qt_web_engine_web_view.moc"
