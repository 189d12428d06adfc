#pragma once

#include "bootstrap/launch_options_applier.h"
#include "navigation/launch_options.h"
#include "pdf/pdf_reading_place_keeper.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "services/update_check_service.h"
#include "services/window_state_service.h"
#include "shell/main_window.h"
#include "shell/my_app.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class QApplication;

namespace quillmere {

class SupportEmailService;

// What lives for the whole process once start-up has run.
struct AppRuntime
{
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<MainWindow> window;
    MyApp *root = nullptr; // owned by the window
    // Saves the window's bounds while it moves; `flushPendingSave` before quitting.
    std::unique_ptr<WindowStateService> windowState;
    // The documents' download services; they live as long as the process.
    std::unique_ptr<PdfDownloadService> handbookDownloads;
    std::unique_ptr<PdfDownloadService> userManualDownloads;
    // Asks the release feed whether a newer release exists (desktop release only).
    std::unique_ptr<UpdateCheckService> updateCheck;
    // What the command line asked for; carried out once the root view exists.
    LaunchOptions launchOptions;
    std::unique_ptr<LaunchOptionsApplier> launchApplier = std::make_unique<LaunchOptionsApplier>();
    // Where the reader is in each document; saved like the window's bounds.
    std::vector<std::unique_ptr<PdfReadingPlaceKeeper>> readingPlaces;
};

// The application's name and desktop identity, before anything reads its folders.
void identifyApplication();

// The bus name of this user's (or this data folder's) running instance.
QString singleInstanceServiceName();

// A later start handed its arguments over: the window comes forward and the options apply.
void handleActivation(AppRuntime &runtime, const QStringList &arguments);

// Prepares the toolkit: application identity, bundled fonts, style and tooltip timing.
void initializeToolkit(QApplication &app);

// Takes the group's and others' access away from the data folder, its logs and document cache
// folders, the preference file and the log files of an existing installation.
void restrictDataFolderToOwner(const QString &dataFolder);

// The process's preference store, opened on first use.
PreferenceStore &openPreferences(AppRuntime &runtime);

// Reads every start-up setting, in order, and seeds the per-document navigation state.
StartupValues readStartupValues(const PreferenceStore &store);

// Creates the main window, restores its saved bounds, shows it and gives it focus; from then
// on its moves and resizes are saved.
QCoro::Task<> configureDesktopWindow(AppRuntime &runtime);

// Refreshes both documents at once; a failure that escapes the services is logged.
QCoro::Task<> refreshDocuments(PdfDownloadService &handbook, PdfDownloadService &userManual);

// The application's exit deletes the support logs archive. Registering again replaces the hook
// registered before.
void registerSupportArchiveExitListener(SupportEmailService &service);
void disposeSupportArchiveExitListener();

// The whole start-up, in order. Failures are not caught here: they end start-up.
QCoro::Task<> bootstrapApplication(QApplication &app, AppRuntime &runtime);

} // namespace quillmere
