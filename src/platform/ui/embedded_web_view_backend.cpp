/*
 * Keeps one process-wide backend, empty until one is installed, and hands out copies of its
 * builders. Installing again replaces both builders, while copies handed out earlier keep calling
 * the old ones.
 */
#include "platform/ui/embedded_web_view_backend.h"

namespace quillmere {

namespace {
EmbeddedWebViewBackend &installedBackend()
{
    static EmbeddedWebViewBackend backend;
    return backend;
}
} // namespace

void installEmbeddedWebViewBackend(EmbeddedWebViewBackend backend)
{
    installedBackend() = std::move(backend);
}

bool canBuildEmbeddedWebViewController()
{
    const EmbeddedWebViewBackend &backend = installedBackend();
    return backend.controllerBuilder && backend.webViewBuilder;
}

WebViewControllerBuilder defaultWebViewControllerBuilder()
{
    return installedBackend().controllerBuilder;
}

WebViewWidgetBuilder defaultWebViewBuilder()
{
    return installedBackend().webViewBuilder;
}

} // namespace quillmere
