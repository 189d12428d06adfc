#pragma once

// The application as start-up builds it, for tests of the whole window: the real root view
// with its controllers and the real destination pages, in a main window, over a preference
// file of the test's own.

#include "pages/destination_pages.h"
#include "platform/core/preference_store.h"
#include "shell/main_window.h"
#include "shell/my_app.h"

#include <QSize>
#include <QTemporaryDir>

#include <memory>

namespace quillmere::test {

// The destination pages exactly as the application builds them.
inline DestinationPageBuilder applicationPageBuilder()
{
    return [](RootDestination index, RootDestination active, const WebViewPageGenerations &generations,
              const WebViewNavigationStateCallback &onState) {
        return buildPageForDestination(index, active, generations, onState);
    };
}

// The root view over `store` as the content of `window`, which is resized and shown.
inline MyApp *showRootView(MainWindow &window, PreferenceStore &store,
                           StartupValues values = StartupValues{ThemeMode::light},
                           QSize size = QSize(1280, 800))
{
    auto *root = new MyApp(store, std::move(values), applicationPageBuilder());
    window.setContent(root);
    window.resize(size);
    window.show();
    return root;
}

// The application in a main window over a preference file in a temporary directory.
struct AppWindow
{
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(dir.filePath(QStringLiteral("p.json")));
    MainWindow window;
    MyApp *root;

    explicit AppWindow(StartupValues values = StartupValues{ThemeMode::light}, QSize size = QSize(1280, 800))
        : root(showRootView(window, *store, std::move(values), size))
    {}
};

} // namespace quillmere::test
