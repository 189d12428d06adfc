/*
 * Drives a live application window over a cached handbook and saves PNG pictures of the navigation
 * popover, one pass per window size. In each pass every tab goes through the same cycle: open it,
 * bring its content into the wanted state, wait for painting, put the window to rest, grab it and
 * close the popover. The waits run the event loop and give up after a time limit without reporting
 * it, so later steps check again for what they need. The page distribution lives in a session
 * state that is reached statically, so it carries over from one window to the next unless it is
 * put back.
 */
#include "popover_shots.h"
#include "shot_support.h"

#include "controllers/pdf_bookmarks_controller.h"
#include "foundation/async.h"
#include "models/pdf_document_type.h"
#include "navigation/navigation_history_controller.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "shell/app_shell.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "views/material/app_search_field.h"
#include "views/material/editable_text.h"
#include "views/material/icon_button.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/reader/pdf_bookmarks_scope.h"
#include "views/reader/pdf_navigation_popover_body.h"
#include "views/reader/pdf_outline_tab.h"
#include "views/reader/pdf_search_tab.h"
#include "views/reader/search_result_list.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <cstdio>

namespace quillmere {

namespace {

// A failed save is only reported on stderr and the run goes on, so one unwritable path does not
// cost the remaining pictures.
void write(const QPixmap &pixmap, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (pixmap.save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// The resting look: no hover and no focus ring.
void rest(QWidget &window)
{
    // The pointer goes 4 pixels in from the left and bottom edges, for example to (4, 796) in a
    // window 800 high, away from the bar and its button.
    QTest::mouseMove(&window, QPoint(4, window.height() - 4));
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    // Handles the events queued by the pointer move and the lost focus, so that the grab that
    // follows shows their effect.
    QApplication::processEvents();
}

// Gives the body of the popover, or null when no popover is there after the wait or it holds no
// such body. Callers use the result as the condition for taking the tab's pictures.
PdfNavigationPopoverBody *open(AppShell &shell, PdfNavigationTabId tab)
{
    shell.openPdfNavigation(tab);
    waitUntil(
        [&] {
            // The value has to be exactly 1.0, the end of the opening transition; a grab before
            // that would catch the panel half open.
            return shell.pdfNavigationPopover() && shell.pdfNavigationPopover()->transitionValue() == 1.0;
        },
        3000);
    return shell.pdfNavigationPopover()
               ? shell.pdfNavigationPopover()->findChild<PdfNavigationPopoverBody *>()
               : nullptr;
}

void close(AppShell &shell)
{
    if (PdfNavigationPopoverRoute *route = shell.pdfNavigationPopover())
        route->close();
    // close() only starts the closing. Waiting until the shell has no route left keeps the next
    // open() from finding the old popover.
    waitUntil([&] { return !shell.pdfNavigationPopover(); }, 3000);
}

} // namespace

void savePopoverShots(ThemeMode mode, const QDir &dir, const QString &suffix, const QString &sampleDocuments)
{
    // Declared outside the loop because the root views use its store and services by reference or
    // plain pointer; it has to outlive every window made below.
    CachedHandbook cache(sampleDocuments);
    if (!cache.ok)
        return;
    PdfNavigationSessionState &session = PdfNavigationSessionState::of(PdfDocumentType::handbook);
    // Read before anything changes it, so that each pass can end by putting the same value back.
    const PdfPageDistribution distribution = session.pageDistribution();

    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        // The suffix "light" and the first size give "light-1280x800", which keeps the files of
        // the two sizes apart.
        const QString sizeName = QStringLiteral("%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height());
        MainWindow window;
        AppShell &shell = cache.showHandbook(window, mode, size)->shell();
        SharedPdfViewerControllerHolder &holder =
            SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook);

        // Search: a query with results over many pages, the third match current.
        if (PdfNavigationPopoverBody *body = open(shell, PdfNavigationTabId::search)) {
            LoadedPdfSearchTab *tab = body->findChild<PdfSearchTab *>()->loadedTab();
            tab->searchField()->text()->setText(QStringLiteral("harmony"));
            auto *searcher = qobject_cast<ViewerTextSearcher *>(holder.textSearcher());
            // Both checks count: a search still running may have only part of its matches, and an
            // empty list may mean that the query has not been taken up yet.
            waitUntil([&] { return searcher && !searcher->isSearching() && !searcher->matches().isEmpty(); });
            // Two steps forward from the first match make the third one current.
            tab->goToNextMatch();
            tab->goToNextMatch();
            QTest::qWait(600); // the row's fill, the scroll and the page images
            rest(window);
            write(window.grab(), dir, QStringLiteral("pdf-navigation-search-") + sizeName);

            // This file name carries no size, so the close-up is taken in one pass only; a second
            // one would overwrite it.
            if (size.width() == 1280) {
                // The arrow and the panel's corner at twice the density: the outline must stay
                // one crisp stroke around the arrow and the curve.
                IconButton *button = shell.pdfNavigationButton();
                // The middle of the button's bottom edge, in window coordinates, is where the
                // arrow points.
                const QPoint tip = button->mapTo(&window, QPoint(button->width() / 2, button->height()));
                // Reaches from 200 pixels left of the tip to 40 right of it, and 130 down from the
                // window's top. The intersection trims what lies outside: with the tip at x 1260
                // the area would run from 1060 to 1300 and is cut to 220 wide.
                const QRect region = QRect(tip.x() - 200, 0, 240, 130) & window.rect();
                // A full region of 240x130 gives 480x260 real pixels. With the ratio of 2 set
                // below, painting still uses window units, so the region fills the pixmap exactly.
                QPixmap hidpi(region.size() * 2);
                hidpi.setDevicePixelRatio(2);
                // A new QPixmap has undefined content, so it is cleared before anything is painted
                // on it.
                hidpi.fill(Qt::transparent);
                // Paints the widgets again at the higher density instead of enlarging a grab,
                // which would blur the strokes. The region's top left corner lands on the pixmap's
                // origin.
                window.render(&hidpi, QPoint(), QRegion(region));
                write(hidpi, dir, QStringLiteral("popover-arrow-2x-") + suffix);
            }
            // The searcher comes from the document type's holder, not from the popover, so the
            // query is cleared explicitly before the other tabs are shown.
            searcher->resetTextSearch();
            close(shell);
        }

        // Table of Content: the first entries open two levels deep.
        if (PdfNavigationPopoverBody *body = open(shell, PdfNavigationTabId::tableOfContent)) {
            auto *outline = body->findChild<PdfOutlineTab *>();
            // There is no tree until the outline has been read; if it does not come in time, the
            // tab is pictured as it stands.
            waitUntil([&] { return outline->tree() != nullptr; }, 5000);
            if (QTreeView *tree = outline->tree()) {
                const QAbstractItemModel *model = tree->model();
                // The first two parts, and in each the first chapter with sections.
                int opened = 0;
                // Only rows with children count towards the two. If row 0 is a leaf and rows 1 and
                // 2 have children, rows 1 and 2 are opened.
                for (int row = 0; row < model->rowCount() && opened < 2; ++row) {
                    const QModelIndex top = model->index(row, 0);
                    if (model->rowCount(top) == 0)
                        continue;
                    tree->expand(top);
                    ++opened;
                    for (int child = 0; child < model->rowCount(top); ++child) {
                        if (model->rowCount(model->index(child, 0, top)) > 0) {
                            tree->expand(model->index(child, 0, top));
                            break;
                        }
                    }
                }
            }
            QTest::qWait(300);
            rest(window);
            write(window.grab(), dir, QStringLiteral("pdf-navigation-outline-") + sizeName);
            close(shell);
        }

        // Bookmarks: three pages, the titles from the outline or the page's first line.
        if (PdfBookmarksController *bookmarks = PdfBookmarksScope.maybeOf(&shell)) {
            PdfBookmarks &pages = bookmarks->bookmarks(PdfDocumentType::handbook);
            for (const int page : {1, 42, 123}) {
                // Toggling works both ways, so a page that is already bookmarked, perhaps from the
                // earlier pass, must be left alone or it would lose its bookmark.
                if (!pages.contains(page))
                    startDetached(pages.toggle(page), QStringLiteral("while bookmarking a page"));
            }
            // The toggles run detached, so the list itself is watched until all three pages are in
            // it.
            waitUntil([&] { return pages.pages().size() >= 3; }, 3000);
            if (open(shell, PdfNavigationTabId::bookmarks)) {
                QTest::qWait(600); // the titles come from the document's outline and texts
                rest(window);
                write(window.grab(), dir, QStringLiteral("pdf-navigation-bookmarks-") + sizeName);
                close(shell);
            }
        }

        // Thumbnails in the double distribution: the cover alone, then pairs.
        session.rememberPageDistribution(PdfPageDistribution::verticalDouble);
        if (open(shell, PdfNavigationTabId::thumbnails)) {
            QTest::qWait(1500); // the thumbnails render off the UI thread
            rest(window);
            write(window.grab(), dir, QStringLiteral("pdf-navigation-thumbnails-") + sizeName);
            close(shell);
        }
        // Without this the next size would start in the double distribution, and its search
        // picture would show pages in pairs.
        session.rememberPageDistribution(distribution);
    }
}

} // namespace quillmere
