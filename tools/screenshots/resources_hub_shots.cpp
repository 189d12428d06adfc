/*
 * Takes one root view through the Resources destination and saves a picture at each stop: the open
 * handbook with its rail expanded and collapsed, then in two further page distributions, then the
 * manual's entry and a web resource. All stops share the same view, so each step starts from the
 * state the previous one left, and the order matters. Fixed waits between the steps give the rail
 * and the pages time to redraw.
 */
#include "resources_hub_shots.h"
#include "shot_support.h"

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

void save(QWidget &widget, const QDir &dir, const QString &name)
{
    saveShot(widget, dir, name, 300); // let rendered page images arrive
}

} // namespace

void saveResourcesHubShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                           const QString &sampleDocuments)
{
    CachedHandbook cache(sampleDocuments);
    if (!cache.ok)
        return;
    // Made without a parent, so it is owned here. It is declared after the cache and therefore
    // destroyed first, while the store and services it uses still exist.
    std::unique_ptr<MyApp> owner(cache.makeRoot(mode));
    MyApp &root = *owner;
    root.resize(1280, 800);
    root.show();
    root.shell().history().navigateTo(NavigationLocation::handbook);
    PdfViewerController &controller =
        SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook).controller();
    waitUntil([&] { return controller.isReady(); });
    ResourcesHubPage *hub = root.shell().resourcesHub();
    // The call flips the state, so it is made only when the rail is collapsed; the first picture
    // then has it expanded whatever the start state was.
    if (!hub->isSecondaryMenuExpanded())
        hub->toggleSecondaryMenuExpanded();
    // Together with the 300 ms in save() this leaves 550 ms for the rail to reach its new width.
    QTest::qWait(250);
    save(root, dir, QStringLiteral("resources-handbook-extended-") + suffix);
    hub->toggleSecondaryMenuExpanded();
    QTest::qWait(250);
    save(root, dir, QStringLiteral("resources-handbook-collapsed-") + suffix);
    // Expanded again, so the distribution pictures show the same rail as the first one.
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
    // Leaves the shared session state on the distribution that the loop skips, rather than on
    // horizontalSingle, its last one.
    state.rememberPageDistribution(PdfPageDistribution::verticalSingle);

    // The cache only initializes the manual's service and never refreshes it, so there is no
    // document to open here.
    root.shell().history().navigateTo(NavigationLocation::userManual);
    save(root, dir, QStringLiteral("resources-manual-unavailable-") + suffix);
    root.shell().history().navigateTo(NavigationLocation::torvane);
    save(root, dir, QStringLiteral("resources-web-") + suffix);
}

} // namespace quillmere
