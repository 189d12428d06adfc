#pragma once

#include "models/theme_mode.h"
#include "shell/app_shell.h"
#include "theme/app_theme.h"

#include <QWidget>

namespace quillmere {

class ThemeNotifier;

// What start-up read, handed to the root view once and kept unchanged.
struct StartupValues
{
    ThemeMode initialThemeMode = ThemeMode::system;
};

// The root view: owns the controllers, publishes them to everything below through scopes
// (outermost first) and hosts the application shell.
class MyApp : public QWidget
{
    Q_OBJECT

public:
    explicit MyApp(StartupValues values, DestinationPageBuilder pageBuilder, QWidget *parent = nullptr);
    ~MyApp() override;

    ThemeNotifier &themeNotifier() const { return *m_theme; }
    AppShell &shell() const { return *m_shell; }
    const StartupValues &startupValues() const { return m_values; }

    // Light or dark for a mode; "system" follows the desktop's palette.
    static Brightness resolveBrightness(ThemeMode mode);

private:
    void applyTheme();

    StartupValues m_values;
    ThemeNotifier *m_theme;
    AppShell *m_shell;
};

} // namespace quillmere
