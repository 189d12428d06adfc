// magnifier [--file PDF] [--pages N] [--magnification M]: the magnifying glass at 4x over the
// 2000-page sample in a 1000 x 800 offscreen window. Page by page, the viewer goes to the page and
// the glass is then dragged to another spot of it; measured is the time from the move to the lens
// showing the freshly rendered tiles of the new spot (p50, p95, worst). Memory: the tile images the
// glass holds (peak) and the resident memory of a pass with the glass beyond a pass without it
// (both passes paint every page whole in the viewer, so the viewer's own images count in both).
// Reference: `mutool draw` of the same pages at the lens's resolution (mutool cannot crop, so it
// draws whole pages; its time per page is an upper bound for a region). Ratio = mutool ms / our p50.
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/magnifier/magnifying_glass_session.h"
#include "views/magnifier/pdf_magnifier_content.h"
#include "views/magnifier/pdf_viewer_magnifier_source.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

constexpr int kReferencePages = 50;

void drag(MagnifyingGlass *glass, QPointF delta)
{
    const QPointF from = glass->glassLayout().center;
    const auto send = [glass](QEvent::Type type, QPointF at, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, glass->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(glass, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + delta, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + delta, Qt::LeftButton, Qt::NoButton);
}

// The tiles the lens should show for where it is now.
QList<PdfMagnifierTile> expectedTiles(const PdfMagnifierContent &content)
{
    PdfViewerMagnifierSource *source = content.source();
    const MagnifyingGlassView &view = content.view();
    const QRectF rect = view.sourceRect.translated(view.windowOffset);
    const std::optional<QPointF> a = source->windowToDocument(rect.topLeft());
    const std::optional<QPointF> b = source->windowToDocument(rect.bottomRight());
    if (!a || !b)
        return {};
    return pdfMagnifierTiles(QRectF(*a, *b), source->pageRects(),
                             source->zoom() * view.magnification * content.devicePixelRatioF());
}

bool showsFreshTiles(const PdfMagnifierContent &content)
{
    if (content.isRendering())
        return false;
    QList<PdfMagnifierTile> shown;
    for (const PdfMagnifierContent::RenderedTile &tile : content.tiles())
        shown.append(tile.tile);
    return shown == expectedTiles(content);
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path =
        benchPdfFromArguments(args, "bench_magnifier [--file FILE.pdf] [--pages N] [--magnification M]");
    if (path.isEmpty())
        return 2;
    const int pagesOption = int(args.indexOf(QStringLiteral("--pages")));
    const int pageLimit = pagesOption > 0 ? args.value(pagesOption + 1).toInt() : 0;
    const int magnificationOption = int(args.indexOf(QStringLiteral("--magnification")));
    const double magnification =
        magnificationOption > 0 ? args.value(magnificationOption + 1).toDouble() : 4.0;

    QWidget window;
    window.resize(1000, 800);
    SharedPdfViewerControllerHolder holder;
    auto *viewer = new PdfViewer(&window);
    viewer->setGeometry(0, 64, 1000, 736);
    PdfViewerParams params;
    params.maxImageBytesCachedOnMemory = pdfViewerImageCacheBytes();
    params.imageCacheBudget = sharedPdfImageCacheBudget();
    viewer->open(path, &holder.controller(), params);
    window.show();
    PdfViewerController &controller = holder.controller();
    if (!waitFor([&] { return controller.isReady(); }, 60000)) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    const int pages = pageLimit > 0 ? std::min(pageLimit, controller.pageCount()) : controller.pageCount();
    // Paint, let the renders the paint asked for arrive, paint again, until the page is whole:
    // a going-to alone asks for nothing before the viewer is painted.
    const auto settleViewer = [&] {
        for (int round = 0; round < 4; ++round) {
            viewer->repaint();
            if (viewer->missingImages() == 0)
                break;
            QCoreApplication::processEvents();
            waitFor([&] { return !viewer->isRendering(); }, 60000);
        }
    };
    settleViewer();

    // Pass 1, without the glass: what the viewer alone takes going through the pages.
    const qint64 baseline = residentKiB();
    qint64 peakWithout = baseline;
    for (int page = 1; page <= pages; ++page) {
        controller.goToPage(page);
        settleViewer();
        peakWithout = std::max(peakWithout, residentKiB());
    }
    controller.goToPage(1);
    settleViewer();

    // Pass 2, with the glass at the magnification, moved on every page.
    MagnifyingGlassSession::instance().setMagnification(magnification);
    MagnifyingGlassAreaKey areaKey;
    areaKey.attach(viewer);
    MagnifyingGlassOverlay::Arguments arguments;
    arguments.areaKey = &areaKey;
    arguments.glassKey = 6;
    QWidget *backdrop = viewer;
    arguments.contentBuilder = [&holder, backdrop](QWidget *glass) {
        return new PdfMagnifierContent(holder, QColor(0, 0, 255, 40), backdrop, glass);
    };
    MagnifyingGlassOverlay overlay(std::move(arguments), &window);
    MagnifyingGlass *glass = overlay.glass();
    auto *content = static_cast<PdfMagnifierContent *>(glass->content());
    waitFor([&] { return showsFreshTiles(*content); }, 60000);

    QList<double> moves;
    qint64 peakWith = residentKiB();
    qint64 peakTileBytes = 0;
    QElapsedTimer clock;
    for (int page = 1; page <= pages; ++page) {
        controller.goToPage(page);
        settleViewer();
        waitFor([&] { return showsFreshTiles(*content); }, 60000);
        // Across the page and back, alternately.
        const QPointF delta = page % 2 ? QPointF(-180, 140) : QPointF(180, -140);
        clock.start();
        drag(glass, delta);
        if (!waitFor([&] { return showsFreshTiles(*content); }, 60000)) {
            std::fprintf(stderr, "the lens did not catch up on page %d\n", page);
            return 1;
        }
        moves.append(clock.nsecsElapsed() / 1e6);
        peakTileBytes = std::max(peakTileBytes, content->tileBytes());
        peakWith = std::max(peakWith, residentKiB());
    }
    const double scale = controller.zoom() * magnification * content->devicePixelRatioF();
    print(QStringLiteral("magnifier_pages"), pages);
    print(QStringLiteral("magnifier_magnification"), magnification);
    print(QStringLiteral("magnifier_render_scale"), scale);
    print(QStringLiteral("magnifier_move_to_fresh_tiles_p50_ms"), percentile(moves, 0.5));
    print(QStringLiteral("magnifier_move_to_fresh_tiles_p95_ms"), percentile(moves, 0.95));
    print(QStringLiteral("magnifier_move_to_fresh_tiles_max_ms"), percentile(moves, 1.0));
    print(QStringLiteral("magnifier_peak_tile_bytes"), double(peakTileBytes));
    print(QStringLiteral("magnifier_extra_rss_mib"), std::max<qint64>(0, peakWith - peakWithout) / 1024.0);

    // The same pages by mutool at the lens's resolution, one process.
    QTemporaryDir dir;
    const int referencePages = std::min(kReferencePages, pages);
    const ProcessRun mutool =
        runTimed(QStringLiteral("mutool draw -q -r %1 -o %2 %3 1-%4")
                     .arg(72 * scale, 0, 'f', 1)
                     .arg(shellQuote(dir.filePath(QStringLiteral("page-%d.pnm"))), shellQuote(path))
                     .arg(referencePages));
    if (mutool.exitCode != 0) {
        std::fprintf(stderr, "mutool failed\n");
        return 1;
    }
    const double mutoolPerPage = mutool.milliseconds / referencePages;
    print(QStringLiteral("mutool_whole_page_ms"), mutoolPerPage);
    print(QStringLiteral("ratio"), mutoolPerPage / std::max(0.001, percentile(moves, 0.5)));
    return 0;
}
