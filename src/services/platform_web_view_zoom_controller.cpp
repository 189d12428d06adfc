/*
 * Applies a page zoom through the web view and reports the factor read back from it afterwards.
 */
#include "services/platform_web_view_zoom_controller.h"

#include "platform/core/web_view_controller.h"

namespace quillmere {

PlatformWebViewZoomController &PlatformWebViewZoomController::instance()
{
    static PlatformWebViewZoomController controller;
    return controller;
}

QCoro::Task<std::optional<double>> PlatformWebViewZoomController::setZoom(QPointer<WebViewController> webView,
                                                                          double zoom, double current)
{
    if (!webView || !webView->zoomFactor())
        co_return std::nullopt;
    // Skipped only when both values already match: zoom 1.25 with `current` 1.25 but an engine
    // factor of 1.0 still sets it.
    if (zoom != current || *webView->zoomFactor() != zoom)
        webView->setZoomFactor(zoom);
    co_return webView->zoomFactor();
}

} // namespace quillmere
