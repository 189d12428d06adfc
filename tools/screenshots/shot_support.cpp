/*
 * Common ground for the picture functions: saving a widget, waiting on a condition with the event
 * loop running, and a handbook cache built from a local server in a temporary folder. The cache's
 * constructor starts the server, opens the store, creates both download services and fetches the
 * handbook; views are made from it afterwards. Callers must check `ok` first, because the views
 * dereference a store that exists only after the server has started.
 */
#include "shot_support.h"

#include "models/pdf_document_config.h"
#include "navigation/navigation_history_controller.h"
#include "pages/destination_pages.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "shell/app_shell.h"
#include "shell/main_window.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace quillmere {

void saveShot(QWidget &widget, const QDir &dir, const QString &name, int settleMs)
{
    widget.show();
    QTest::qWait(settleMs);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // Tests before each pause and counts the pauses, not real time: 3000 ms means at most 150
    // rounds of 20 ms. Nothing tells the caller that time ran out, so a result that matters must
    // be checked again.
    for (int waited = 0; waited < timeoutMs && !condition(); waited += 20)
        QTest::qWait(20);
}

CachedHandbook::CachedHandbook(const QString &sampleDocuments)
    : server({sampleDocuments, false, 0})
{
    if (!server.listen()) {
        std::fprintf(stderr, "document server: %s\n", qPrintable(server.errorString()));
        return;
    }
    // The preferences lie in the temporary folder, so a run neither reads nor changes the user's
    // own.
    store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
    PdfDownloadServiceOptions options;
    // Captures this object's address, so the cache must stay where it was constructed for as long
    // as its services are in use.
    options.supportDirectoryProvider = [this] { return support.path(); };
    options.logLine = [](const QString &) {};
    // The server's address is asked for only after listen() has succeeded.
    handbook = std::make_unique<PdfDownloadService>(
        *store, PdfDocumentConfig::make(PdfDocumentType::handbook, server.baseUrl()), options);
    // The user's manual stays on the server: its entry shows the download page.
    manual = std::make_unique<PdfDownloadService>(
        *store, PdfDocumentConfig::make(PdfDocumentType::userManual, QUrl()), options);
    // Each waitFor() runs the event loop until its task is done, so initialization is complete
    // before the refresh begins.
    QCoro::waitFor(handbook->initialize());
    QCoro::waitFor(manual->initialize());
    QCoro::waitFor(handbook->refreshInBackground());
    ok = true;
}

// Without a parent the caller owns the view. It refers to the store and services held here, so it
// must be destroyed before the cache.
MyApp *CachedHandbook::makeRoot(ThemeMode mode, QWidget *parent)
{
    return new MyApp(
        *store, StartupValues{mode},
        [](RootDestination index, RootDestination active, const WebViewPageGenerations &generations,
           const WebViewNavigationStateCallback &onState) {
            return buildPageForDestination(index, active, generations, onState);
        },
        ShellServices{handbook.get(), manual.get()}, parent);
}

MyApp *CachedHandbook::showHandbook(MainWindow &window, ThemeMode mode, QSize size)
{
    MyApp *root = makeRoot(mode);
    window.setContent(root);
    window.resize(size);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "the window did not become active\n");
    root->shell().history().navigateTo(NavigationLocation::handbook);
    const SharedPdfViewerControllerHolder &holder =
        SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook);
    // The viewer can be ready before its searcher exists, so both are awaited.
    waitUntil([&] { return holder.controller().isReady() && holder.textSearcher(); });
    return root;
}

} // namespace quillmere
