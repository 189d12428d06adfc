// A 200 MB document refreshed from the document server on loopback (manifest, download,
// hash, verify, commit) against the like-for-like pipeline `curl -s URL | tee FILE | openssl
// dgst -sha256` (transfer, write and hash too), side by side in one run. For information: bare
// `curl -s -o FILE` (no hash), `openssl dgst -sha256 FILE` over the same file, and the floor of
// this machine, the larger of the two: on two cores the transfer and the hash overlap at best.
// Prints "name: value" lines, the peak resident memory growth of ours, ours over the floor
// (<= 1.15 is the goal) and "ratio: R" with R = pipeline time / ours (>= 1.5 is the goal).
#include "bench_support.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "services/sha256_digest.h"

#include <QDir>

#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>

using namespace quillmere;
using namespace quillmere::bench;

namespace {

constexpr qint64 kFileBytes = 200LL * 1000 * 1000;
constexpr int kRounds = 5;

void publish(const QString &root)
{
    QDir().mkpath(QDir(root).filePath(QStringLiteral("documents")));
    const QString digest = writeNoiseDocument(
        QDir(root).filePath(QStringLiteral("documents/the-vantorel.pdf")), kFileBytes, 4 * 1000 * 1000, 777);
    QFile manifest(QDir(root).filePath(QStringLiteral("documents/the-vantorel.manifest.json")));
    manifest.open(QIODevice::WriteOnly);
    manifest.write(PdfDownloadManifest{QStringLiteral("bench"), digest, kFileBytes}.toJson().toUtf8());
}

// Seconds a command takes from start to exit; ends the benchmark if it fails.
double timedRun(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    publish(root.path());

    QProcess server;
    server.start(QStringLiteral(QUILLMERE_DOCUMENT_SERVER), {QStringLiteral("--root"), root.path()});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        qFatal("the document server did not start");
    const QUrl base(QString::fromUtf8(server.readLine().trimmed()));
    const PdfDocumentConfig config = PdfDocumentConfig::make(PdfDocumentType::handbook, base);

    QTemporaryDir scratch;
    const QString curlTarget = scratch.filePath(QStringLiteral("curl.pdf"));
    std::vector<double> ours;
    std::vector<double> curl;
    std::vector<double> pipeline;
    std::vector<double> digest;
    qint64 peakGrowthKib = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh cache each round: the whole refresh downloads.
        QTemporaryDir support;
        auto store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
        PdfDownloadServiceOptions options;
        options.supportDirectoryProvider = [&] { return support.path(); };
        QElapsedTimer *clock = nullptr;
        const bool trace = qEnvironmentVariableIsSet("BENCH_TRACE");
        options.logLine = [&clock, trace](const QString &line) {
            if (trace && clock)
                std::printf("  %.3f %s\n", clock->nsecsElapsed() / 1e9, qPrintable(line.left(40)));
        };
        PdfDownloadService service(*store, config, options);
        runTask(service.initialize());

        resetPeakRss();
        const qint64 before = procStatusKib("VmRSS");
        QElapsedTimer timer;
        timer.start();
        clock = &timer;
        rusage cpuBefore{};
        getrusage(RUSAGE_SELF, &cpuBefore);
        runTask(service.refreshInBackground());
        rusage cpuAfter{};
        getrusage(RUSAGE_SELF, &cpuAfter);
        if (trace)
            std::printf("  ours cpu user %.3f sys %.3f\n",
                        (cpuAfter.ru_utime.tv_sec - cpuBefore.ru_utime.tv_sec) +
                            (cpuAfter.ru_utime.tv_usec - cpuBefore.ru_utime.tv_usec) / 1e6,
                        (cpuAfter.ru_stime.tv_sec - cpuBefore.ru_stime.tv_sec) +
                            (cpuAfter.ru_stime.tv_usec - cpuBefore.ru_stime.tv_usec) / 1e6);
        clock = nullptr;
        ours.push_back(timer.nsecsElapsed() / 1e9);
        peakGrowthKib = std::max(peakGrowthKib, procStatusKib("VmHWM") - before);
        if (!service.snapshot().hasCachedPdf)
            qFatal("the refresh failed: %s", qPrintable(service.snapshot().errorMessage.value_or(QString())));

        const QString address =
            PdfDownloadService::pdfUriFor(config.pdfUrl, {QStringLiteral("bench"), QStringLiteral("0"), 1})
                .toString();
        curl.push_back(timedRun(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), curlTarget, address}));
        if (trace) {
            rusage children{};
            getrusage(RUSAGE_CHILDREN, &children);
            std::printf("  curl %.3f s, children cpu total user %.3f sys %.3f\n", curl.back(),
                        children.ru_utime.tv_sec + children.ru_utime.tv_usec / 1e6,
                        children.ru_stime.tv_sec + children.ru_stime.tv_usec / 1e6);
        }
        // The hash alone, over the file just written (in the page cache, as ours reads it).
        digest.push_back(timedRun(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), curlTarget}));
        QFile::remove(curlTarget);
        pipeline.push_back(timedRun(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("curl -s \"$1\" | tee \"$2\" | openssl dgst -sha256 >/dev/null"),
             QStringLiteral("sh"), address, curlTarget}));
        QFile::remove(curlTarget);
    }
    server.kill();
    server.waitForFinished();

    const double oursSeconds = median(ours);
    const double curlSeconds = median(curl);
    const double pipelineSeconds = median(pipeline);
    const double digestSeconds = median(digest);
    const double floorSeconds = std::max(curlSeconds, digestSeconds);
    const double megabytes = double(kFileBytes) / 1e6;
    print("file_mb", megabytes);
    print("ours_seconds", oursSeconds);
    print("pipeline_seconds", pipelineSeconds);
    print("curl_seconds", curlSeconds);
    print("openssl_dgst_seconds", digestSeconds);
    print("floor_seconds", floorSeconds);
    print("ours_mb_per_second", megabytes / oursSeconds);
    print("pipeline_mb_per_second", megabytes / pipelineSeconds);
    print("curl_mb_per_second", megabytes / curlSeconds);
    print("peak_rss_growth_mib", double(peakGrowthKib) / 1024);
    print("ratio_bare_curl", curlSeconds / oursSeconds);
    print("ours_over_floor", oursSeconds / floorSeconds);
    print("ratio", pipelineSeconds / oursSeconds);
    return 0;
}
