#include "platform/webengine/qt_web_engine_web_view_controller.h"

#include "foundation/async.h"
#include "platform/core/link_scheme_policy.h"
#include "platform/core/web_view_full_screen.h"
#include "platform/webengine/web_navigation_page_script.h"
#include "services/app_log_service.h"

#include <QAction>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace quillmere {

namespace {

WebViewErrorType errorTypeFor(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return WebViewErrorType::failedSslHandshake;
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return WebViewErrorType::hostLookup;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return WebViewErrorType::connection;
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return WebViewErrorType::http;
    default:
        return WebViewErrorType::other;
    }
}

void logLine(const QString &message)
{
    startDetached(AppLogService::instance().log(QStringLiteral("EmbeddedWebViewPage: ") + message),
                  QStringLiteral("while logging a web link"));
}

// Web addresses load inside the view, and frames also what pages are made of; a page cannot
// make the engine hand any other address to the desktop: mailto goes to our launcher, every
// other scheme is refused. The rules are those of webViewLinkDisposition, in every frame.
class GuardedWebEnginePage : public QWebEnginePage
{
public:
    GuardedWebEnginePage(QWebEngineProfile *profile, ExternalUrlLauncher launcher,
                         ExternalLaunchThrottle throttle, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_launcher(std::move(launcher))
        , m_throttle(std::move(throttle))
    {
        // Qt asks acceptNavigationRequest about an address of another application only under
        // this policy, and only after the user interacted with the page (turned off, it asks
        // nothing and mail links go dead). acceptNavigationRequest answers false for every such
        // address, so the engine itself never launches one.
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
        // Windows open only from a click; the new-window handler checks that again.
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    }

    // True when the address may load in `frame`; otherwise it has been dealt with. Only a
    // user's own click may reach another application.
    bool admit(const QUrl &url, WebViewFrame frame, bool userInitiated)
    {
        switch (webViewLinkDisposition(url, frame)) {
        case WebViewLinkDisposition::loadInView:
            return true;
        case WebViewLinkDisposition::openExternally:
            if (!userInitiated)
                logRefused(url, QStringLiteral("not opened by the user"));
            else if (!m_throttle.tryLaunch())
                logRefused(url, QStringLiteral("another application was opened less than a second ago"));
            else if (const std::optional<QUrl> address = launchableLinkAddress(url))
                startDetached(openExternally(m_launcher, *address),
                              QStringLiteral("while opening a web link"));
            return false;
        case WebViewLinkDisposition::refuse:
            logRefused(url, QStringLiteral("unsupported scheme"));
            return false;
        }
        return false;
    }

protected:
    // Addresses of other applications arrive here only after the user interacted with the
    // page (the policy above); of those, only a followed link counts as the user's.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return admit(url, isMainFrame ? WebViewFrame::main : WebViewFrame::sub,
                     type == NavigationTypeLinkClicked);
    }

private:
    static void logRefused(const QUrl &url, const QString &reason)
    {
        logLine(QStringLiteral("refused web link %1 (%2).")
                    .arg(url.toDisplayString(QUrl::RemoveUserInfo), reason));
    }

    static QCoro::Task<> openExternally(ExternalUrlLauncher launcher, QUrl url)
    {
        if (!launcher || !co_await launcher(url))
            logLine(QStringLiteral("unable to open web link %1 (no application opened it).")
                        .arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    }

    ExternalUrlLauncher m_launcher;
    ExternalLaunchThrottle m_throttle;
};

// Shows a page over the whole screen while a video of it asks to, then hands the page back
// to the view it came from. Escape leaves full screen.
class FullScreenWebWindow : public QWebEngineView
{
public:
    FullScreenWebWindow(QWebEnginePage *page, QWebEngineView *inPlace)
        : m_inPlace(inPlace)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setPage(page);
        auto *leave = new QAction(this);
        leave->setShortcut(Qt::Key_Escape);
        connect(leave, &QAction::triggered, page,
                [page] { page->triggerAction(QWebEnginePage::ExitFullScreen); });
        addAction(leave);
        showFullScreen();
    }

    ~FullScreenWebWindow() override
    {
        if (m_inPlace)
            m_inPlace->setPage(page());
    }

private:
    QPointer<QWebEngineView> m_inPlace;
};

} // namespace

QtWebEngineWebViewController::QtWebEngineWebViewController(QWebEngineProfile *profile, QObject *parent,
                                                           ExternalUrlLauncher launcher,
                                                           ExternalLaunchThrottle throttle)
    : WebViewController(parent)
    , m_page(new GuardedWebEnginePage(profile, std::move(launcher), std::move(throttle), this))
{
    // Search, paging and highlights run through the application's own script, in a world the
    // page's scripts cannot reach.
    QWebEngineScript navigation;
    navigation.setName(QStringLiteral("quillmere-navigation"));
    navigation.setSourceCode(webNavigationPageScript());
    navigation.setInjectionPoint(QWebEngineScript::DocumentCreation);
    navigation.setWorldId(kNavigationWorld);
    navigation.setRunsOnSubFrames(false);
    m_page->scripts().insert(navigation);
    // The page shows its own failure card; Chromium's error page would only sit behind it.
    m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // Videos may fill the screen only when the setting was on at launch; otherwise the page is
    // not offered full screen at all, and a request that comes anyway is refused.
    m_page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled,
                                     isWebViewFullScreenAllowed());
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        if (!isWebViewFullScreenAllowed()) {
            request.reject();
            return;
        }
        request.accept();
        if (request.toggleOn() && !m_fullScreen)
            m_fullScreen = new FullScreenWebWindow(m_page, QWebEngineView::forPage(m_page));
        else if (!request.toggleOn())
            delete m_fullScreen;
    });

    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            Q_EMIT loadStarted();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            Q_EMIT loadFinished();
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            Q_EMIT loadFailed(WebViewLoadFailure{describeError(info.errorString()),
                                                 errorTypeFor(info.errorDomain()), info.url().toString()});
            break;
        }
    });
    connect(m_page, &QWebEnginePage::loadProgress, this, &WebViewController::loadProgress);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        Q_EMIT urlChanged(url);
        Q_EMIT historyChanged();
    });
    for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward})
        connect(m_page->action(action), &QAction::enabledChanged, this, &WebViewController::historyChanged);
    // Links that ask for a new window open in this one: the application has no other. A page
    // opens none on its own.
    connect(m_page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        const QUrl url = request.requestedUrl();
        if (!request.isUserInitiated()) {
            logLine(QStringLiteral("refused web window %1 (not opened by the user).")
                        .arg(url.toDisplayString(QUrl::RemoveUserInfo)));
            return;
        }
        if (static_cast<GuardedWebEnginePage *>(m_page)->admit(url, WebViewFrame::main, true))
            m_page->load(url);
    });
}

QtWebEngineWebViewController::~QtWebEngineWebViewController()
{
    // The full-screen window has no parent; it goes before the page it shows.
    delete m_fullScreen;
}

QString QtWebEngineWebViewController::describeError(const QString &errorString)
{
    struct Known
    {
        const char *code;
        const char *text;
    };
    static const Known known[] = {
        {"ERR_INTERNET_DISCONNECTED", "This device is not connected to the internet."},
        {"ERR_NAME_NOT_RESOLVED", "The address of the server could not be found."},
        {"ERR_CONNECTION_REFUSED", "The server refused the connection."},
        {"ERR_CONNECTION_TIMED_OUT", "The server took too long to respond."},
        {"ERR_TIMED_OUT", "The server took too long to respond."},
        {"ERR_CONNECTION_RESET", "The connection was reset."},
        {"ERR_CONNECTION_CLOSED", "The server closed the connection."},
        {"ERR_ADDRESS_UNREACHABLE", "The server cannot be reached."},
        {"ERR_NETWORK_CHANGED", "The network connection changed."},
    };
    for (const Known &entry : known) {
        if (errorString.endsWith(QLatin1String(entry.code)))
            return QStringLiteral("%1 (%2)").arg(QLatin1String(entry.text), errorString);
    }
    if (errorString.contains(QLatin1String("ERR_CERT_")) || errorString.contains(QLatin1String("ERR_SSL_")))
        return QStringLiteral("The secure connection to the server could not be established (%1).")
            .arg(errorString);
    return errorString.isEmpty() ? QString()
                                 : QStringLiteral("The page could not be loaded (%1).").arg(errorString);
}

void QtWebEngineWebViewController::loadUrl(const QUrl &url)
{
    m_page->load(url);
}

QUrl QtWebEngineWebViewController::currentUrl() const
{
    return m_page->url();
}

bool QtWebEngineWebViewController::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool QtWebEngineWebViewController::canGoForward() const
{
    return m_page->history()->canGoForward();
}

void QtWebEngineWebViewController::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void QtWebEngineWebViewController::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void QtWebEngineWebViewController::runJavaScript(const QString &statement, ScriptCallback callback)
{
    m_page->runJavaScript(statement, [callback = std::move(callback)](const QVariant &value) {
        if (callback)
            callback(value);
    });
}

void QtWebEngineWebViewController::runNavigationScript(const QString &statement, ScriptCallback callback)
{
    m_page->runJavaScript(statement, kNavigationWorld,
                          [callback = std::move(callback)](const QVariant &value) {
                              if (callback)
                                  callback(value);
                          });
}

std::optional<double> QtWebEngineWebViewController::zoomFactor() const
{
    return m_page->zoomFactor();
}

void QtWebEngineWebViewController::setZoomFactor(double factor)
{
    m_page->setZoomFactor(factor);
}

QCoro::Task<std::optional<NativeMediaState>> QtWebEngineWebViewController::pauseMediaNatively()
{
    // The engine cannot pause what plays in frames of other sites, but it can silence it; it
    // cannot tell whether anything still plays, so the answer stays open.
    m_page->setAudioMuted(true);
    co_return std::nullopt;
}

void QtWebEngineWebViewController::resumeMediaNatively()
{
    m_page->setAudioMuted(false);
}

} // namespace quillmere
