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
// Readies a top-level window, before it is first shown, for the views the engine will add.
using WebViewWindowPreparer = std::function<void(QWidget *window)>;

// The engine behind embedded web views. Builds with Qt WebEngine install one at start-up;
// without one the web resources offer to open in the browser instead.
struct EmbeddedWebViewBackend
{
    WebViewControllerBuilder controllerBuilder;
    WebViewWidgetBuilder webViewBuilder;
    WebViewWindowPreparer windowPreparer;
};

void installEmbeddedWebViewBackend(EmbeddedWebViewBackend backend);
// Call before the window is first shown: a window that is to hold an engine's view must be
// made for it from the start, or the toolkit destroys and re-creates the native window the
// first time one appears (a flash, and some window managers move it).
void prepareWindowForEmbeddedWebViews(QWidget *window);

// Whether an embedded web view can be created in this process.
bool canBuildEmbeddedWebViewController();
// The installed backend's builders; empty functions without one.
WebViewControllerBuilder defaultWebViewControllerBuilder();
WebViewWidgetBuilder defaultWebViewBuilder();

} // namespace quillmere
