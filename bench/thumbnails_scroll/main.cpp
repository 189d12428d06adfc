// thumbnails_scroll [--file PDF] [--pages N]: the Thumbnails tab's list over the 2000-page sample in a
// 360 x 640 offscreen view, opened, then scrolled through every card, waiting at each screen for its
// pictures. Prints the time to the first painted frame and until the visible thumbnails are drawn, the
// 95th percentile paint time, the peak page-image bytes and the peak resident memory growth against the
// shared image budget + 32 MiB, and the render time of one thumbnail next to mutool's: the first 100
// pages at the list's height through the engine, one after another as `mutool draw -s t` renders them,
// and mutool's own average per page (its rendering and PNG output, without its start). Ratio = mutool
// ms per page / ours.
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_image_cache_budget.h"
#include "views/reader/pdf_thumbnail_list.h"
#include "views/reader/pdf_thumbnails_tab.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kReferencePages = 100;

double timedRepaint(PdfThumbnailList &list)
{
    QElapsedTimer clock;
    clock.start();
    list.viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = benchPdfFromArguments(args, "bench_thumbnails_scroll [--file FILE.pdf] [--pages N]");
    if (path.isEmpty())
        return 2;
    const int pagesOption = int(args.indexOf(QStringLiteral("--pages")));
    const int pageLimit = pagesOption > 0 ? args.value(pagesOption + 1).toInt() : 0;

    std::shared_ptr<PdfDocument> document = PdfDocument::open(path);
    if (!waitFor([&] { return document->state() != PdfDocument::State::loading; }) || !document->isReady()) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    const int pages = pageLimit > 0 ? std::min(pageLimit, document->pageCount()) : document->pageCount();
    const qint64 baseline = residentKiB();
    qint64 peakResident = baseline;

    QElapsedTimer open;
    open.start();
    PdfThumbnailList list(document, sharedPdfImageCacheBudget());
    list.setGrouping(thumbnailPageGroups(pages, PdfPageDistribution::verticalSingle),
                     PdfPageDistribution::verticalSingle);
    list.resize(360, 640);
    list.show();
    QCoreApplication::processEvents();
    list.viewport()->repaint();
    print(QStringLiteral("thumbnails_open_ms"), open.nsecsElapsed() / 1e6);
    waitFor([&] { return list.pendingRenders() == 0; }, 10000);
    list.viewport()->repaint();
    print(QStringLiteral("thumbnails_visible_drawn_ms"), open.nsecsElapsed() / 1e6);
    print(QStringLiteral("thumbnails_pages"), pages);

    QList<double> paints;
    QElapsedTimer clock;
    clock.start();
    QScrollBar *bar = list.verticalScrollBar();
    for (int value = 0;; value = std::min(bar->maximum(), value + list.viewport()->height())) {
        bar->setValue(value);
        paints.append(timedRepaint(list));
        waitFor([&] { return list.pendingRenders() == 0; }, 10000);
        paints.append(timedRepaint(list));
        peakResident = std::max(peakResident, residentKiB());
        if (value == bar->maximum())
            break;
    }
    const double seconds = clock.elapsed() / 1000.0;
    const double oursPerPage = seconds * 1000.0 / pages;
    const qint64 budget = sharedPdfImageCacheBudget()->maximumBytes();
    print(QStringLiteral("thumbnails_scroll_seconds"), seconds);
    print(QStringLiteral("thumbnails_ms_per_page"), oursPerPage);
    print(QStringLiteral("thumbnails_p95_paint_ms"), percentile(paints, 0.95));
    print(QStringLiteral("thumbnails_peak_image_bytes"), double(list.imageCache().peakBytes()));
    print(QStringLiteral("thumbnails_peak_rss_growth_mib"), (peakResident - baseline) / 1024.0);
    print(QStringLiteral("thumbnails_rss_allowance_mib"), double(budget + 32 * kMiB) / kMiB);

    // One thumbnail's render, ours and mutool's, over the same first pages at the list's height.
    const int referencePages = std::min(kReferencePages, pages);
    QElapsedTimer renders;
    renders.start();
    for (int page = 0; page < referencePages; ++page) {
        const QSizeF points = document->pageSize(page);
        const int height = PdfThumbnailList::kImageHeight;
        const QSize pixels(qRound(points.width() * height / points.height()), height);
        QFuture<QImage> image =
            document->render(PdfRenderRequest{page, pixels, QRect(), true}, PdfJobPriority::thumbnail);
        image.waitForFinished();
        if (image.resultCount() == 0 || image.result().isNull()) {
            std::fprintf(stderr, "page %d did not render\n", page + 1);
            return 1;
        }
    }
    const double oursRenderPerPage = renders.nsecsElapsed() / 1e6 / referencePages;
    print(QStringLiteral("thumbnail_render_ms"), oursRenderPerPage);

    const ProcessRun mutool =
        runTimed(QStringLiteral("mutool draw -s t -q -h %1 -o /dev/null -F png %2 1-%3 2>&1")
                     .arg(PdfThumbnailList::kImageHeight)
                     .arg(shellQuote(path))
                     .arg(referencePages));
    // "total 490ms (1ms layout) / 100 pages for an average of 4ms"
    const QRegularExpression total(QStringLiteral("total (\\d+)ms .* / (\\d+) pages"));
    const QRegularExpressionMatch totals = total.match(QString::fromUtf8(mutool.output));
    if (mutool.exitCode != 0 || !totals.hasMatch() || totals.captured(2).toInt() != referencePages) {
        std::fprintf(stderr, "mutool failed: %s\n", mutool.output.constData());
        return 1;
    }
    const double mutoolPerPage = totals.captured(1).toDouble() / referencePages;
    print(QStringLiteral("mutool_render_ms"), mutoolPerPage);
    print(QStringLiteral("ratio"), mutoolPerPage / std::max(0.001, oursRenderPerPage));
    return 0;
}
