/*
 * Renders the handbook in a new main window at each of two sizes, opens the zoom popover from a
 * temporary button and saves the whole window as a PNG. The sample cache is set up once and
 * outlives both windows; if it is not ok, nothing is written. Each pass lets the popover settle,
 * clears hover and focus, grabs, then closes the route while its window still exists.
 */
#include "zoom_popover_shots.h"
#include "shot_support.h"

#include "document_server.h"
#include "models/pdf_document_config.h"
#include "navigation/navigation_history_controller.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/destination_pages.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "views/material/icon_button.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/popover/zoom_popover.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kZoomIn = 0xe8ff;

} // namespace

void saveZoomPopoverShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                          const QString &sampleDocuments)
{
    CachedHandbook cache(sampleDocuments);
    if (!cache.ok)
        return;

    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        MainWindow window;
        MyApp *root = cache.showHandbook(window, mode, size);
        PdfViewerController &controller =
            SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook).controller();

        // In place of the navigation popover's zoom buttons: one button low in the window.
        auto *zoom = new IconButton(kZoomIn, QStringLiteral("Zoom In"), root);
        // Must come before the move, which reads the button's size: 40 pixels wide in the 600
        // window gives x = 280.
        zoom->adjustSize();
        zoom->move((size.width() - zoom->width()) / 2, size.height() - zoom->height() - 24);
        zoom->show();
        zoom->raise();
        PdfNavigationPopoverRoute *route =
            openPdfZoomPopover(zoom, controller, PdfNavigationSessionState::of(PdfDocumentType::handbook));
        // Keeps the event loop running, so the transition can advance while waiting.
        QTest::qWait(PdfNavigationPopoverMetrics::kTransitionMs + 400); // and the page images
        QTest::mouseMove(&window, QPoint(4, 4));
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        // Suffix "light" at the first size gives zoom-popover-light-1280x800.png.
        const QString path = dir.filePath(
            QStringLiteral("zoom-popover-%1-%2x%3.png").arg(suffix).arg(size.width()).arg(size.height()));
        // A failed save is only reported; the next size still runs.
        if (window.grab().save(path))
            std::printf("%s\n", qPrintable(path));
        else
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        route->close();
        QTest::qWait(PdfNavigationPopoverMetrics::kTransitionMs + 50);
    }
}

} // namespace quillmere
