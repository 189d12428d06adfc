#include "platform/ui/web_engine_module.h"

#include "foundation/own_module.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Qt's application-wide OpenGL context that the engine's contexts share textures with. Qt makes
// it while the application object is built when asked to up front; made here instead, on the
// first web view, so that a start without one sets up no OpenGL at all.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace quillmere {

namespace {

constexpr char kModuleFileName[] = "quillmere-webengine.so";

struct LoadedModule
{
    bool attempted = false;
    EmbeddedWebViewBackend backend;
};

LoadedModule &loadedModule()
{
    static LoadedModule module;
    return module;
}

QOpenGLContext *&ownedShareContext()
{
    static QOpenGLContext *context = nullptr;
    return context;
}

void deleteShareContext()
{
    if (QOpenGLContext *&context = ownedShareContext()) {
        qt_gl_set_global_share_context(nullptr);
        delete context;
        context = nullptr;
    }
}

// Before the engine's libraries load: they check for the shared context as they initialise.
void ensureGlobalShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext;
    if (!context->create())
        qWarning("Web view: no OpenGL context could be made for the web engine.");
    ownedShareContext() = context;
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(deleteShareContext);
}

// The engine's builders, the module loaded on the first call; false when it cannot load.
const EmbeddedWebViewBackend *loadModule()
{
    LoadedModule &module = loadedModule();
    if (!module.attempted) {
        module.attempted = true;
        const QString path = webEngineModulePath();
        ensureGlobalShareContext();
        const OwnModule loaded = loadOwnModule(path, kWebEngineModuleEntry);
        if (loaded.entry)
            reinterpret_cast<WebEngineModuleEntry>(loaded.entry)(&module.backend);
        else
            qWarning().noquote() << "Web view: the web engine module could not be loaded:" << loaded.error;
    }
    const EmbeddedWebViewBackend &backend = module.backend;
    return backend.controllerBuilder && backend.webViewBuilder ? &backend : nullptr;
}

class ActivationKeeper : public QObject
{
public:
    explicit ActivationKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
        , m_winId(window->internalWinId())
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WinIdChange) {
            const WId winId = m_window->internalWinId();
            if (m_winId && !winId) {
                // The old native window is going; whether it had the keyboard decides.
                m_reactivate = QGuiApplication::applicationState() == Qt::ApplicationActive;
            } else if (!m_winId && winId && m_reactivate) {
                m_reactivate = false;
                QTimer::singleShot(0, m_window, [window = m_window] {
                    if (window && window->isVisible())
                        window->activateWindow();
                });
            }
            m_winId = winId;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    WId m_winId = 0;
    bool m_reactivate = false;
};

} // namespace

QString webEngineModulePath()
{
    if (!QUILLMERE_WEB_ENGINE_MODULE_BUILT)
        return {};
    return ownModulePath(QLatin1String(kModuleFileName));
}

bool installWebEngineModuleBackend()
{
    if (webEngineModulePath().isEmpty())
        return false;
    EmbeddedWebViewBackend backend;
    backend.controllerBuilder = [](QObject *parent) -> WebViewController * {
        const EmbeddedWebViewBackend *engine = loadModule();
        return engine ? engine->controllerBuilder(parent) : nullptr;
    };
    backend.webViewBuilder = [](WebViewController &controller, QWidget *parent) -> QWidget * {
        const EmbeddedWebViewBackend *engine = loadModule();
        return engine ? engine->webViewBuilder(controller, parent) : nullptr;
    };
    installEmbeddedWebViewBackend(std::move(backend));
    return true;
}

void keepActivationAcrossNativeWindowRecreation(QWidget *window)
{
    if (window)
        new ActivationKeeper(window);
}

} // namespace quillmere
