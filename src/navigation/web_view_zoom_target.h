#pragma once

#include "navigation/zoom_target.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace quillmere {

class PlatformWebViewZoomController;
class WebViewController;
class WebViewNavigationController;

// The zoom steps of a web page: 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0. The next one up
// (the first above current + 0.005) or down (the last below current - 0.005); nothing past
// the ends. Within 0.005 of a step counts as on it.
std::optional<double> steppedWebZoom(bool zoomIn, double current);

// The zoom of an embedded web page: 100 % to 300 %, no fits, ready while a page is loaded.
// The engine forgets a page's zoom when it goes to another site, so the chosen zoom is given
// again to each page that loads with another one.
class WebViewZoomTarget : public ZoomTarget
{
    Q_OBJECT

public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 3.0;
    // After a page has loaded, the engine may still put its remembered zoom for the site in
    // place; the chosen zoom is given again this much later.
    static constexpr int kReapplyMs = 250;

    WebViewZoomTarget(WebViewController *webView, WebViewNavigationController *navigation,
                      PlatformWebViewZoomController &platform, QObject *parent = nullptr);
    ~WebViewZoomTarget() override;

    bool isReady() const override;
    double zoom() const override { return m_zoom; }
    double minZoom() const override { return kMinZoom; }
    double maxZoom() const override { return kMaxZoom; }
    QList<ZoomFit> fits() override { return {}; }
    QCoro::Task<> setZoom(double zoom) override;

    // The zoom waiting to be given again to a page that loaded with another one.
    std::optional<double> pendingZoom() const { return m_pending; }
    void dispose();

private:
    void followNavigation();
    void reapply();
    void notify();

    QPointer<WebViewController> m_webView;
    QPointer<WebViewNavigationController> m_navigation;
    PlatformWebViewZoomController &m_platform;
    double m_zoom = 1.0;
    bool m_wasLoaded = false;
    std::optional<double> m_pending;
    QTimer m_pendingTimer;
    bool m_disposed = false;
};

} // namespace quillmere
