#include "bootstrap/bootstrap.h"

#include "foundation/build_info.h"
#include "pages/destination_pages.h"
#include "shell/main_window.h"
#include "theme/app_style.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <stdexcept>

namespace quillmere {

void initializeToolkit(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QString::fromLatin1(buildinfo::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("quillmere"));
    if (!loadApplicationFonts())
        qWarning("Some bundled fonts could not be loaded; falling back to system fonts.");
    QFont base(textFontFamily());
    base.setPixelSize(14);
    QApplication::setFont(base);
    installAppStyle(app);
}

QCoro::Task<> configureDesktopWindow(AppRuntime &runtime)
{
    runtime.window = std::make_unique<MainWindow>();
    MainWindow &window = *runtime.window;
    window.setMinimumSize(MainWindow::kMinimumSize);
    window.show();
    window.raise();
    window.activateWindow();
    co_return;
}

QCoro::Task<> bootstrapApplication(QApplication &app, AppRuntime &runtime)
{
    // 1. Toolkit bindings.
    initializeToolkit(app);

    // 2. The PDF engine needs no set-up before its first document.

    // 3. The window is shown and focused; the rest of start-up continues behind it.
    co_await configureDesktopWindow(runtime);

    // 4-5. Settings read once for the root view.
    StartupValues values;

    // 12. The root view.
    auto *root = new MyApp(values, [](int index, int active, const QHash<int, int> &generations,
                                      const WebViewNavigationStateCallback &onWebViewState) {
        return buildPageForDestination(index, active, generations, onWebViewState);
    });
    runtime.root = root;
    runtime.window->setContent(root);
}

} // namespace quillmere
