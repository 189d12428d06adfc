#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace quillmere {

class WebViewController;

// The engine's own zoom of a web page (Chromium's page zoom through Qt WebEngine).
class PlatformWebViewZoomController
{
public:
    static PlatformWebViewZoomController &instance();

    // Asks for `zoom` (the page shows at `current` now); the zoom actually applied, or nothing
    // where the web view has no zoom of its own (or is gone).
    QCoro::Task<std::optional<double>> setZoom(QPointer<WebViewController> webView, double zoom,
                                               double current);
};

} // namespace quillmere
