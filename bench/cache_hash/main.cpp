// Validating a 256 MiB cached document (what every start does) against `openssl dgst -sha256`
// on the same file, side by side in one run. Prints "name: value" lines and "ratio: R" with
// R = openssl time / ours (1 means as fast as openssl).
#include "bench_support.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "services/sha256_digest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace quillmere;
using namespace quillmere::bench;

namespace {

constexpr qint64 kFileBytes = 256LL * 1024 * 1024;
constexpr int kRounds = 5;

// A cache as a committed download leaves it: the file, its sidecar and the stored manifest.
QString prepareCache(const QString &support, PreferenceStore &store)
{
    const QString directory = QDir(support).filePath(QStringLiteral("pdf"));
    QDir().mkpath(directory);
    const QString path = QDir(directory).filePath(QStringLiteral("the_vantorel.pdf"));
    const QString digest = writeNoiseDocument(path, kFileBytes, 4 * 1024 * 1024, 12345);
    const PdfDownloadManifest manifest{QStringLiteral("bench"), digest, kFileBytes};
    QFile sidecar(QDir(directory).filePath(QStringLiteral("the_vantorel.manifest.json")));
    sidecar.open(QIODevice::WriteOnly);
    sidecar.write(manifest.toJson().toUtf8());
    sidecar.close();
    runTask(store.setString(QStringLiteral("pdf_download_service.the_vantorel_manifest"), manifest.toJson()));
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir support;
    auto store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
    const QString path = prepareCache(support.path(), *store);

    PdfDownloadServiceOptions options;
    options.supportDirectoryProvider = [&] { return support.path(); };
    options.logLine = [](const QString &) {};

    // Both read the file from the page cache: one untimed pass warms it.
    QProcess warmUp;
    warmUp.setStandardOutputFile(QProcess::nullDevice());
    warmUp.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), path});
    warmUp.waitForFinished(120000);

    std::vector<double> ours;
    std::vector<double> openssl;
    for (int round = 0; round < kRounds; ++round) {
        PdfDownloadService service(*store, PdfDocumentConfig::handbook(), options);
        QElapsedTimer timer;
        timer.start();
        runTask(service.initialize());
        ours.push_back(timer.nsecsElapsed() / 1e9);
        if (!service.snapshot().hasCachedPdf)
            qFatal("the cache did not validate");

        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        timer.start();
        process.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha256"), path});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            qFatal("openssl dgst failed");
        openssl.push_back(timer.nsecsElapsed() / 1e9);
    }
    const double oursSeconds = median(ours);
    const double opensslSeconds = median(openssl);
    const double mib = double(kFileBytes) / (1024 * 1024);
    print("file_mib", mib);
    print("ours_seconds", oursSeconds);
    print("openssl_seconds", opensslSeconds);
    print("ours_mib_per_second", mib / oursSeconds);
    print("openssl_mib_per_second", mib / opensslSeconds);
    print("ratio", opensslSeconds / oursSeconds);
    return 0;
}
