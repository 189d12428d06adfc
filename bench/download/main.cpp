// A 200 MB document refreshed from the document server on loopback (manifest, download,
// hash, verify, commit) against `curl -s -o` of the same address, side by side in one run.
// Prints "name: value" lines, the peak resident memory growth of ours, and "ratio: R" with
// R = curl time / ours (1 means as fast as curl).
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

        QProcess process;
        timer.start();
        process.start(
            QStringLiteral("curl"),
            {QStringLiteral("-s"), QStringLiteral("-o"), curlTarget,
             PdfDownloadService::pdfUriFor(config.pdfUrl, {QStringLiteral("bench"), QStringLiteral("0"), 1})
                 .toString()});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            qFatal("curl failed");
        curl.push_back(timer.nsecsElapsed() / 1e9);
        if (trace) {
            rusage children{};
            getrusage(RUSAGE_CHILDREN, &children);
            std::printf("  curl %.3f s, children cpu total user %.3f sys %.3f\n", curl.back(),
                        children.ru_utime.tv_sec + children.ru_utime.tv_usec / 1e6,
                        children.ru_stime.tv_sec + children.ru_stime.tv_usec / 1e6);
        }
        QFile::remove(curlTarget);
    }
    server.kill();
    server.waitForFinished();

    const double oursSeconds = median(ours);
    const double curlSeconds = median(curl);
    const double megabytes = double(kFileBytes) / 1e6;
    print("file_mb", megabytes);
    print("ours_seconds", oursSeconds);
    print("curl_seconds", curlSeconds);
    print("ours_mb_per_second", megabytes / oursSeconds);
    print("curl_mb_per_second", megabytes / curlSeconds);
    print("peak_rss_growth_mib", double(peakGrowthKib) / 1024);
    print("ratio", curlSeconds / oursSeconds);
    return 0;
}
