#pragma once

#include "shell/main_window.h"
#include "shell/my_app.h"

#include <QCoro/QCoroTask>

#include <memory>

class QApplication;

namespace quillmere {

// What lives for the whole process once start-up has run.
struct AppRuntime
{
    std::unique_ptr<MainWindow> window;
    MyApp *root = nullptr; // owned by the window
};

// Prepares the toolkit: application identity, bundled fonts, style and tooltip timing.
void initializeToolkit(QApplication &app);

// Creates the main window, sizes it, shows it and gives it focus.
QCoro::Task<> configureDesktopWindow(AppRuntime &runtime);

// The whole start-up, in order. Failures are not caught here: they end start-up.
QCoro::Task<> bootstrapApplication(QApplication &app, AppRuntime &runtime);

} // namespace quillmere
