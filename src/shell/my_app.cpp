/*
 * Builds the root widget: it makes the settings controllers from the start-up values, installs
 * them as scopes on itself, then creates the shell beneath them. Theme changes run in one
 * direction: the theme controller's mode is resolved to light or dark, handed to the theme
 * notifier, and applyTheme() turns the notifier's theme into a palette. An event filter on the
 * application feeds the same path when the desktop's palette changes. Scopes have to be in place
 * before the shell is built, and the destructor takes the shell down before the controllers.
 */
#include "shell/my_app.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/update_notice_controller.h"
#include "foundation/async.h"
#include "input/app_action_dispatcher.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_document.h"
#include "theme/theme_notifier.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/reader/pdf_bookmarks_scope.h"
#include "views/settings_scopes.h"
#include "views/update/update_notice_scope.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>
#include <QVBoxLayout>

namespace quillmere {

// Members are initialised in the order the header declares them, so m_keyboardShortcuts exists by
// the time the dispatcher dereferences it. The theme controller and the notifier start from the
// same mode and agree before any signal runs. The preference store is held by reference and must
// outlive this widget.
MyApp::MyApp(PreferenceStore &preferences, StartupValues values, DestinationPageBuilder pageBuilder,
             ShellServices services, QWidget *parent)
    : QWidget(parent)
    , m_values(values)
    , m_preferences(preferences)
    , m_themeController(new ThemeController(preferences, values.initialThemeMode, this))
    , m_pdfNavigationSettings(new PdfNavigationSettingsController(
          values.initialDefaultPageDistribution, values.initialDefaultTab, values.pageNumberOverlayVisible,
          values.darkPages, preferences, {}, {}, this))
    , m_webResourcesSettings(
          new WebResourcesSettingsController(values.playVideosInFullScreen, preferences, this))
    , m_resourcesMenuSettings(
          new ResourcesMenuSettingsController(preferences, values.showOpenLogsFolder, this))
    , m_pdfBookmarks(new PdfBookmarksController(preferences, this))
    , m_keyboardShortcuts(new KeyboardShortcutsController(values.shortcutOverrides, &preferences, this))
    , m_updateNotice(new UpdateNoticeController(values.updateCheckService, this))
    , m_actionDispatcher(new AppActionDispatcher(*m_keyboardShortcuts, this))
    , m_theme(new ThemeNotifier(resolveBrightness(values.initialThemeMode), this))
{
    setObjectName(QStringLiteral("MyApp"));
    // Scopes, outermost first.
    KeyboardShortcutsScope.install(this, m_keyboardShortcuts);
    UpdateNoticeScope.install(this, m_updateNotice);
    AppActionDispatcherScope.install(this, m_actionDispatcher);
    AppThemeScope.install(this, m_theme);
    ThemeControllerScope.install(this, m_themeController);
    PdfNavigationSettingsScope.install(this, m_pdfNavigationSettings);
    WebResourcesSettingsScope.install(this, m_webResourcesSettings);
    ResourcesMenuSettingsScope.install(this, m_resourcesMenuSettings);
    PdfBookmarksScope.install(this, m_pdfBookmarks);

    // A new version of a document may be shorter: its bookmarks follow it once it has loaded.
    for (PdfDocumentType type : kPdfDocumentTypes) {
        SharedPdfViewerControllerHolder *holder = &SharedPdfViewerControllerHolder::forType(type);
        PdfBookmarks *bookmarks = &m_pdfBookmarks->bookmarks(type);
        // The bookmarks object is the connection's context, so the connection ends with it. A
        // null, unready or empty document is passed over, which keeps the bookmarks from being
        // fitted to zero pages.
        connect(holder, &SharedPdfViewerControllerHolder::documentRefChanged, bookmarks, [holder, bookmarks] {
            const std::shared_ptr<PdfDocument> document = holder->documentRef();
            if (document && document->isReady() && document->pageCount() > 0)
                startDetached(bookmarks->fitToPageCount(document->pageCount()),
                              QStringLiteral("while fitting the bookmarks to the document"));
        });
    }

    // A plain child widget does not paint its palette's background without this.
    setAutoFillBackground(true);
    // The first palette is set by hand, since the connection below covers later changes.
    applyTheme();
    connect(m_theme, &ThemeNotifier::changed, this, &MyApp::applyTheme);
    connect(m_themeController, &ThemeController::changed, this,
            [this] { m_theme->setBrightness(resolveBrightness(m_themeController->mode())); });
    // While following the desktop, a later change of its appearance applies at once.
    qApp->installEventFilter(this);

    // Made last, as a child of this widget, so that lookups during its construction already find
    // the scopes.
    m_shell = new AppShell(std::move(pageBuilder), services, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
}

MyApp::~MyApp()
{
    // The shell goes first, then the controllers in the order they were made.
    delete m_shell;
    m_shell = nullptr;
    // The dispatcher was built on the keyboard shortcuts, so it goes before them. m_theme is not
    // deleted here: as a child it stays until the base destructor removes the remaining children.
    delete m_actionDispatcher;
    delete m_themeController;
    delete m_pdfNavigationSettings;
    delete m_webResourcesSettings;
    delete m_resourcesMenuSettings;
    delete m_pdfBookmarks;
    delete m_keyboardShortcuts;
    delete m_updateNotice;
}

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
    // Lightness runs from 0 to 1: a window colour of #202020 gives about 0.13 and means dark,
    // #f0f0f0 gives about 0.94 and means light. Exactly 0.5 counts as light.
    return window.lightnessF() < 0.5 ? Brightness::dark : Brightness::light;
}

bool MyApp::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees the events of all its objects, hence the check of the
    // receiver. With a fixed light or dark mode the desktop's change is ignored.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange &&
        m_themeController->mode() == ThemeMode::system)
        m_theme->setBrightness(resolveBrightness(ThemeMode::system));
    return QWidget::eventFilter(watched, event);
}

void MyApp::applyTheme()
{
    // The palette is set on this widget and not on the application, whose palette
    // resolveBrightness() reads as the desktop's. Tooltips are windows of their own and do not
    // inherit from this widget, so they get it separately.
    const AppTheme &theme = m_theme->theme();
    // The palette change travels down the tree and repaints every widget, which then paints
    // from the theme it finds above itself.
    setPalette(theme.palette());
    QToolTip::setPalette(theme.palette());
}

} // namespace quillmere
