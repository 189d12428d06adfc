#pragma once

#include "platform/core/external_launch_throttle.h"
#include "platform/core/web_view_controller.h"
#include "platform/ui/external_url_launcher.h"

#include <QPointer>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace quillmere {

// The controller of one embedded web view over a QWebEnginePage.
class QtWebEngineWebViewController : public WebViewController
{
    Q_OBJECT

public:
    // Links to mailto addresses go to `launcher`, at most as often as `throttle` lets them;
    // pages never reach other applications.
    QtWebEngineWebViewController(QWebEngineProfile *profile, QObject *parent = nullptr,
                                 ExternalUrlLauncher launcher = &openUrlInExternalApplication,
                                 ExternalLaunchThrottle throttle = ExternalLaunchThrottle());
    ~QtWebEngineWebViewController() override;

    QWebEnginePage *page() const { return m_page; }

    void loadUrl(const QUrl &url) override;
    QUrl currentUrl() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void goBack() override;
    void goForward() override;
    void runJavaScript(const QString &statement, ScriptCallback callback) override;
    void runNavigationScript(const QString &statement, ScriptCallback callback) override;
    std::optional<double> zoomFactor() const override;
    void setZoomFactor(double factor) override;
    QCoro::Task<std::optional<NativeMediaState>> pauseMediaNatively() override;
    void resumeMediaNatively() override;

    // The script world of the application's navigation script (QWebEngineScript::ApplicationWorld).
    static constexpr quint32 kNavigationWorld = 1;

    // A readable description of a Chromium network error ("net::ERR_NAME_NOT_RESOLVED").
    static QString describeError(const QString &errorString);

    // The window that shows the page while a video fills the screen, if one does.
    QWebEngineView *fullScreenWindow() const { return m_fullScreen; }

private:
    QWebEnginePage *m_page;
    QPointer<QWebEngineView> m_fullScreen;
};

} // namespace quillmere
