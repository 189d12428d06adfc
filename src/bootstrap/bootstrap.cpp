#include "bootstrap/bootstrap.h"
#include "bootstrap/startup_trace.h"

#include "constants/app_config.h"
#include "constants/download_base_url.h"
#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/pdf_navigation_settings_controller.h"
#include "controllers/resources_menu_settings_controller.h"
#include "controllers/theme_controller.h"
#include "controllers/web_resources_settings_controller.h"
#include "foundation/async.h"
#include "foundation/build_info.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/destination_pages.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_backend.h"
#include "platform/core/private_files.h"
#include "platform/core/web_view_full_screen.h"
#include "platform/ui/desktop_file_manager.h"
#include "platform/ui/desktop_mailto_launcher.h"
#include "platform/ui/screen_display_bounds_provider.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/web_engine_module.h"
#include "platform/ui/widget_window_adapter.h"
#include "services/app_log_service.h"
#include "services/pdf_download_service.h"
#include "services/support_email_service.h"
#include "shell/main_window.h"
#include "theme/app_style.h"
#include "theme/app_theme.h"
#include "views/first_paint.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <stdexcept>

namespace quillmere {

namespace {

// The longest the window stays unpainted while start-up builds its content (a large cached
// document is still being checked, say).
constexpr int kFirstPaintHoldMs = 300;

// The process-wide slot of the exit hook, so that a second start-up replaces the first one's.
QMetaObject::Connection &supportArchiveExitListener()
{
    static QMetaObject::Connection listener;
    return listener;
}

// A closing window does not wait for this: the archive goes, then every log entry reaches the
// disk, in the background.
QCoro::Task<> deleteSupportArchiveAndCloseLog()
{
    co_await SupportEmailService::instance().deleteLogsArchive();
    co_await AppLogService::instance().flushAndClose();
}

// One keeper per document, made before any document opens; the pending saves run when the
// window closes, which every way of quitting goes through.
void keepReadingPlaces(AppRuntime &runtime, PreferenceStore &preferences, MyApp *root)
{
    const QPointer<MyApp> settingsOwner(root);
    const auto reopenEnabled = [settingsOwner] {
        return settingsOwner && settingsOwner->pdfNavigationSettings().reopenWhereLeftOff();
    };
    for (PdfDocumentType type : kPdfDocumentTypes) {
        auto keeper = std::make_unique<PdfReadingPlaceKeeper>(
            type, SharedPdfViewerControllerHolder::forType(type), preferences, reopenEnabled);
        PdfReadingPlaceKeeper *place = keeper.get();
        QObject::connect(runtime.window.get(), &MainWindow::closeRequested, place, [place] {
            startDetached(place->flushPendingSave(), QStringLiteral("while saving the reading place"));
        });
        runtime.readingPlaces.push_back(std::move(keeper));
    }
}

} // namespace

void identifyApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    // No organisation: the per-user data lives in ".../share/Quillmere".
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationVersion(QString::fromLatin1(buildinfo::kVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmere"));
}

QString singleInstanceServiceName()
{
    const QString usual = QDir::homePath() + QStringLiteral("/.local/share/Quillmere");
    return SingleInstance::serviceNameFor(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                          usual);
}

void handleActivation(AppRuntime &runtime, const QStringList &arguments)
{
    const CommandLine commandLine = parseCommandLine(arguments);
    if (MainWindow *window = runtime.window.get()) {
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
    if (commandLine.action != CommandLine::Action::run)
        return;
    if (runtime.root)
        runtime.launchApplier->apply(runtime.root->shell(), commandLine.options);
    else
        runtime.launchOptions = commandLine.options; // start-up applies it
}

void initializeToolkit(QApplication &app)
{
    identifyApplication();
    if (!loadApplicationFonts())
        qWarning("Some bundled fonts could not be loaded; falling back to system fonts.");
    QFont base(textFontFamily());
    base.setPixelSize(14);
    QApplication::setFont(base);
    installAppStyle(app);
}

void restrictDataFolderToOwner(const QString &dataFolder)
{
    // Only the folders and files this application makes, each on its own: nothing is walked.
    const QDir root(dataFolder);
    const QDir logs(root.filePath(QLatin1String(AppLogService::kLogsDirectoryName)));
    for (const QString &path :
         {root.path(), logs.path(), root.filePath(QLatin1String(PdfDownloadService::kCacheFolderName)),
          root.filePath(QLatin1String(PreferenceStore::kFileName)),
          logs.filePath(QLatin1String(AppLogService::kCurrentFileName)),
          logs.filePath(QLatin1String(AppLogService::kPreviousFileName))})
        privatefiles::restrictToOwner(path);
}

PreferenceStore &openPreferences(AppRuntime &runtime)
{
    if (!runtime.preferences)
        runtime.preferences = PreferenceStore::open(PreferenceStore::defaultFilePath());
    return *runtime.preferences;
}

StartupValues readStartupValues(const PreferenceStore &store)
{
    StartupValues values;
    values.initialThemeMode = ThemeController::readInitialMode(store);
    values.initialDefaultTab = PdfNavigationSettingsController::readInitialDefaultTab(store);
    values.initialDefaultPageDistribution =
        PdfNavigationSettingsController::readInitialDefaultPageDistribution(store);
    values.pageNumberOverlayVisible =
        PdfNavigationSettingsController::readInitialPageNumberOverlayVisible(store);
    values.darkPages = PdfNavigationSettingsController::readInitialDarkPages(store);
    PdfNavigationSessionState::seed(values.initialDefaultPageDistribution, values.initialDefaultTab);
    values.playVideosInFullScreen = WebResourcesSettingsController::readInitialPlayVideosInFullScreen(store);
    // Web views follow the value read now for the whole run.
    setWebViewFullScreenAllowed(values.playVideosInFullScreen);
    values.showOpenLogsFolder = ResourcesMenuSettingsController::readInitialShowOpenLogsFolder(store);
    values.shortcutOverrides = KeyboardShortcutsController::readInitialOverrides(store);
    return values;
}

QCoro::Task<> configureDesktopWindow(AppRuntime &runtime)
{
    runtime.window = std::make_unique<MainWindow>();
    MainWindow &window = *runtime.window;
    // The store opens this early so the saved bounds apply before the window is first shown.
    runtime.windowState = std::make_unique<WindowStateService>(
        openPreferences(runtime), std::make_unique<WidgetWindowAdapter>(&window),
        std::make_unique<ScreenDisplayBoundsProvider>(), WindowStateService::kDefaultSaveDelay);
    WindowStateService *windowState = runtime.windowState.get();

    window.setMinimumSize(MainWindow::kMinimumSize);
    keepActivationAcrossNativeWindowRecreation(&window);
    windowState->restoreAndApply();
    // The root view is usually ready within a few frames: the window's first picture is then
    // the home page, not an empty window followed by the page.
    window.holdPaintingUntilContent(kFirstPaintHoldMs);
    window.show();
    window.raise();
    window.activateWindow();

    QObject::connect(&window, &MainWindow::boundsChanged, windowState, &WindowStateService::scheduleSave);
    // Closing does not wait: every value is in the store before the close completes, and the
    // store finishes its writes before the process ends.
    QObject::connect(&window, &MainWindow::closeRequested, windowState, [windowState] {
        startDetached(windowState->flushPendingSave(), QStringLiteral("while saving the window bounds"));
        // The close itself is not held back; the support archive is deleted and the log finishes
        // its writes in the background.
        startDetached(deleteSupportArchiveAndCloseLog(), QStringLiteral("while closing the log"));
    });
    co_return;
}

QCoro::Task<> refreshDocuments(PdfDownloadService &handbook, PdfDownloadService &userManual)
{
    try {
        // Both start before either is awaited.
        QCoro::Task<> first = handbook.refreshInBackground();
        QCoro::Task<> second = userManual.refreshInBackground();
        co_await first;
        co_await second;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[PdfDownload] PdfDownload error: ") +
                                  describeException(std::current_exception());
    }
}

void disposeSupportArchiveExitListener()
{
    QObject::disconnect(supportArchiveExitListener());
    supportArchiveExitListener() = {};
}

void registerSupportArchiveExitListener(SupportEmailService &service)
{
    disposeSupportArchiveExitListener();
    // The deletion finishes before it returns, so the process ends without the archive.
    supportArchiveExitListener() = QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [&service] {
        startDetached(service.deleteLogsArchive(), QStringLiteral("while deleting the support logs archive"));
    });
}

QCoro::Task<> bootstrapApplication(QApplication &app, AppRuntime &runtime)
{
    // The log's hooks come first: what start-up reports before the log is initialised (a
    // preference file set aside, a cache check) is kept and written first once it is (step 8).
    AppLogService &appLog = AppLogService::instance();
    appLog.installGlobalHandlers();

    // Installs made before the data folder was kept private are closed before anything is read.
    restrictDataFolderToOwner(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    startupTraceMark("step-1");
    // The download services of the two documents (6) are made now, and their cached documents'
    // check (7) starts: it hashes on other threads while the toolkit and the window are set up,
    // and is awaited where the order puts it.
    PreferenceStore &preferences = openPreferences(runtime);
    runtime.handbookDownloads = std::make_unique<PdfDownloadService>(preferences);
    runtime.userManualDownloads =
        std::make_unique<PdfDownloadService>(preferences, PdfDocumentConfig::userManual());
    QCoro::Task<> handbookChecked = runtime.handbookDownloads->initialize();
    QCoro::Task<> userManualChecked = runtime.userManualDownloads->initialize();
    // A start that opens a document loads the PDF engine meanwhile too.
    if (const std::optional<NavigationLocation> open = runtime.launchOptions.open;
        open == NavigationLocation::handbook || open == NavigationLocation::userManual)
        QThreadPool::globalInstance()->start([] { (void)pdfBackend(); });

    // 1. Toolkit bindings.
    initializeToolkit(app);

    startupTraceMark("step-2");
    // 2. The PDF engine needs no set-up before its first document.

    startupTraceMark("step-3");
    // 3. The window is shown and focused; the rest of start-up continues behind it.
    co_await configureDesktopWindow(runtime);

    startupTraceMark("step-4");
    // 4. The preference store (already open: the document services and the window's bounds
    // needed it).

    startupTraceMark("step-5");
    // 5. Every start-up setting, read once for the root view.
    const StartupValues values = readStartupValues(preferences);

    startupTraceMark("step-6");
    // 6. The download services of the two documents (made at the start, above).

    startupTraceMark("step-7");
    // 7. Their caches are validated (hashed off the UI thread, both at once, since the start)
    // before the root view is built.
    co_await handbookChecked;
    co_await userManualChecked;

    startupTraceMark("step-8");
    // 8. The application log: its file is written from here on, the entries kept since the
    // start first.
    appLog.setFileManagerRevealer(showItemInFileManager);
    co_await appLog.initialize();

    startupTraceMark("step-9");
    // 9. Support archives that earlier runs left behind go, without holding up start-up.
    SupportEmailService &support = SupportEmailService::instance();
    support.setMailtoLauncher(openMailtoAddress);
    startDetached(support.deleteStaleLogsArchives(), QStringLiteral("while deleting stale support archives"));

    startupTraceMark("step-10");
    // 10. Leaving the application deletes this run's archive.
    registerSupportArchiveExitListener(support);

    startupTraceMark("step-11");
    // 11. The update check of this desktop release, against the download server's release feed.
    UpdateCheckServiceOptions updateOptions;
    updateOptions.productWebsite = QString::fromLatin1(config::kProductWebsiteUrl);
    runtime.updateCheck =
        std::make_unique<UpdateCheckService>(preferences, releaseFeedUrl(), std::move(updateOptions));
    StartupValues rootValues = values;
    rootValues.updateCheckService = runtime.updateCheck.get();

    startupTraceMark("step-12");
    // 12. The root view.
    auto *root = new MyApp(
        preferences, rootValues,
        [](RootDestination index, RootDestination active, const WebViewPageGenerations &generations,
           const WebViewNavigationStateCallback &onWebViewState) {
            return buildPageForDestination(index, active, generations, onWebViewState);
        },
        ShellServices{runtime.handbookDownloads.get(), runtime.userManualDownloads.get()});
    root->shell().setWindowStateService(runtime.windowState.get());
    keepReadingPlaces(runtime, preferences, root);
    runtime.root = root;
    runtime.window->setContent(root);
    runtime.launchApplier->apply(root->shell(), runtime.launchOptions);

    startupTraceMark("step-13");
    // 13. Both documents refresh in the background, together, from the first frame on.
    runAfterFirstPaint(root, [&runtime] {
        startDetached(refreshDocuments(*runtime.handbookDownloads, *runtime.userManualDownloads),
                      QStringLiteral("while refreshing the documents"));
    });
}

} // namespace quillmere
