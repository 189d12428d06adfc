/*
 * Drives EmbeddedWebViewPage without a real browser: a fake controller plays the web view by
 * emitting load signals and answering scripts, and callbacks record the reports, opened addresses
 * and returns that the page sends out. Fixture joins these parts in a shown window, since the page
 * starts its web view when first shown. The tests go from address checks and the fallback without
 * a web view through progress, failures and navigation reports to the pausing of media when the
 * page turns inactive. Results that may come on a later turn of the event loop are awaited with
 * QTRY_, and a short qWait precedes checks that nothing more happens.
 */
#include "pages/embedded_web_view_page.h"
#include "services/platform_web_view_media_controller.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/linear_progress_indicator.h"
#include "views/material/material_button.h"
#include "views/material/snackbar.h"
#include "views/web/web_view_failure_card.h"
#include "views/web/web_view_unsupported_panel.h"

#include "fake_web_view_controller.h"
#include "widget_test_support.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace quillmere;
using quillmere::test::FakeWebViewController;
using namespace std::chrono_literals;

namespace {

const QString kAddress = QStringLiteral("https://www.thetorvane.com/community/");

// A page over a fake web view, in a window of its own (the messenger of its messages).
struct Fixture
{
    QWidget window;
    // Set when the page calls controllerBuilder, and null if it never does; it turns null again
    // when the controller is deleted.
    QPointer<FakeWebViewController> controller;
    QList<WebViewDestinationNavigationState> reports;
    QList<QUrl> opened;
    bool launcherSucceeds = true;
    int returns = 0;
    EmbeddedWebViewPage *page = nullptr;

    // The callbacks capture this, so a fixture must stay at the address it was built at; its
    // QWidget member already rules out copying.
    explicit Fixture(bool withReturn = true, bool embedded = true)
    {
        EmbeddedWebViewPage::Arguments arguments;
        arguments.destinationIndex = NavigationLocation::torvane;
        arguments.generation = 0;
        arguments.url = kAddress;
        arguments.errorTitle = QStringLiteral("The Torvane is unavailable");
        arguments.errorDescription = QStringLiteral("Quillmere couldn't load The Torvane right now.");
        arguments.isActive = true;
        arguments.title = QStringLiteral("The Torvane");
        arguments.onNavigationStateChanged = [this](const WebViewDestinationNavigationState &state) {
            reports.append(state);
        };
        arguments.availability = [embedded] { return embedded; };
        arguments.controllerBuilder = [this](QObject *parent) -> WebViewController * {
            controller = new FakeWebViewController(parent);
            return controller;
        };
        arguments.webViewBuilder = [](WebViewController &, QWidget *parent) { return new QWidget(parent); };
        // Reads launcherSucceeds at each launch, so a test can change the outcome between two
        // clicks.
        arguments.externalUrlLauncher = [this](QUrl url) -> QCoro::Task<bool> {
            opened.append(url);
            co_return launcherSucceeds;
        };
        if (withReturn)
            arguments.onReturnToDestination = [this] { ++returns; };
        page = new EmbeddedWebViewPage(std::move(arguments), &window);
        page->resize(800, 600);
        window.resize(800, 600);
        window.show();
    }
};

// Accepts null, for parts of the page that may not exist. isVisible is also false while an
// ancestor is hidden, so a true result needs a shown window.
bool isShown(const QWidget *widget)
{
    return widget && widget->isVisible();
}

} // namespace

class TestEmbeddedWebViewPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void parseWebUri_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("https") << kAddress << true;
        QTest::newRow("http with port and query") << QStringLiteral("http://127.0.0.1:8080/a?b=c") << true;
        QTest::newRow("scheme in capitals") << QStringLiteral("HTTPS://www.velloran.com/") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://files.velloran.com/a.pdf") << false;
        // A scheme alone is not enough: the three slashes leave the host empty.
        QTest::newRow("https without host") << QStringLiteral("https:///dashboard") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("no scheme") << QStringLiteral("www.velloran.com/dashboard") << false;
        QTest::newRow("about:blank") << QStringLiteral("about:blank") << false;
        QTest::newRow("not an address") << QStringLiteral("http://exa mple.com") << false;
    }

    void parseWebUri()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        const std::optional<QUrl> parsed = EmbeddedWebViewPage::parseWebUri(text);
        QCOMPARE(parsed.has_value(), accepted);
        if (accepted)
            QVERIFY(!parsed->host().isEmpty());
    }

    void withoutAnEmbeddedWebViewOffersTheBrowser()
    {
        Fixture f(true, false);
        QVERIFY(!f.page->controller());
        QVERIFY(!f.page->isLoading());
        WebViewUnsupportedPanel *panel = f.page->unsupportedPanel();
        QVERIFY(isShown(panel));
        QCOMPARE(panel->note(), QStringLiteral("Embedded web browser is currently not supported on Linux."));

        QTest::mouseClick(panel->openInBrowserButton(), Qt::LeftButton);
        QTRY_COMPARE(f.opened, QList<QUrl>{QUrl(kAddress)});
        QCOMPARE(Snackbar::current(f.page), nullptr);

        // No browser to hand the address to: a 4-second message says so.
        f.launcherSucceeds = false;
        QTest::mouseClick(panel->openInBrowserButton(), Qt::LeftButton);
        QTRY_VERIFY(Snackbar::current(f.page));
        QCOMPARE(Snackbar::current(f.page)->message(),
                 QStringLiteral("Unable to open the link on this device."));
        QCOMPARE(Snackbar::current(f.page)->duration(), 4000ms);
        QCOMPARE(Snackbar::current(f.page)->parentWidget(), &f.window);
    }

    void withoutAnInstalledBackendTheDefaultsOfferTheBrowser()
    {
        QWidget window;
        EmbeddedWebViewPage::Arguments arguments;
        arguments.destinationIndex = NavigationLocation::torvaneClassroom;
        arguments.url = kAddress;
        auto *page = new EmbeddedWebViewPage(std::move(arguments), &window);
        window.show();
        QVERIFY(isShown(page->unsupportedPanel()));
        QVERIFY(!page->controller());
    }

    void theWebViewStartsWhenThePageIsFirstShown()
    {
        QWidget window;
        EmbeddedWebViewPage::Arguments arguments;
        arguments.destinationIndex = NavigationLocation::torvaneClassroom;
        arguments.url = kAddress;
        arguments.availability = [] { return true; };
        int built = 0;
        arguments.controllerBuilder = [&built](QObject *parent) -> WebViewController * {
            ++built;
            return new FakeWebViewController(parent);
        };
        arguments.webViewBuilder = [](WebViewController &, QWidget *parent) { return new QWidget(parent); };
        auto *page = new EmbeddedWebViewPage(std::move(arguments), &window);
        // Construction alone must build nothing; show() then builds the controller before it
        // returns, with no turn of the event loop in between.
        QCOMPARE(built, 0);
        QVERIFY(!page->isLoading());
        window.show();
        QCOMPARE(built, 1);
        auto *controller = static_cast<FakeWebViewController *>(page->controller());
        QCOMPARE(controller->loadedUrls, QList<QUrl>{QUrl(kAddress)});
        QVERIFY(page->isLoading());
        // Hiding and showing again must keep the same web view: a second build would start over at
        // the configured address.
        window.hide();
        window.show();
        QCOMPARE(built, 1);
    }

    void progressBarFollowsTheLoad_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<double>("value"); // -1: indeterminate

        // The bar shows progress / 100, so 42 gives 0.42; at both ends, 0 and 100, it has no value
        // and runs as indeterminate while the load is still on.
        QTest::newRow("0") << 0 << -1.0;
        QTest::newRow("1") << 1 << 0.01;
        QTest::newRow("42") << 42 << 0.42;
        QTest::newRow("99") << 99 << 0.99;
        QTest::newRow("100") << 100 << -1.0;
    }

    void progressBarFollowsTheLoad()
    {
        QFETCH(int, progress);
        QFETCH(double, value);
        Fixture f;
        Q_EMIT f.controller->loadStarted();
        Q_EMIT f.controller->loadProgress(progress);
        QCOMPARE(f.page->progress(), progress);
        QVERIFY(f.page->isLoading());
        QVERIFY(isShown(f.page->linearProgress()));
        QVERIFY(isShown(f.page->circularProgress()));
        const std::optional<qreal> shown = f.page->linearProgress()->value();
        if (value < 0)
            QCOMPARE(shown, std::nullopt);
        else
            QCOMPARE(*shown, value);

        // Reaching 100 does not end the load: the indicators stay until loadFinished, which the
        // row for 100 checks above.
        Q_EMIT f.controller->loadFinished();
        QVERIFY(!f.page->isLoading());
        QVERIFY(!isShown(f.page->linearProgress()));
        QVERIFY(!isShown(f.page->circularProgress()));
        QVERIFY(!isShown(f.page->failureCard()));
    }

    void aFailedLoadShowsTheCardAndRetryReloads()
    {
        Fixture f;
        // The web view has moved on from kAddress, so the retry below is expected to load
        // /community/events, not the configured start address.
        f.controller->url = QUrl(QStringLiteral("https://www.thetorvane.com/community/events"));
        Q_EMIT f.controller->loadStarted();
        Q_EMIT f.controller->loadProgress(30);
        Q_EMIT f.controller->loadFailed(WebViewLoadFailure{
            QStringLiteral("The server refused the connection."), WebViewErrorType::connection,
            QStringLiteral("https://www.thetorvane.com/community/events")});
        WebViewFailureCard *card = f.page->failureCard();
        QVERIFY(isShown(card));
        QVERIFY(!f.page->isLoading());
        QVERIFY(!isShown(f.page->linearProgress()));
        QCOMPARE(card->title(), QStringLiteral("The Torvane is unavailable"));
        QCOMPARE(card->description(), QStringLiteral("The server refused the connection."));

        QTest::mouseClick(card->retryButton(), Qt::LeftButton);
        QCOMPARE(f.controller->loadedUrls.last(), f.controller->url);
        // Retry clears the failure and starts afresh: the 30 reached before the failure is gone,
        // and 0 shows as an indeterminate bar.
        QVERIFY(!f.page->failure());
        QVERIFY(!isShown(card));
        QVERIFY(f.page->isLoading());
        QCOMPARE(f.page->progress(), 0);
        QCOMPARE(f.page->linearProgress()->value(), std::nullopt);
    }

    void failedPageUriPrefersTheWebViewsAddress_data()
    {
        // "current" is what the web view reports, "failing" the address in the failure, and
        // "expected" the page's choice between these and its configured address.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("expected");

        const QString events = QStringLiteral("https://www.thetorvane.com/community/events");
        const QString redirected = QStringLiteral("https://login.thetorvane.com/");
        QTest::newRow("web view's address") << events << redirected << events;
        QTest::newRow("blank web view: failing address")
            << QStringLiteral("about:blank") << redirected << redirected;
        // Both candidates drop out, one empty and one neither http nor https, which leaves
        // kAddress.
        QTest::newRow("neither: configured") << QString() << QStringLiteral("ftp://x/") << kAddress;
    }

    void failedPageUriPrefersTheWebViewsAddress()
    {
        QFETCH(QString, current);
        QFETCH(QString, failing);
        QFETCH(QString, expected);
        Fixture f;
        f.controller->url = QUrl(current);
        Q_EMIT f.controller->loadFailed(
            WebViewLoadFailure{QStringLiteral("x"), WebViewErrorType::other, failing});
        QCOMPARE(f.page->failedPageUri(), QUrl(expected));

        QTest::mouseClick(f.page->failureCard()->openInBrowserButton(), Qt::LeftButton);
        QTRY_COMPARE(f.opened, QList<QUrl>{QUrl(expected)});
    }

    void aCertificateFailureAddsItsAdvice()
    {
        Fixture f;
        Q_EMIT f.controller->loadFailed(WebViewLoadFailure{
            QStringLiteral("The certificate is not trusted."), WebViewErrorType::failedSslHandshake, {}});
        // The advice is joined to the failure's own description with a space; the page's
        // errorDescription is not used.
        QCOMPARE(f.page->failureCard()->description(),
                 QStringLiteral(
                     "The certificate is not trusted. Check that the date and time of this device are "
                     "correct. On a public Wi-Fi network, you may need to sign in to the network first."));
        // Any other kind keeps its description as it is; an empty one falls back to the page's.
        Q_EMIT f.controller->loadFailed(WebViewLoadFailure{QString(), WebViewErrorType::hostLookup, {}});
        // This failure follows without a load in between, so it also checks that the advice from
        // the first one does not linger.
        QCOMPARE(f.page->failureCard()->description(),
                 QStringLiteral("Quillmere couldn't load The Torvane right now."));
    }

    void navigationStateReportsAreCoalescedPerFrame()
    {
        Fixture f;
        // Creation and the first showing fall in one frame: one report.
        QTRY_COMPARE(f.reports.size(), 1);
        QCOMPARE(f.reports.last().destinationIndex, NavigationLocation::torvane);
        QCOMPARE(f.reports.last().generation, 0);
        QCOMPARE(f.reports.last().controller.data(), f.controller.data());

        // Three changes with no turn of the event loop between them: the count is still 1 right
        // after, then rises to 2, and that one report carries the last values, generation 2 and
        // canGoBack true. Generation 1 is never reported.
        f.page->setGeneration(1);
        f.page->setGeneration(2);
        f.controller->setHistory(true, false);
        QCOMPARE(f.reports.size(), 1);
        QTRY_COMPARE(f.reports.size(), 2);
        // QTRY_COMPARE stops as soon as the count is 2; the extra wait would let a further,
        // uncoalesced report arrive.
        QTest::qWait(20);
        QCOMPARE(f.reports.size(), 2);
        const WebViewDestinationNavigationState state = f.reports.last();
        QCOMPARE(state.generation, 2);
        QVERIFY(state.canGoBack);
        QVERIFY(!state.canGoForward);

        (void)state.goBack();
        (void)state.goForward();
        // Both calls reach the controller: goForward does not hold back although canGoForward is
        // false here.
        QCOMPARE(f.controller->backCalls, 1);
        QCOMPARE(f.controller->forwardCalls, 1);

        // The same generation, or going inactive, reports nothing; coming back does.
        f.page->setGeneration(2);
        f.page->setActive(false);
        QTest::qWait(20);
        QCOMPARE(f.reports.size(), 2);
        f.page->setActive(true);
        QTRY_COMPARE(f.reports.size(), 3);

        // The operations outlive the web view harmlessly.
        delete f.page;
        (void)state.goBack();
        // The state was copied before the page went; its controller pointer has turned null by
        // itself, and the goBack call above had to cope with that.
        QCOMPARE(state.controller.data(), nullptr);
    }

    void mediaStillPlayingAfterLeavingOffersToGoBack_data()
    {
        QTest::addColumn<bool>("withReturn");
        QTest::newRow("with Go Back") << true;
        QTest::newRow("without a way back") << false;
    }

    void mediaStillPlayingAfterLeavingOffersToGoBack()
    {
        QFETCH(bool, withReturn);
        Fixture f(withReturn);
        f.page->setActive(false);
        // Leaving starts the pause by running a script in the web view; the fake keeps it in
        // pendingScripts until answer() is called, which lets a test act in between.
        QTRY_COMPARE(f.controller->pendingScripts.size(), 1);
        QCOMPARE(f.controller->pendingScripts.first().statement,
                 PlatformWebViewMediaController::pauseScript());
        // A count of 1 brings up the message; a count of 0 does not, as pausedMediaSaysNothing
        // checks.
        f.controller->answer(QVariantMap{{QStringLiteral("count"), 1}});

        QTRY_VERIFY(Snackbar::current(&f.window));
        Snackbar *message = Snackbar::current(&f.window);
        QCOMPARE(message->message(), QStringLiteral("Audio or video in The Torvane may still be playing."));
        QCOMPARE(message->duration(), 8000ms);
        QCOMPARE(f.controller->nativePauses, 1);
        if (!withReturn) {
            // Without onReturnToDestination the message has no action, so there is no button to
            // press and the test ends here.
            QCOMPARE(message->actionLabel(), std::nullopt);
            return;
        }
        QCOMPARE(message->actionLabel(), std::optional<QString>(QStringLiteral("Go Back")));
        QTest::mouseClick(message->actionButton(), Qt::LeftButton);
        QCOMPARE(f.returns, 1);
    }

    void pausedMediaSaysNothing()
    {
        Fixture f;
        // Set before leaving, so that the script is answered without a call to answer().
        f.controller->scriptAnswer = QVariantMap{{QStringLiteral("count"), 0}};
        f.page->setActive(false);
        // Nothing visible marks the end of this pause, so the native pause serves as the sign that
        // it got that far; the wait after it gives an unwanted message time to appear.
        QTRY_COMPARE(f.controller->nativePauses, 1);
        QTest::qWait(20);
        QCOMPARE(Snackbar::current(&f.window), nullptr);
    }

    void returningBeforeThePauseEndsSaysNothingAndResumes()
    {
        Fixture f;
        f.page->setActive(false);
        QTRY_COMPARE(f.controller->pendingScripts.size(), 1);
        // Comes back while the pause script is still unanswered. The count of 1 that follows would
        // bring up the message if the page were still inactive.
        f.page->setActive(true);
        f.controller->answer(QVariantMap{{QStringLiteral("count"), 1}});
        // The resume waits for the pause, then runs.
        QTRY_COMPARE(f.controller->nativeResumes, 1);
        QCOMPARE(f.controller->statements.last(), PlatformWebViewMediaController::resumeScript());
        // The resume script gets its answer too, so that the resume can run to its end before the
        // check for a message.
        f.controller->answer(1);
        QTest::qWait(20);
        QCOMPARE(Snackbar::current(&f.window), nullptr);
    }

    void aPageGoneBeforeThePauseEndsSaysNothing()
    {
        auto f = std::make_unique<Fixture>();
        f->page->setActive(false);
        QTRY_COMPARE(f->controller->pendingScripts.size(), 1);
        QWidget *window = &f->window;
        // Keep the window; the page and its web view go.
        delete f->page;
        // The pause script was never answered. This wait lets whatever is left of the pause run,
        // and it must neither touch the deleted page nor post a message.
        QTest::qWait(20);
        QCOMPARE(Snackbar::current(window), nullptr);
    }
};

QTEST_MAIN(TestEmbeddedWebViewPage)
#include "tst_embedded_web_view_page.moc"
