/*
 * Hosts one web address in an embedded web view and reports its history to the shell. The
 * constructor only settles the builders or puts up the unsupported panel; the first show event
 * makes the controller, the view and the overlays. From then on the controller's signals set the
 * loading, progress and failure fields, and refresh() carries these over to the widgets. Changes
 * of history, generation and activation meet in scheduleNavigationStateNotification(), which
 * merges them into one report per frame; activation also pauses or resumes the page's media.
 */
#include "pages/embedded_web_view_page.h"

#include "foundation/async.h"
#include "navigation/web_view_navigation_controller.h"
#include "navigation/web_view_zoom_target.h"
#include "platform/core/link_scheme_policy.h"
#include "platform/ui/platform_web_view_snapshotter.h"
#include "services/platform_web_view_media_controller.h"
#include "services/platform_web_view_zoom_controller.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/linear_progress_indicator.h"
#include "views/material/snackbar.h"
#include "views/web/web_view_failure_card.h"
#include "views/web/web_view_unsupported_panel.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace quillmere {

namespace {

const QString kUnableToOpenLink = QStringLiteral("Unable to open the link on this device.");

} // namespace

EmbeddedWebViewPage::EmbeddedWebViewPage(Arguments arguments, QWidget *parent)
    : QWidget(parent)
    , m_arguments(std::move(arguments))
    , m_media(PlatformWebViewMediaController::instance())
{
    setObjectName(QStringLiteral("EmbeddedWebViewPage"));
    // All parts go into cell 0, 0 of this grid, so they cover each other at full size; refresh()
    // sets which one is on top.
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    const bool available =
        m_arguments.availability ? m_arguments.availability() : canBuildEmbeddedWebViewController();
    if (available) {
        // Builders given by the caller win over the defaults. The defaults may be empty too, which
        // is why the builders are tested again below even when a web view is said to be available.
        if (!m_arguments.controllerBuilder)
            m_arguments.controllerBuilder = defaultWebViewControllerBuilder();
        if (!m_arguments.webViewBuilder)
            m_arguments.webViewBuilder = defaultWebViewBuilder();
    }
    if (!available || !m_arguments.controllerBuilder || !m_arguments.webViewBuilder)
        buildUnsupportedPanel();
    // The report is sent even where only the panel is shown, so that the shell learns of a page
    // without a controller.
    scheduleNavigationStateNotification();
}

void EmbeddedWebViewPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The hub keeps every page alive; a web view starts with the first showing of its page,
    // not with the application.
    if (!m_webViewRequested && !m_unsupportedPanel) {
        // Set before the builder runs and never cleared, so a builder that returns nothing is not
        // tried again at the next showing.
        m_webViewRequested = true;
        m_controller = m_arguments.controllerBuilder(this);
        if (m_controller)
            buildWebView();
        else
            buildUnsupportedPanel();
        refresh();
        scheduleNavigationStateNotification();
    }
}

EmbeddedWebViewPage::~EmbeddedWebViewPage()
{
    // The view goes before the controller whose page it shows; the tools over the page first.
    if (m_zoomTarget)
        m_zoomTarget->dispose();
    if (m_navigation)
        m_navigation->dispose();
    delete m_zoomTarget.data();
    delete m_navigation.data();
    delete m_webView;
    delete m_controller;
}

WebViewNavigationController *EmbeddedWebViewPage::navigationController() const
{
    return m_navigation;
}

WebViewZoomTarget *EmbeddedWebViewPage::zoomTarget() const
{
    return m_zoomTarget;
}

void EmbeddedWebViewPage::buildUnsupportedPanel()
{
    m_unsupportedPanel = new WebViewUnsupportedPanel(this);
    // The cast relies on the constructor having installed a QGridLayout.
    static_cast<QGridLayout *>(layout())->addWidget(m_unsupportedPanel, 0, 0);
    // The panel can be made while the page is already visible, and Qt does not show such a new
    // child at once.
    m_unsupportedPanel->show();
    connect(m_unsupportedPanel, &WebViewUnsupportedPanel::openInBrowserRequested, this, [this] {
        startDetached(openExternally(QUrl(m_arguments.url)), QStringLiteral("while opening a web resource"));
    });
}

void EmbeddedWebViewPage::buildWebView()
{
    auto *stack = static_cast<QGridLayout *>(layout());
    m_webView = m_arguments.webViewBuilder(*m_controller, this);
    // The builder may return no widget; the controller, the failure card and the indicators are
    // still set up.
    if (m_webView) {
        stack->addWidget(m_webView, 0, 0);
        PlatformWebViewSnapshotter::instance().registerWebView(m_controller, m_webView);
    }
    // Made before the zoom target, which takes it as an argument.
    m_navigation = new WebViewNavigationController(m_controller, this);
    m_zoomTarget =
        new WebViewZoomTarget(m_controller, m_navigation, PlatformWebViewZoomController::instance(), this);

    m_failureCard = new WebViewFailureCard(this);
    stack->addWidget(m_failureCard, 0, 0);
    connect(m_failureCard, &WebViewFailureCard::retryRequested, this, &EmbeddedWebViewPage::retryLoad);
    connect(m_failureCard, &WebViewFailureCard::openInBrowserRequested, this, [this] {
        startDetached(openFailedPageExternally(), QStringLiteral("while opening a web resource"));
    });

    // While loading the page stays usable: the indicators let clicks through.
    m_loadingOverlay = new QWidget(this);
    m_loadingOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *centre = new QVBoxLayout(m_loadingOverlay);
    m_circularProgress = new CircularProgressIndicator(m_loadingOverlay);
    centre->addWidget(m_circularProgress, 0, Qt::AlignCenter);
    stack->addWidget(m_loadingOverlay, 0, 0);
    m_linearProgress = new LinearProgressIndicator(this);
    stack->addWidget(m_linearProgress, 0, 0, Qt::AlignTop);

    WebViewController *controller = m_controller;
    connect(controller, &WebViewController::loadStarted, this, [this] {
        m_isLoading = true;
        m_progress = 0;
        // Any new load takes down the failure card of the one before.
        m_failure.reset();
        refresh();
    });
    connect(controller, &WebViewController::loadProgress, this, [this](int percent) {
        // Values outside the range are clamped: -5 becomes 0 and 130 becomes 100.
        m_progress = qBound(0, percent, 100);
        refresh();
    });
    // m_failure is left alone, so a finish signal that follows a failure does not hide the card.
    connect(controller, &WebViewController::loadFinished, this, [this] {
        m_isLoading = false;
        m_progress = 100;
        refresh();
    });
    connect(controller, &WebViewController::loadFailed, this, [this](const WebViewLoadFailure &failure) {
        m_isLoading = false;
        m_failure = failure;
        // Only a failed certificate check without an address is completed by the resolver. The
        // address is stored in the page's own copy of the failure, where failedPageUri() looks for
        // it.
        if (failure.errorType == WebViewErrorType::failedSslHandshake && failure.failingUrl.isEmpty() &&
            m_arguments.sslErrorUrlResolver) {
            m_failure->failingUrl = m_arguments.sslErrorUrlResolver(failure);
        }
        refresh();
    });
    connect(controller, &WebViewController::historyChanged, this, &EmbeddedWebViewPage::updateHistoryState);

    // The loading state is set by hand so that the indicators do not wait for the first signal.
    // The connections above are made before loadUrl(), so a signal sent during that call is not
    // missed.
    m_isLoading = true;
    m_progress = 0;
    controller->loadUrl(QUrl(m_arguments.url));
    // refresh(), which showEvent() calls next, hides those parts again that the current state does
    // not need.
    for (QWidget *part : {m_webView.data(), static_cast<QWidget *>(m_failureCard), m_loadingOverlay,
                          static_cast<QWidget *>(m_linearProgress)}) {
        if (part)
            part->show();
    }
}

void EmbeddedWebViewPage::refresh()
{
    // The card and the indicators are made only after a controller exists, so this test also
    // guards the pointers used below.
    if (!m_controller)
        return;
    m_failureCard->setVisible(m_failure.has_value());
    if (m_failure)
        m_failureCard->setTexts(m_arguments.errorTitle, failureDescription());
    m_loadingOverlay->setVisible(m_isLoading);
    m_linearProgress->setVisible(m_isLoading);
    m_linearProgress->setValue(linearProgressValue(m_progress));
    // The overlays lie above the web view in the order they were made.
    m_failureCard->raise();
    m_loadingOverlay->raise();
    m_linearProgress->raise();
}

void EmbeddedWebViewPage::updateHistoryState()
{
    if (!m_controller)
        return;
    const bool canGoBack = m_controller->canGoBack();
    const bool canGoForward = m_controller->canGoForward();
    // Following a link from a page that can go back but not forward often leaves both flags as
    // they were; then nothing is reported.
    if (canGoBack == m_canGoBack && canGoForward == m_canGoForward)
        return;
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
    // The shell's Back and Forward follow the page's history, so it hears of every change.
    scheduleNavigationStateNotification();
}

// The web view's own description comes first and the configured one fills in when it is empty. A
// failed certificate check with no description thus gives the configured text, a space and the
// advice.
QString EmbeddedWebViewPage::failureDescription() const
{
    if (!m_failure)
        return m_arguments.errorDescription;
    QString description =
        m_failure->description.isEmpty() ? m_arguments.errorDescription : m_failure->description;
    if (m_failure->errorType == WebViewErrorType::failedSslHandshake)
        description += QLatin1Char(' ') + QLatin1String(kCertificateAdvice);
    return description;
}

std::optional<qreal> EmbeddedWebViewPage::linearProgressValue(int progress)
{
    // 1 gives 0.01 and 99 gives 0.99, while 0 and 100 give no value.
    if (progress >= 1 && progress <= 99)
        return progress / 100.0;
    return std::nullopt;
}

std::optional<QUrl> EmbeddedWebViewPage::parseWebUri(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text, where Qt's default mode would try to correct it.
    const QUrl url(text, QUrl::StrictMode);
    if (!isWebAddress(url))
        return std::nullopt;
    return url;
}

// Each candidate has to pass parseWebUri(): if the view is on an address that is not a web one,
// the failing address is tried next.
QUrl EmbeddedWebViewPage::failedPageUri() const
{
    if (m_controller) {
        if (const auto current = parseWebUri(m_controller->currentUrl().toString()))
            return *current;
    }
    if (m_failure) {
        if (const auto failing = parseWebUri(m_failure->failingUrl))
            return *failing;
    }
    return QUrl(m_arguments.url);
}

void EmbeddedWebViewPage::retryLoad()
{
    if (!m_controller)
        return;
    // Taken before m_failure is reset, because failedPageUri() may need the failing address stored
    // in it.
    const QUrl target = failedPageUri();
    m_isLoading = true;
    m_progress = 0;
    m_failure.reset();
    refresh();
    m_controller->loadUrl(target);
}

ExternalUrlLauncher EmbeddedWebViewPage::externalUrlLauncher() const
{
    if (m_arguments.externalUrlLauncher)
        return m_arguments.externalUrlLauncher;
    return openUrlInExternalApplication;
}

// The address is taken by value because the coroutine can outlive the caller's copy. The page may
// be deleted while the launcher is awaited, so it is tested before the message is shown.
QCoro::Task<> EmbeddedWebViewPage::openExternally(QUrl url)
{
    QPointer<EmbeddedWebViewPage> self(this);
    const bool opened = co_await externalUrlLauncher()(url);
    if (!opened && self)
        Snackbar::showMessage(self, kUnableToOpenLink);
}

QCoro::Task<> EmbeddedWebViewPage::openFailedPageExternally()
{
    co_await openExternally(failedPageUri());
}

WebViewDestinationNavigationState EmbeddedWebViewPage::navigationState() const
{
    WebViewDestinationNavigationState state;
    state.destinationIndex = m_arguments.destinationIndex;
    state.generation = m_arguments.generation;
    state.canGoBack = m_canGoBack;
    state.canGoForward = m_canGoForward;
    state.controller = m_controller;
    state.navigationController = m_navigation;
    state.zoomTarget = m_zoomTarget;
    // The back and forward actions hold the controller, guarded, and not the page. The shell may
    // keep a state after the page is gone; its actions then do nothing.
    const QPointer<WebViewController> controller = m_controller;
    state.goBack = [controller]() -> QCoro::Task<> {
        if (controller)
            controller->goBack();
        co_return;
    };
    state.goForward = [controller]() -> QCoro::Task<> {
        if (controller)
            controller->goForward();
        co_return;
    };
    return state;
}

void EmbeddedWebViewPage::scheduleNavigationStateNotification()
{
    // Several reasons within one frame give one report, built when it is sent.
    if (m_notificationPending)
        return;
    m_notificationPending = true;
    runAfterFrame(this, [this] {
        // Cleared before the callback, so that a change made during the report can schedule the
        // next one.
        m_notificationPending = false;
        if (m_arguments.onNavigationStateChanged)
            m_arguments.onNavigationStateChanged(navigationState());
    });
}

void EmbeddedWebViewPage::setGeneration(int generation)
{
    if (generation == m_arguments.generation)
        return;
    m_arguments.generation = generation;
    scheduleNavigationStateNotification();
}

void EmbeddedWebViewPage::setActive(bool active)
{
    if (active == m_arguments.isActive)
        return;
    m_arguments.isActive = active;
    // Advanced before the pause below starts, so that the pause reads the number of its own
    // activation change.
    ++m_mediaCounter;
    // Only becoming active is reported; becoming inactive sends nothing from here.
    if (active)
        scheduleNavigationStateNotification();
    // A page that was not shown yet has no web view, so there is no media to pause or resume.
    if (!m_controller)
        return;
    if (active)
        startDetached(m_media.resume(m_controller), QStringLiteral("while resuming web page media"));
    else
        startDetached(pauseMediaOnLeaving(), QStringLiteral("while pausing web page media"));
}

void EmbeddedWebViewPage::setOnNavigationStateChanged(WebViewNavigationStateCallback callback)
{
    // The callback is read when a report is sent, so one that is already pending goes to the new
    // callback. Setting it sends no report by itself.
    m_arguments.onNavigationStateChanged = std::move(callback);
}

void EmbeddedWebViewPage::setOnReturnToDestination(std::function<void()> callback)
{
    m_arguments.onReturnToDestination = std::move(callback);
}

// Warns the user when media may go on playing after the page is left. Example: leaving raises the
// counter to 1 and the pause waits; coming back raises it to 2; the outcome then finds 2 instead
// of 1 and no message appears.
QCoro::Task<> EmbeddedWebViewPage::pauseMediaOnLeaving()
{
    QPointer<EmbeddedWebViewPage> self(this);
    const int counter = m_mediaCounter;
    // Messages go to the window the page is in when it is left.
    QPointer<QWidget> messenger = window();
    const WebViewMediaPauseOutcome outcome = co_await m_media.pauseAllMedia(m_controller);
    if (!self || m_mediaCounter != counter || !messenger)
        co_return;
    // Only these two outcomes leave a doubt about the sound; the others end without a message.
    if (outcome != WebViewMediaPauseOutcome::stillPlaying && outcome != WebViewMediaPauseOutcome::failed)
        co_return;
    // The message has a button only when there is a callback to run; otherwise it is text alone.
    std::optional<SnackbarAction> goBack;
    if (m_arguments.onReturnToDestination)
        goBack = SnackbarAction{QStringLiteral("Go Back"), m_arguments.onReturnToDestination};
    Snackbar::showMessage(messenger,
                          QStringLiteral("Audio or video in ") + m_arguments.title +
                              QStringLiteral(" may still be playing."),
                          std::move(goBack), Snackbar::kDurationWithAction);
}

} // namespace quillmere
