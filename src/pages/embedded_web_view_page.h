#pragma once

#include "navigation/web_view_destination_navigation_state.h"
#include "platform/core/web_view_controller.h"
#include "platform/ui/embedded_web_view_backend.h"
#include "platform/ui/external_url_launcher.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillmere {

class CircularProgressIndicator;
class LinearProgressIndicator;
class PlatformWebViewMediaController;
class WebViewFailureCard;
class WebViewNavigationController;
class WebViewUnsupportedPanel;
class WebViewZoomTarget;

// One of the maker's web resources inside the window: an embedded web view with its loading
// state and failure card, or, where no embedded web view exists, a panel that offers to open
// the resource in the browser. It reports its history to the shell, pauses the page's media
// when it stops being the active web page and resumes it on return.
class EmbeddedWebViewPage : public QWidget
{
    Q_OBJECT

public:
    struct Arguments
    {
        // The web resource location (100 to 105); one page per location.
        NavigationLocation destinationIndex = NavigationLocation::torvane;
        // The visit number from the shell's generation tracker.
        int generation = 0;
        QString url;
        QString errorTitle;
        QString errorDescription;
        bool isActive = false;
        WebViewNavigationStateCallback onNavigationStateChanged;
        // Empty: canBuildEmbeddedWebViewController().
        std::function<bool()> availability;
        // Empty: the installed backend's builders.
        WebViewControllerBuilder controllerBuilder;
        WebViewWidgetBuilder webViewBuilder;
        // Empty: the desktop's handler (openUrlInExternalApplication).
        ExternalUrlLauncher externalUrlLauncher;
        // The address of a page that failed its certificate check, when the failure itself
        // does not carry one. Empty: none.
        std::function<QString(const WebViewLoadFailure &failure)> sslErrorUrlResolver;
        // The resource's title, used in messages.
        QString title;
        // Brings the user back to this resource; may be empty.
        std::function<void()> onReturnToDestination;
    };

    // Appended to the description of a failed certificate check.
    static constexpr char kCertificateAdvice[] =
        "Check that the date and time of this device are correct. On a public Wi-Fi network, "
        "you may need to sign in to the network first.";

    explicit EmbeddedWebViewPage(Arguments arguments, QWidget *parent = nullptr);
    ~EmbeddedWebViewPage() override;

    NavigationLocation destinationIndex() const { return m_arguments.destinationIndex; }
    int generation() const { return m_arguments.generation; }
    bool isActive() const { return m_arguments.isActive; }
    const QString &url() const { return m_arguments.url; }

    // The Resources hub passes new arguments through these. A new generation, or becoming
    // active, reports the navigation state again; becoming inactive pauses the page's media
    // and becoming active resumes it.
    void setGeneration(int generation);
    void setActive(bool active);
    void setOnNavigationStateChanged(WebViewNavigationStateCallback callback);
    void setOnReturnToDestination(std::function<void()> callback);

    // Absent before the page was first shown and where no embedded web view could be made.
    WebViewController *controller() const { return m_controller; }
    // Search, paging and zoom of the page; made with the web view, gone with it.
    WebViewNavigationController *navigationController() const;
    WebViewZoomTarget *zoomTarget() const;
    QWidget *webView() const { return m_webView; }
    bool isLoading() const { return m_isLoading; }
    int progress() const { return m_progress; }
    const std::optional<WebViewLoadFailure> &failure() const { return m_failure; }
    bool canGoBack() const { return m_canGoBack; }
    bool canGoForward() const { return m_canGoForward; }

    // The state reported to the shell, built from the page as it is now.
    WebViewDestinationNavigationState navigationState() const;

    // The text shown on the failure card under the title.
    QString failureDescription() const;
    // The linear bar's value: progress / 100 while between 1 and 99, indeterminate otherwise.
    static std::optional<qreal> linearProgressValue(int progress);

    // The address when `text` is an http or https address with a host; nothing otherwise.
    static std::optional<QUrl> parseWebUri(const QString &text);
    // Where "Retry" and "Open in Browser" go after a failure: the web view's address, else
    // the failing address, else the configured one.
    QUrl failedPageUri() const;

    void retryLoad();
    QCoro::Task<> openExternally(QUrl url);
    QCoro::Task<> openFailedPageExternally();

    WebViewFailureCard *failureCard() const { return m_failureCard; }
    WebViewUnsupportedPanel *unsupportedPanel() const { return m_unsupportedPanel; }
    LinearProgressIndicator *linearProgress() const { return m_linearProgress; }
    CircularProgressIndicator *circularProgress() const { return m_circularProgress; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUnsupportedPanel();
    void buildWebView();
    void refresh();
    void updateHistoryState();
    void scheduleNavigationStateNotification();
    QCoro::Task<> pauseMediaOnLeaving();
    ExternalUrlLauncher externalUrlLauncher() const;

    Arguments m_arguments;
    PlatformWebViewMediaController &m_media;

    // The web view is made when the page is first shown.
    bool m_webViewRequested = false;
    QPointer<WebViewController> m_controller;
    QPointer<QWidget> m_webView;
    QPointer<WebViewNavigationController> m_navigation;
    QPointer<WebViewZoomTarget> m_zoomTarget;
    bool m_isLoading = false;
    int m_progress = 0;
    std::optional<WebViewLoadFailure> m_failure;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_notificationPending = false;
    // Advances with every activation change, so that a pause overtaken by one says nothing.
    int m_mediaCounter = 0;

    WebViewUnsupportedPanel *m_unsupportedPanel = nullptr;
    WebViewFailureCard *m_failureCard = nullptr;
    QWidget *m_loadingOverlay = nullptr;
    CircularProgressIndicator *m_circularProgress = nullptr;
    LinearProgressIndicator *m_linearProgress = nullptr;
};

} // namespace quillmere
