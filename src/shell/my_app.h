/*
 * Declares the root view and the plain values it starts from. The values seed the controllers in
 * the constructor; from then on the current settings are read from the controllers, reached from
 * outside through the accessors and from below through scopes. The accessors return references to
 * objects this view owns, so none may be kept beyond its life.
 */
#pragma once

#include "models/pdf_navigation_tab_id.h"
#include "models/pdf_page_distribution.h"
#include "models/theme_mode.h"
#include "shell/app_shell.h"
#include "shortcuts/shortcut_overrides.h"
#include "theme/app_theme.h"

#include <QWidget>

namespace quillmere {

// Pointers and references are all this header needs of these classes; code that calls into one has
// to include its header.
class AppActionDispatcher;
class KeyboardShortcutsController;
class PdfBookmarksController;
class PdfNavigationSettingsController;
class PreferenceStore;
class ResourcesMenuSettingsController;
class ThemeController;
class ThemeNotifier;
class UpdateCheckService;
class UpdateNoticeController;
class WebResourcesSettingsController;

// What start-up read, handed to the root view once and kept unchanged.
struct StartupValues
{
    // The defaults apply to whatever start-up leaves unset.
    ThemeMode initialThemeMode = ThemeMode::system;
    PdfNavigationTabId initialDefaultTab = PdfNavigationTabId::tableOfContent;
    PdfPageDistribution initialDefaultPageDistribution = PdfPageDistribution::verticalSingle;
    bool pageNumberOverlayVisible = true;
    bool darkPages = true;
    bool playVideosInFullScreen = false;
    bool showOpenLogsFolder = false;
    ShortcutOverrides shortcutOverrides{};
    // Lives for the process; absent where releases are not checked.
    UpdateCheckService *updateCheckService = nullptr;
};

// The root view: owns the controllers, publishes them to everything below through scopes
// (outermost first) and hosts the application shell.
class MyApp : public QWidget
{
    Q_OBJECT

public:
    // The store is kept by reference, the other arguments are taken by value.
    MyApp(PreferenceStore &preferences, StartupValues values, DestinationPageBuilder pageBuilder,
          ShellServices services = {}, QWidget *parent = nullptr);
    ~MyApp() override;

    ThemeNotifier &themeNotifier() const { return *m_theme; }
    ThemeController &themeController() const { return *m_themeController; }
    PdfNavigationSettingsController &pdfNavigationSettings() const { return *m_pdfNavigationSettings; }
    WebResourcesSettingsController &webResourcesSettings() const { return *m_webResourcesSettings; }
    ResourcesMenuSettingsController &resourcesMenuSettings() const { return *m_resourcesMenuSettings; }
    PdfBookmarksController &pdfBookmarks() const { return *m_pdfBookmarks; }
    KeyboardShortcutsController &keyboardShortcuts() const { return *m_keyboardShortcuts; }
    UpdateNoticeController &updateNotice() const { return *m_updateNotice; }
    AppActionDispatcher &actionDispatcher() const { return *m_actionDispatcher; }
    AppShell &shell() const { return *m_shell; }
    // The values as they were at start: a theme mode chosen later shows in
    // themeController().mode(), not here.
    const StartupValues &startupValues() const { return m_values; }

    // Light or dark for a mode; "system" follows the desktop's palette.
    static Brightness resolveBrightness(ThemeMode mode);

protected:
    // Installed on the application object, so it runs for events of other objects too and passes
    // them on to the base class.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    // The order of these members is the order of their initialisation: m_keyboardShortcuts must
    // stay above m_actionDispatcher, which is constructed from it.
    StartupValues m_values;
    PreferenceStore &m_preferences;
    ThemeController *m_themeController;
    PdfNavigationSettingsController *m_pdfNavigationSettings;
    WebResourcesSettingsController *m_webResourcesSettings;
    ResourcesMenuSettingsController *m_resourcesMenuSettings;
    PdfBookmarksController *m_pdfBookmarks;
    KeyboardShortcutsController *m_keyboardShortcuts;
    UpdateNoticeController *m_updateNotice;
    AppActionDispatcher *m_actionDispatcher;
    ThemeNotifier *m_theme;
    // Assigned in the constructor's body, after the scopes are installed; code that runs earlier
    // in construction must not use it.
    AppShell *m_shell;
};

} // namespace quillmere
