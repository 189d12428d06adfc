// render_first_page [--file PDF]: opens the 2000-page sample handbook (or a given file) and renders page 1 at
// 150 dpi, against `mutool draw -r 150` of the same page. Prints medians of several runs; ratio = mutool /
// ours. The same page in dark colours (pictures kept) is timed beside the light one.
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_document.h"

#include <QGuiApplication>
#include <QTemporaryDir>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

constexpr int kRuns = 7;
constexpr double kDpi = 150;

// The dark scheme's surface and on-surface, as the reader shows pages in dark mode.
const PdfPageColors kDarkPages{qRgb(0x15, 0x13, 0x0e), qRgb(0xe8, 0xe2, 0xd9)};

// One open and render in this process, in milliseconds; negative on failure.
double renderOnce(const QString &path, const PdfPageColors &colors = {})
{
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<PdfDocument> document = PdfDocument::open(path);
    if (!waitFor([&] { return document->state() != PdfDocument::State::loading; }) || !document->isReady())
        return -1;
    const QSizeF points = document->pageSize(0);
    const QSize pixels = (points * kDpi / 72.0).toSize();
    QFuture<QImage> image =
        document->render(PdfRenderRequest{0, pixels, QRect(), true, colors}, PdfJobPriority::visible);
    image.waitForFinished();
    const double elapsed = clock.nsecsElapsed() / 1e6;
    if (image.resultCount() == 0 || image.result().size() != pixels)
        return -1;
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = benchPdfFromArguments(args, "bench_render_first_page [--file FILE.pdf] [--once]");
    if (path.isEmpty())
        return 2;
    if (args.contains(QStringLiteral("--once"))) {
        const double ms = renderOnce(path);
        std::printf("%.3f\n", ms);
        return ms < 0 ? 1 : 0;
    }

    QList<double> ours;
    QList<double> oursDark;
    QList<double> oursProcess;
    QList<double> mutool;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page1.png"));
    for (int run = 0; run < kRuns; ++run) {
        const double ms = renderOnce(path);
        if (ms < 0) {
            std::fprintf(stderr, "rendering failed\n");
            return 1;
        }
        ours.append(ms);
        const double darkMs = renderOnce(path, kDarkPages);
        if (darkMs < 0) {
            std::fprintf(stderr, "rendering the dark page failed\n");
            return 1;
        }
        oursDark.append(darkMs);
        const ProcessRun self =
            runTimed(shellQuote(app.applicationFilePath()) + " --file " + shellQuote(path) + " --once");
        oursProcess.append(self.milliseconds);
        const ProcessRun reference = runTimed(QStringLiteral("mutool draw -q -r 150 -o %1 %2 1 2>/dev/null")
                                                  .arg(shellQuote(png), shellQuote(path)));
        if (reference.exitCode != 0) {
            std::fprintf(stderr, "mutool failed (is mupdf-tools installed?)\n");
            return 1;
        }
        mutool.append(reference.milliseconds);
    }
    print(QStringLiteral("render_first_page_ours_ms"), median(ours));
    print(QStringLiteral("render_first_page_dark_ms"), median(oursDark));
    print(QStringLiteral("dark_over_light"), median(oursDark) / median(ours));
    print(QStringLiteral("render_first_page_ours_process_ms"), median(oursProcess));
    print(QStringLiteral("render_first_page_mutool_ms"), median(mutool));
    print(QStringLiteral("ratio"), median(mutool) / median(ours));
    return 0;
}
