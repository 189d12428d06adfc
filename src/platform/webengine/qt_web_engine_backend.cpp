#include "platform/webengine/qt_web_engine_backend.h"

#include "platform/ui/web_engine_module.h"
#include "platform/webengine/qt_web_engine_web_view.h"
#include "platform/webengine/qt_web_engine_web_view_controller.h"
#include "theme/theme_notifier.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <type_traits>

#include <unistd.h>

namespace quillmere {

namespace {

QWebEngineProfile *profileFor(const QtWebEngineOptions &options)
{
    // Made on first use, after the application object; it goes with it.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = options.persistentProfile
                      ? new QWebEngineProfile(QStringLiteral("Quillmere"), QCoreApplication::instance())
                      : new QWebEngineProfile(QCoreApplication::instance());
    }
    return profile;
}

} // namespace

EmbeddedWebViewBackend qtWebEngineBackend(QtWebEngineOptions options)
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qInfo("Running as root: Qt WebEngine's sandbox is turned off.");
    }

    EmbeddedWebViewBackend backend;
    backend.controllerBuilder = [options](QObject *parent) -> WebViewController * {
        return new QtWebEngineWebViewController(profileFor(options), parent);
    };
    backend.webViewBuilder = [](WebViewController &controller, QWidget *parent) -> QWidget * {
        auto *engineController = qobject_cast<QtWebEngineWebViewController *>(&controller);
        if (!engineController)
            return nullptr;
        auto *view = new QtWebEngineWebView(parent);
        // Until the page paints, the window's surface shows instead of a white sheet.
        engineController->page()->setBackgroundColor(appTheme(parent).color(&color::ColorScheme::surface));
        view->setPage(engineController->page());
        return view;
    };
    return backend;
}

void prepareQtWebEngine(QtWebEngineOptions options)
{
    // The engine renders with the application's OpenGL context shared.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    installEmbeddedWebViewBackend(qtWebEngineBackend(options));
}

} // namespace quillmere

// The module's entry point, looked up by name when the application loads the module.
extern "C" Q_DECL_EXPORT void quillmereWebEngineBackend(quillmere::EmbeddedWebViewBackend *backend)
{
    static_assert(std::is_same_v<decltype(&quillmereWebEngineBackend), quillmere::WebEngineModuleEntry>);
    *backend = quillmere::qtWebEngineBackend();
}
