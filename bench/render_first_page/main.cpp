// render_first_page [--file PDF]: opens the 2000-page sample handbook (or a given file) and renders page 1 at
// 150 dpi, like for like against mutool, medians of several runs:
// - the render: ours in this process, from asking for page 1 of a freshly opened document to its image
//   (the open timed apart), against mutool's own per-page time (`mutool draw -s t`, its page load and
//   rendering to a raw PAM image written to /dev/null); headline ratio = mutool / ours;
// - the process: this program started to open, render and write page 1 as PNG, against `mutool draw`
//   doing the same from start to exit; ratio_process = mutool / ours.
// The same page in dark colours (pictures kept) is timed beside the light one.
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_document.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

constexpr int kRuns = 7;
constexpr double kDpi = 150;

// The dark scheme's surface and on-surface, as the reader shows pages in dark mode.
const PdfPageColors kDarkPages{qRgb(0x15, 0x13, 0x0e), qRgb(0xe8, 0xe2, 0xd9)};

struct RenderRun
{
    double openMs = -1;
    double renderMs = -1;
    QImage image;
};

// One open and render in this process; negative times on failure.
RenderRun renderOnce(const QString &path, const PdfPageColors &colors = {})
{
    RenderRun run;
    QElapsedTimer clock;
    clock.start();
    std::shared_ptr<PdfDocument> document = PdfDocument::open(path);
    if (!waitFor([&] { return document->state() != PdfDocument::State::loading; }) || !document->isReady())
        return run;
    const double openMs = clock.nsecsElapsed() / 1e6;
    const QSizeF points = document->pageSize(0);
    const QSize pixels = (points * kDpi / 72.0).toSize();
    QFuture<QImage> image =
        document->render(PdfRenderRequest{0, pixels, QRect(), true, colors}, PdfJobPriority::visible);
    image.waitForFinished();
    const double renderMs = clock.nsecsElapsed() / 1e6 - openMs;
    if (image.resultCount() == 0 || image.result().size() != pixels)
        return run;
    return {openMs, renderMs, image.result()};
}

// mutool's own time for page 1 at 150 dpi ("page FILE 1 16ms"), in milliseconds; negative on failure.
double mutoolPageMs(const QString &path)
{
    const ProcessRun run = runTimed(
        QStringLiteral("mutool draw -s t -q -r 150 -F pam -o /dev/null %1 1 2>&1").arg(shellQuote(path)));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^page .* 1 (\\d+)ms$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(run.output));
    return run.exitCode == 0 && match.hasMatch() ? match.captured(1).toDouble() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path =
        benchPdfFromArguments(args, "bench_render_first_page [--file FILE.pdf] [--once OUT.png]");
    if (path.isEmpty())
        return 2;
    const int onceOption = int(args.indexOf(QStringLiteral("--once")));
    if (onceOption > 0) {
        const RenderRun run = renderOnce(path);
        return run.renderMs >= 0 && run.image.save(args.value(onceOption + 1), "PNG") ? 0 : 1;
    }

    QList<double> opens;
    QList<double> ours;
    QList<double> oursDark;
    QList<double> oursProcess;
    QList<double> mutool;
    QList<double> mutoolProcess;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("page1.png"));
    for (int run = 0; run < kRuns; ++run) {
        const RenderRun light = renderOnce(path);
        const RenderRun dark = renderOnce(path, kDarkPages);
        if (light.renderMs < 0 || dark.renderMs < 0) {
            std::fprintf(stderr, "rendering failed\n");
            return 1;
        }
        opens.append(light.openMs);
        ours.append(light.renderMs);
        oursDark.append(dark.renderMs);
        const ProcessRun self = runTimed(shellQuote(app.applicationFilePath()) + " --file " +
                                         shellQuote(path) + " --once " + shellQuote(png));
        const ProcessRun reference = runTimed(QStringLiteral("mutool draw -q -r 150 -o %1 %2 1 2>/dev/null")
                                                  .arg(shellQuote(png), shellQuote(path)));
        const double page = mutoolPageMs(path);
        if (self.exitCode != 0 || reference.exitCode != 0 || page < 0) {
            std::fprintf(stderr, "a process run failed (is mupdf-tools installed?)\n");
            return 1;
        }
        oursProcess.append(self.milliseconds);
        mutoolProcess.append(reference.milliseconds);
        mutool.append(page);
    }
    print(QStringLiteral("render_first_page_open_ms"), median(opens));
    print(QStringLiteral("render_first_page_ours_ms"), median(ours));
    print(QStringLiteral("render_first_page_dark_ms"), median(oursDark));
    print(QStringLiteral("dark_over_light"), median(oursDark) / median(ours));
    // The fastest of each: what the recolouring costs when nothing else competes for the cores.
    print(QStringLiteral("dark_over_light_best"), *std::min_element(oursDark.cbegin(), oursDark.cend()) /
                                                      *std::min_element(ours.cbegin(), ours.cend()));
    print(QStringLiteral("render_first_page_mutool_ms"), median(mutool));
    print(QStringLiteral("render_first_page_ours_process_ms"), median(oursProcess));
    print(QStringLiteral("render_first_page_mutool_process_ms"), median(mutoolProcess));
    print(QStringLiteral("ratio_process"), median(mutoolProcess) / median(oursProcess));
    print(QStringLiteral("ratio"), median(mutool) / median(ours));
    return 0;
}
