#include "resources_hub_shots.h"

#include "document_server.h"
#include "models/pdf_document_config.h"
#include "navigation/navigation_history_controller.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/destination_pages.h"
#include "pages/resources_hub_page.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "shell/my_app.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace quillmere {

namespace {

void waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    for (int waited = 0; waited < timeoutMs && !condition(); waited += 20)
        QTest::qWait(20);
}

void save(QWidget &widget, const QDir &dir, const QString &name)
{
    QTest::qWait(300); // let rendered page images arrive
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (widget.grab().save(path))
        std::printf("%s\n", qPrintable(path));
}

} // namespace

void saveResourcesHubShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                           const QString &sampleDocuments)
{
    devserver::DocumentServer server({sampleDocuments, false, 0});
    if (!server.listen()) {
        std::fprintf(stderr, "document server: %s\n", qPrintable(server.errorString()));
        return;
    }
    QTemporaryDir support;
    auto store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
    PdfDownloadServiceOptions options;
    options.supportDirectoryProvider = [&support] { return support.path(); };
    options.logLine = [](const QString &) {};
    PdfDownloadService handbook(*store, PdfDocumentConfig::make(PdfDocumentType::handbook, server.baseUrl()),
                                options);
    // The user's manual stays on the server: its entry shows the download page.
    PdfDownloadService manual(*store, PdfDocumentConfig::make(PdfDocumentType::userManual, QUrl()), options);
    QCoro::waitFor(handbook.initialize());
    QCoro::waitFor(manual.initialize());
    QCoro::waitFor(handbook.refreshInBackground());

    MyApp root(
        *store, StartupValues{mode},
        [](RootDestination index, RootDestination active, const WebViewPageGenerations &generations,
           const WebViewNavigationStateCallback &onState) {
            return buildPageForDestination(index, active, generations, onState);
        },
        ShellServices{&handbook, &manual});
    root.resize(1280, 800);
    root.show();
    root.shell().history().navigateTo(NavigationLocation::handbook);
    PdfViewerController &controller =
        SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook).controller();
    waitUntil([&] { return controller.isReady(); });
    ResourcesHubPage *hub = root.shell().resourcesHub();
    if (!hub->isSecondaryMenuExpanded())
        hub->toggleSecondaryMenuExpanded();
    QTest::qWait(250);
    save(root, dir, QStringLiteral("resources-handbook-extended-") + suffix);
    hub->toggleSecondaryMenuExpanded();
    QTest::qWait(250);
    save(root, dir, QStringLiteral("resources-handbook-collapsed-") + suffix);
    hub->toggleSecondaryMenuExpanded();

    // The other two page distributions of the same document.
    PdfNavigationSessionState &state = PdfNavigationSessionState::of(PdfDocumentType::handbook);
    for (PdfPageDistribution distribution :
         {PdfPageDistribution::verticalDouble, PdfPageDistribution::horizontalSingle}) {
        state.rememberPageDistribution(distribution);
        QTest::qWait(200);
        save(root, dir,
             QStringLiteral("resources-handbook-%1-%2").arg(pdfPageDistributionName(distribution), suffix));
    }
    state.rememberPageDistribution(PdfPageDistribution::verticalSingle);

    root.shell().history().navigateTo(NavigationLocation::userManual);
    save(root, dir, QStringLiteral("resources-manual-unavailable-") + suffix);
    root.shell().history().navigateTo(NavigationLocation::torvane);
    save(root, dir, QStringLiteral("resources-web-") + suffix);
}

} // namespace quillmere
