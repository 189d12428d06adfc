#pragma once

#include "platform/core/web_view_controller.h"

#include <QWidget>

#include <functional>

namespace quillmere {

// Creates the controller of one embedded web view, owned by `parent`; null when none can be
// made.
using WebViewControllerBuilder = std::function<WebViewController *(QObject *parent)>;
// Builds the widget that shows `controller`'s page.
using WebViewWidgetBuilder = std::function<QWidget *(WebViewController &controller, QWidget *parent)>;

// The engine behind embedded web views. The application installs one that loads the engine's
// module on first use; without one the web resources offer to open in the browser instead.
struct EmbeddedWebViewBackend
{
    WebViewControllerBuilder controllerBuilder;
    WebViewWidgetBuilder webViewBuilder;
};

void installEmbeddedWebViewBackend(EmbeddedWebViewBackend backend);

// Whether an embedded web view can be created in this process.
bool canBuildEmbeddedWebViewController();
// The installed backend's builders; empty functions without one.
WebViewControllerBuilder defaultWebViewControllerBuilder();
WebViewWidgetBuilder defaultWebViewBuilder();

} // namespace quillmere
