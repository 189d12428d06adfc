// scroll_memory [--file PDF] [--pages N]: an offscreen viewer over the 2000-page sample, scrolled through
// every page at 100 %, 200 % and 400 %, waiting at each page for what is on screen to be rendered. Prints the
// peak page-image bytes against the per-viewer limit, the peak resident memory growth over the whole run
// (and within each zoom's pass), the resident growth left once the viewer has been idle long enough to
// trim its images, and the 95th percentile paint time. The peaks are the kernel's high-water mark
// (VmHWM, reset before each pass), so a short peak between two samples counts too. There is no
// reference tool: goal_over_peak_growth = the goal (160 MiB) / the peak growth, >= 1 when it is met.
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_image_cache_budget.h"
#include "pdfviewer/pdf_page_image_cache.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kViewerLimit = 140 * kMiB;
constexpr qint64 kSharedBudget = 240 * kMiB;
constexpr double kGrowthGoalMib = 160;

// Starts a new high-water mark of the resident set at the current size (Linux 4.0 and later).
bool resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

double timedRepaint(PdfViewer &viewer)
{
    QElapsedTimer clock;
    clock.start();
    viewer.viewport()->repaint();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = benchPdfFromArguments(args, "bench_scroll_memory [--file FILE.pdf] [--pages N]");
    if (path.isEmpty())
        return 2;
    const int pagesOption = args.indexOf(QStringLiteral("--pages"));
    const int pageLimit = pagesOption > 0 ? args.value(pagesOption + 1).toInt() : 0;

    PdfViewerController controller;
    PdfViewer viewer;
    PdfViewerParams params;
    params.maxImageBytesCachedOnMemory = kViewerLimit;
    params.imageCacheBudget = std::make_shared<PdfImageCacheBudget>(kSharedBudget);
    viewer.resize(1280, 800);
    viewer.show();
    viewer.open(path, &controller, params);
    if (!waitFor([&] { return controller.isReady(); })) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    const int pages = pageLimit > 0 ? std::min(pageLimit, controller.pageCount()) : controller.pageCount();
    const qint64 baseline = residentKiB();
    if (!resetResidentPeak()) {
        std::fprintf(stderr, "cannot reset the resident high-water mark (/proc/self/clear_refs)\n");
        return 1;
    }
    qint64 peakResident = baseline;
    qint64 peakImages = 0;
    print(QStringLiteral("scroll_memory_pages"), pages);
    print(QStringLiteral("scroll_memory_viewer_limit_bytes"), double(kViewerLimit));

    for (const double zoom : {1.0, 2.0, 4.0}) {
        controller.goToPage(1);
        controller.setZoom(controller.centerPosition(), zoom);
        QList<double> paints;
        resetResidentPeak();
        QElapsedTimer clock;
        clock.start();
        for (int page = 1; page <= pages; ++page) {
            controller.goToPage(page);
            // Paint, let the renders it asked for arrive, paint again; a frame may ask for more
            // (tiles once the placeholder is there).
            for (int round = 0; round < 4; ++round) {
                paints.append(timedRepaint(viewer));
                if (viewer.missingImages() == 0)
                    break;
                QCoreApplication::processEvents();
                waitFor([&] { return !viewer.isRendering(); }, 10000);
            }
        }
        const qint64 zoomPeakResident = std::max(baseline, residentKiB("VmHWM:"));
        peakResident = std::max(peakResident, zoomPeakResident);
        const QString suffix = QString::number(int(zoom * 100));
        const qint64 peak = viewer.imageCache()->peakBytes();
        peakImages = std::max(peakImages, peak);
        print(QStringLiteral("scroll_memory_peak_image_bytes_") + suffix, double(peak));
        print(QStringLiteral("scroll_memory_p95_paint_ms_") + suffix, percentile(paints, 0.95));
        print(QStringLiteral("scroll_memory_seconds_") + suffix, clock.elapsed() / 1000.0);
        print(QStringLiteral("scroll_memory_peak_rss_growth_mib_") + suffix,
              (zoomPeakResident - baseline) / 1024.0);
    }
    const double peakGrowthMib = (peakResident - baseline) / 1024.0;
    print(QStringLiteral("peak_rss_growth_mib"), peakGrowthMib);
    print(QStringLiteral("rss_goal_mib"), kGrowthGoalMib);
    // Scrolling has stopped: the viewer lets go of what it does not show once it has been idle.
    QEventLoop idle;
    QTimer::singleShot(params.idleImageTrimDelayMs + 1000, &idle, &QEventLoop::quit);
    idle.exec();
    print(QStringLiteral("rss_after_idle_mib"), (residentKiB() - baseline) / 1024.0);
    print(QStringLiteral("image_bytes_after_idle"), double(viewer.imageCache()->usedBytes()));
    print(QStringLiteral("ratio_images"), double(kViewerLimit) / double(std::max<qint64>(1, peakImages)));
    print(QStringLiteral("goal_over_peak_growth"), kGrowthGoalMib / std::max(1.0, peakGrowthMib));
    return 0;
}
