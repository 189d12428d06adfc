/*
 * Carries out a request to open a destination and, for the two PDF documents, to go to a page. The
 * shell navigates first; the page jump then waits until the document's controller is ready, at
 * once or through its changed signal. From there it passes through a zero-delay timer and runs as
 * a detached coroutine inside the holder's serialized navigation. One connection member serves
 * both documents, so at most one jump waits for readiness.
 */
#include "bootstrap/launch_options_applier.h"

#include "foundation/async.h"
#include "models/pdf_document_config.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "shell/app_shell.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace quillmere {

namespace {

QCoro::Task<> goToPage(SharedPdfViewerControllerHolder &holder, PdfDocumentType type, int page)
{
    // A named action: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    std::function<QCoro::Task<>()> action = [&holder, page]() -> QCoro::Task<> {
        co_await goToPageKeepingZoom(holder.controller(), page);
        holder.notifyPageSettled();
    };
    co_await holder.runSerializedNavigation(std::move(action));
    qDebug().noquote() << QStringLiteral("Launch options: page %1 of %2 is shown")
                              .arg(holder.controller().pageNumber().value_or(0))
                              .arg(PdfDocumentConfig::forType(type).pdfFileName);
}

} // namespace

LaunchOptionsApplier::LaunchOptionsApplier(QObject *parent)
    : QObject(parent)
{}

void LaunchOptionsApplier::apply(AppShell &shell, const LaunchOptions &options)
{
    // A newer request drops a jump still waiting for its document, even if it opens nothing
    // itself; a jump already on the timer still runs.
    disconnect(m_pendingPage);
    if (!options.open)
        return;
    shell.navigateFromShortcut(*options.open);
    if (!options.page)
        return;
    if (*options.open == NavigationLocation::handbook)
        goToPageWhenReady(PdfDocumentType::handbook, *options.page);
    else if (*options.open == NavigationLocation::userManual)
        goToPageWhenReady(PdfDocumentType::userManual, *options.page);
}

void LaunchOptionsApplier::goToPageWhenReady(PdfDocumentType type, int page)
{
    SharedPdfViewerControllerHolder &holder = SharedPdfViewerControllerHolder::forType(type);
    PdfViewerController &controller = holder.controller();
    holder.markPlaceRequested();
    const auto go = [&holder, &controller, type, page] {
        // After the viewer's own first fit, which would otherwise put the first page back.
        QTimer::singleShot(0, &controller, [&holder, &controller, type, page] {
            // Past the last page means the last page.
            const int target = std::clamp(page, 1, std::max(1, controller.pageCount()));
            // With 120 pages, a request for 500 becomes 120 and one for 0 becomes 1. The inner max
            // keeps the upper bound at 1 for a count of 0, since std::clamp needs ordered bounds.
            startDetached(goToPage(holder, type, target),
                          QStringLiteral("while opening the page asked for at start"));
        });
    };
    if (controller.isReady()) {
        go();
        return;
    }
    m_pendingPage = connect(&controller, &PdfViewerController::changed, this, [this, &controller, go] {
        if (!controller.isReady())
            return;
        // Later changed signals must not repeat the jump.
        disconnect(m_pendingPage);
        go();
    });
}

} // namespace quillmere
