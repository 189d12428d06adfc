#include "shell/my_app.h"

#include "theme/theme_notifier.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>
#include <QVBoxLayout>

namespace quillmere {

MyApp::MyApp(StartupValues values, DestinationPageBuilder pageBuilder, QWidget *parent)
    : QWidget(parent)
    , m_values(values)
    , m_theme(new ThemeNotifier(resolveBrightness(values.initialThemeMode), this))
{
    setObjectName(QStringLiteral("MyApp"));
    AppThemeScope.install(this, m_theme);
    setAutoFillBackground(true);
    applyTheme();
    connect(m_theme, &ThemeNotifier::changed, this, &MyApp::applyTheme);

    m_shell = new AppShell(std::move(pageBuilder), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
}

MyApp::~MyApp() = default;

Brightness MyApp::resolveBrightness(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return Brightness::light;
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        break;
    }
    // The desktop's own palette tells whether it is set up dark.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? Brightness::dark : Brightness::light;
}

void MyApp::applyTheme()
{
    const AppTheme &theme = m_theme->theme();
    // The palette change travels down the tree and repaints every widget, which then paints
    // from the theme it finds above itself.
    setPalette(theme.palette());
    QToolTip::setPalette(theme.palette());
}

} // namespace quillmere
