/*
 * Maps each controller to the widget that shows its page and grabs that widget's pixels for a
 * region. A controller has to be registered before a snapshot can find its view.
 */
#include "platform/ui/platform_web_view_snapshotter.h"

#include "platform/core/web_view_controller.h"

namespace quillmere {

PlatformWebViewSnapshotter &PlatformWebViewSnapshotter::instance()
{
    static PlatformWebViewSnapshotter snapshotter;
    return snapshotter;
}

void PlatformWebViewSnapshotter::registerWebView(WebViewController *controller, QWidget *webView)
{
    if (!controller)
        return;
    m_views.insert(controller, webView);
    // The key is a bare pointer, so the entry must go before a new controller can reuse the
    // address.
    QObject::connect(controller, &QObject::destroyed, [this, controller] { m_views.remove(controller); });
}

QWidget *PlatformWebViewSnapshotter::webViewFor(const WebViewController *controller) const
{
    return m_views.value(controller);
}

QCoro::Task<WebViewSnapshot> PlatformWebViewSnapshotter::snapshot(QPointer<WebViewController> controller,
                                                                  QRectF region)
{
    QWidget *webView = controller ? webViewFor(controller) : nullptr;
    if (!webView || !webView->isVisible())
        co_return WebViewSnapshot{};
    // Fractions round outwards before the clipping: a region at (10.4, 5.2) sized 20 by 10 becomes
    // (10, 5) sized 21 by 11.
    const QRect grabbed = region.toAlignedRect().intersected(webView->rect());
    if (grabbed.isEmpty())
        co_return WebViewSnapshot{};
    // The engine's surface is a texture-backed child: grabbing the view reads it back.
    co_return WebViewSnapshot{webView->grab(grabbed).toImage(), grabbed};
}

} // namespace quillmere
