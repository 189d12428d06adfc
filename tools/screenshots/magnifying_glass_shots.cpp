/*
 * Places the magnifying glass over the handbook in a real main window and grabs the window for
 * each placement. A text search supplies the point for the placements on a match, while the edge
 * placements carry a fixed offset. The glass takes its magnification and tip position from a
 * shared session, so these are written before the glass is switched on, and the grab waits until
 * its page tiles are rendered. The glass is switched off again after each shot, since the same
 * call does both.
 */
#include "magnifying_glass_shots.h"
#include "shot_support.h"

#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "pages/resources_hub_page.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/magnifier/magnifying_glass_session.h"
#include "views/magnifier/pdf_magnifier_content.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace quillmere {

namespace {

struct Placement
{
    // Becomes part of the file name, as in "magnifying-glass-2x-dark-1280x800.png".
    QString name;
    double magnification;
    // Where the tip goes: on the search match, or at an offset from the area's top-left corner.
    std::optional<QPointF> offset;
};

// The current search match's centre in the shell's coordinates.
std::optional<QPointF> currentMatchInShell(AppShell &shell, SharedPdfViewerControllerHolder &holder)
{
    // Without a searcher of this type or a current match there is no point to give, and the caller
    // decides whether it needs one.
    auto *searcher = qobject_cast<ViewerTextSearcher *>(holder.textSearcher());
    if (!searcher || !searcher->currentIndex())
        return std::nullopt;
    const PdfTextMatch &match = searcher->matches().at(*searcher->currentIndex());
    if (match.rects.isEmpty())
        return std::nullopt;
    // The rectangle goes from page to document to window coordinates, and its centre from there to
    // the shell's. Only the first rectangle of the match counts.
    const QRectF inDocument =
        holder.controller().pageRectToDocument(match.pageNumber, match.rects.constFirst());
    const std::optional<QPointF> inWindow = holder.controller().documentToWindow(inDocument.center());
    if (!inWindow)
        return std::nullopt;
    return QPointF(shell.mapFrom(shell.window(), inWindow->toPoint()));
}

} // namespace

void saveMagnifyingGlassShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                              const QString &sampleDocuments)
{
    CachedHandbook cache(sampleDocuments);
    if (!cache.ok)
        return;
    const QList<Placement> placements{
        {QStringLiteral("2x"), 2.0, std::nullopt},
        {QStringLiteral("4x"), 4.0, std::nullopt},
        {QStringLiteral("left-edge"), 2.5, QPointF(6, 300)},
        {QStringLiteral("top-edge"), 2.0, QPointF(360, 6)},
    };
    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        MainWindow window;
        AppShell &shell = cache.showHandbook(window, mode, size)->shell();
        SharedPdfViewerControllerHolder &holder =
            SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook);
        // A search whose first match is a word of the preface next to its links.
        if (auto *searcher = qobject_cast<ViewerTextSearcher *>(holder.textSearcher()))
            searcher->startTextSearch(QStringLiteral("glossary"));
        // The search finishes later, so this waits until the match also has a position in the
        // window.
        waitUntil([&] { return currentMatchInShell(shell, holder).has_value(); });
        QTest::qWait(600); // the jump settles and the page images arrive

        const int glassKey = toInt(ResourcesSubDestinationIndex::handbook);
        for (const Placement &placement : placements) {
            MagnifyingGlassSession &session = MagnifyingGlassSession::instance();
            session.reset();
            session.setMagnification(placement.magnification);
            // Area and match are looked up again for each placement, both in the shell's
            // coordinates, so that they can be subtracted below.
            const std::optional<QRectF> area = shell.magnifyingGlassArea().areaRect(&shell);
            const std::optional<QPointF> match = currentMatchInShell(shell, holder);
            // A missing match only matters to a placement without its own offset. Skipping comes
            // before the glass is switched on, so the on and off calls stay in pairs.
            if (!area || (!placement.offset && !match)) {
                std::fprintf(stderr, "no place for the glass\n");
                continue;
            }
            // The session wants an offset from the area's corner: a match at (700, 400) in an area
            // that starts at (80, 60) gives (620, 340).
            session.setTipOffset(glassKey, placement.offset ? *placement.offset : *match - area->topLeft());
            shell.toggleMagnifyingGlass();
            MagnifyingGlassOverlay *overlay = shell.magnifyingGlassOverlay();
            waitUntil([&] { return overlay && overlay->glass(); });
            // Both conditions are needed: before rendering starts there are no tiles yet, and
            // while it runs the tiles may be incomplete.
            if (auto *content = overlay && overlay->glass()
                                    ? qobject_cast<PdfMagnifierContent *>(overlay->glass()->content())
                                    : nullptr)
                waitUntil([&] { return !content->tiles().isEmpty() && !content->isRendering(); });
            // Puts the pointer at the same spot near the bottom left corner for each shot, at (4,
            // 796) in the taller window.
            QTest::mouseMove(&window, QPoint(4, size.height() - 4));
            QTest::qWait(100);
            const QString path = dir.filePath(QStringLiteral("magnifying-glass-%1-%2-%3x%4.png")
                                                  .arg(placement.name, suffix)
                                                  .arg(size.width())
                                                  .arg(size.height()));
            if (window.grab().save(path))
                std::printf("%s\n", qPrintable(path));
            else
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            shell.toggleMagnifyingGlass();
        }
    }
    // Leaves no magnification or tip position from the last placement in the shared session for
    // later shots.
    MagnifyingGlassSession::instance().reset();
}

} // namespace quillmere
