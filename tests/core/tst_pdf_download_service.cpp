// The download service against a real document server on 127.0.0.1, with real files in
// temporary directories and a real preference store.
#include "document_server.h"
#include "foundation/error_report.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "task_test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace quillmere;
using devserver::DocumentServer;
using devserver::FaultRule;
using namespace std::chrono_literals;

namespace {

const QString kPdfPath = QStringLiteral("/documents/user-manual.pdf");
const QString kManifestPath = QStringLiteral("/documents/user-manual.manifest.json");

// A small file that starts like a PDF; `seed` makes versions differ.
QByteArray samplePdf(qint64 size, char seed = 'a')
{
    QByteArray bytes = QByteArrayLiteral("%PDF-1.7\n");
    bytes.reserve(size);
    quint32 state = quint32(seed) * 2654435761u;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        bytes.append(char(state >> 24));
    }
    return bytes;
}

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray manifestText(const QString &version, const QString &sha256, qint64 size)
{
    return QStringLiteral("{\"version\":\"%1\",\"sha256\":\"%2\",\"size\":%3}")
        .arg(version, sha256)
        .arg(size)
        .toUtf8();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document server over a temporary folder, and services over a temporary support directory
// and preference store that survive "restarts" (new service objects).
struct Fixture
{
    explicit Fixture(bool https = false)
        : server({serverRoot.path(), https})
    {
        QVERIFY(server.listen());
        store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
    }

    void publish(const QByteArray &pdf, const QString &version = QStringLiteral("1.0"))
    {
        writeFile(serverRoot.filePath(QStringLiteral("documents/user-manual.pdf")), pdf);
        writeFile(serverRoot.filePath(QStringLiteral("documents/user-manual.manifest.json")),
                  manifestText(version, digestOf(pdf), pdf.size()));
    }

    PdfDownloadServiceOptions options()
    {
        PdfDownloadServiceOptions o;
        o.supportDirectoryProvider = [this] { return supportDirectory; };
        o.logLine = [this](const QString &line) { log.append(line); };
        o.requestTimeout = timeout;
        return o;
    }

    // A fresh service, as at the next start of the application.
    PdfDownloadService &start(const QUrl &baseUrl = {})
    {
        const QUrl base = baseUrl.isEmpty() ? server.baseUrl() : baseUrl;
        service = std::make_unique<PdfDownloadService>(
            *store, PdfDocumentConfig::make(PdfDocumentType::userManual, base), options());
        snapshots.clear();
        QObject::connect(service.get(), &Observable::changed, service.get(),
                         [this] { snapshots.append(service->snapshot()); });
        test::awaitTask(service->initialize());
        snapshots.clear(); // what the refresh publishes
        return *service;
    }

    void refresh() { test::awaitTask(service->refreshInBackground(), 20000); }

    QString cachePath(const QString &name) const
    {
        return QDir(supportDirectory).filePath(QStringLiteral("pdf/") + name);
    }

    QStringList temporaryFiles() const
    {
        return QDir(QDir(supportDirectory).filePath(QStringLiteral("pdf")))
            .entryList({QStringLiteral("*.tmp")}, QDir::Files);
    }

    QStringList errorLines() const { return log.filter(QStringLiteral("[PdfDownload] PdfDownload error: ")); }

    QTemporaryDir serverRoot;
    QTemporaryDir support;
    QString supportDirectory = support.path();
    DocumentServer server;
    std::unique_ptr<PreferenceStore> store;
    std::chrono::milliseconds timeout = 5000ms;
    std::unique_ptr<PdfDownloadService> service;
    QList<PdfDownloadSnapshot> snapshots;
    QStringList log;
};

} // namespace

class TestPdfDownloadService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void downloadsVerifiesAndCommits()
    {
        Fixture f;
        const QByteArray pdf = samplePdf(3 * 1024 * 1024);
        f.publish(pdf);
        PdfDownloadService &service = f.start();
        QCOMPARE(service.snapshot(), PdfDownloadSnapshot{});

        f.refresh();
        const PdfDownloadSnapshot &done = service.snapshot();
        QVERIFY(done.hasCachedPdf);
        QCOMPARE(done.cachedFilePath, std::optional<QString>(f.cachePath(QStringLiteral("user_manual.pdf"))));
        QVERIFY(!done.isDownloading && !done.isCheckingForUpdates && !done.failure && !done.errorMessage);
        QCOMPARE(done.downloadedBytes, 0);
        QCOMPARE(done.totalBytes, std::nullopt);
        QCOMPARE(readFile(*done.cachedFilePath), pdf);

        // Stored manifest and sidecar hold the same text; no temporary file is left.
        const QString manifest = manifestText(QStringLiteral("1.0"), digestOf(pdf), pdf.size());
        QCOMPARE(f.store->getString(QStringLiteral("pdf_download_service.user_manual_manifest")),
                 std::optional<QString>(manifest));
        QCOMPARE(readFile(f.cachePath(QStringLiteral("user_manual.manifest.json"))), manifest.toUtf8());
        QCOMPARE(f.temporaryFiles(), QStringList());

        // The versioned address, and the log lines of the download.
        const QString expectedQuery = QStringLiteral("v=") + digestOf(pdf).left(16);
        QVERIFY2(f.server.requests().contains(kPdfPath + QLatin1Char('?') + expectedQuery),
                 qPrintable(f.server.requests().join(QLatin1Char(' '))));
        QVERIFY(f.log.contains(QStringLiteral("[PdfDownload] Downloading user_manual.pdf from %1%2?%3")
                                   .arg(f.server.baseUrl().toString(), kPdfPath, expectedQuery)));
        QVERIFY(f.log.contains(QStringLiteral("[PdfDownload] Saving user_manual.pdf into ") +
                               QDir(f.supportDirectory).filePath(QStringLiteral("pdf"))));

        // Progress: checking, then downloading from 0 with the manifest size, rising, published
        // only when the whole percentage changes.
        QVERIFY(f.snapshots.first().isCheckingForUpdates && !f.snapshots.first().isDownloading);
        QList<PdfDownloadSnapshot> downloading;
        for (const PdfDownloadSnapshot &s : std::as_const(f.snapshots))
            if (s.isDownloading)
                downloading.append(s);
        QVERIFY(downloading.size() >= 2);
        QCOMPARE(downloading.first().downloadProgress(), std::optional<double>(0.0));
        QCOMPARE(downloading.first().totalBytes, std::optional<qint64>(pdf.size()));
        QCOMPARE(downloading.last().downloadedBytes, pdf.size());
        QVERIFY(downloading.size() <= 101);
        for (qsizetype i = 1; i < downloading.size(); ++i)
            QVERIFY(downloading[i].downloadedBytes * 100 / pdf.size() >
                    downloading[i - 1].downloadedBytes * 100 / pdf.size());
    }

    void currentCacheValidatesWithoutDownloading()
    {
        Fixture f;
        f.publish(samplePdf(200 * 1024));
        f.start();
        f.refresh();
        QCOMPARE(f.server.requestCount(kPdfPath), 1);

        PdfDownloadService &next = f.start();
        QVERIFY(next.snapshot().hasCachedPdf);
        QCOMPARE(next.snapshot().cachedFilePath,
                 std::optional<QString>(f.cachePath(QStringLiteral("user_manual.pdf"))));
        f.refresh();
        QCOMPARE(f.server.requestCount(kPdfPath), 1);
        for (const PdfDownloadSnapshot &s : std::as_const(f.snapshots))
            QVERIFY(!s.isDownloading && s.totalBytes == std::nullopt && s.downloadedBytes == 0);
        QVERIFY(next.snapshot().hasCachedPdf && !next.snapshot().isCheckingForUpdates);
    }

    void newVersionReplacesTheCachedFile()
    {
        Fixture f;
        f.publish(samplePdf(100 * 1024, 'a'), QStringLiteral("1.0"));
        PdfDownloadService &service = f.start();
        f.refresh();
        const QByteArray second = samplePdf(120 * 1024, 'b');
        f.publish(second, QStringLiteral("2.0"));
        f.snapshots.clear();
        f.refresh();
        QCOMPARE(readFile(*service.snapshot().cachedFilePath), second);
        // The old file stayed published while the new one downloaded.
        for (const PdfDownloadSnapshot &s : std::as_const(f.snapshots))
            QVERIFY(s.hasCachedPdf && s.cachedFilePath == service.snapshot().cachedFilePath);
        QCOMPARE(f.server.requestCount(kPdfPath), 2);
    }

    void invalidManifest_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        const QString digest(64, QLatin1Char('a'));
        const QByteArray html = "  \n\t<!DOCTYPE html><html><body>" + QByteArray(300, 'x') + "</body></html>";
        QTest::newRow("html, preview cut at 200")
            << html
            << QStringLiteral("Manifest response was HTML instead of JSON. Preview: ") +
                   QString::fromLatin1(html.left(200)) + QStringLiteral("…");
        QTest::newRow("not json") << QByteArray("{\"version\": 1.0,")
                                  << QStringLiteral(
                                         "Manifest response was not valid JSON. Preview: {\"version\": 1.0,");
        QTest::newRow("array") << QByteArray("[1, 2]") << QStringLiteral("Invalid PDF manifest payload.");
        QTest::newRow("number version") << manifestText(QStringLiteral("1"), digest, 10).replace("\"1\"", "1")
                                        << QStringLiteral("Invalid PDF manifest payload.");
        QTest::newRow("size 12.0") << manifestText(QStringLiteral("1"), digest, 12).replace("12}", "12.0}")
                                   << QStringLiteral("Invalid PDF manifest payload.");
        QTest::newRow("missing size")
            << QByteArray("{\"version\":\"1\",\"sha256\":\"" + digest.toLatin1() + "\"}")
            << QStringLiteral("Invalid PDF manifest payload.");
        QTest::newRow("empty version") << manifestText(QString(), digest, 10)
                                       << QStringLiteral("Manifest version must be a non-empty string.");
        QTest::newRow("uppercase digest")
            << manifestText(QStringLiteral("1"), digest.toUpper(), 10)
            << QStringLiteral("Manifest sha256 must be a 64-character lowercase hex string.");
        QTest::newRow("63 digits") << manifestText(QStringLiteral("1"), digest.left(63), 10)
                                   << QStringLiteral(
                                          "Manifest sha256 must be a 64-character lowercase hex string.");
        QTest::newRow("size 0") << manifestText(QStringLiteral("1"), digest, 0)
                                << QStringLiteral("Manifest size must be a positive integer.");
        QTest::newRow("negative size") << manifestText(QStringLiteral("1"), digest, -5)
                                       << QStringLiteral("Manifest size must be a positive integer.");
    }

    void invalidManifest()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Fixture f;
        f.publish(samplePdf(1000));
        f.server.addFault(FaultRule::withBody(kManifestPath, body));
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().errorMessage, std::optional<QString>(message));
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::server));
        QVERIFY(!service.snapshot().isCheckingForUpdates && !service.snapshot().hasCachedPdf);
        QCOMPARE(f.server.requestCount(kPdfPath), 0);
        QCOMPARE(f.errorLines().size(), 1 + (message.startsWith(QLatin1String("Manifest response")) ? 1 : 0));
        QVERIFY(f.errorLines().last().endsWith(message));
    }

    void manifestStatusOtherThan200()
    {
        Fixture f;
        f.server.addFault(FaultRule::withStatus(kManifestPath, 503));
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(
            service.snapshot().errorMessage,
            std::optional<QString>(QStringLiteral("User's Manual manifest request failed. Please retry.")));
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::server));
        QVERIFY(f.log.contains(
            QStringLiteral("[PdfDownload] PdfDownload error: request failed for %1%2 with status 503")
                .arg(f.server.baseUrl().toString(), kManifestPath)));
    }

    void malformedUtf8IsReportedAsUnknown()
    {
        Fixture f;
        f.server.addFault(FaultRule::withBody(kManifestPath, QByteArray("{\"version\":\"\xff\xfe\"}")));
        QList<ErrorReport> reports;
        const ErrorReportHandler previous =
            setErrorReportHandler([&reports](const ErrorReport &report) { reports.append(report); });
        PdfDownloadService &service = f.start();
        f.refresh();
        setErrorReportHandler(previous);
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::unknown));
        QCOMPARE(service.snapshot().errorMessage,
                 std::optional<QString>(service.documentConfig().downloadFailedMessage));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().context, QStringLiteral("while refreshing User's Manual PDF cache"));
    }

    void pdfNotFoundThreeAttempts()
    {
        Fixture f;
        f.publish(samplePdf(5000));
        f.server.addFault(FaultRule::withStatus(kPdfPath, 404));
        PdfDownloadService &service = f.start();
        f.refresh();
        const QString failed = service.documentConfig().downloadFailedMessage;
        QCOMPARE(service.snapshot().errorMessage, std::optional<QString>(failed));
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::server));
        QCOMPARE(f.server.requestCount(kPdfPath), 3);
        const QStringList attempts = f.log.filter(QStringLiteral("download attempt"));
        QCOMPARE(attempts,
                 (QStringList{
                     QStringLiteral("[PdfDownload] PdfDownload error: download attempt 1 failed: ") + failed,
                     QStringLiteral("[PdfDownload] PdfDownload error: download attempt 2 failed: ") + failed,
                     QStringLiteral("[PdfDownload] PdfDownload error: download attempt 3 failed: ") + failed,
                 }));
        QCOMPARE(f.temporaryFiles(), QStringList());
        QVERIFY(!QFile::exists(f.cachePath(QStringLiteral("user_manual.pdf"))));
    }

    void verification_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");

        const QByteArray pdf = samplePdf(4096);
        const QByteArray other = samplePdf(4096, 'z');
        // Same size, other bytes: the digest fails.
        QTest::newRow("digest") << other << manifestText(QStringLiteral("1"), digestOf(pdf), pdf.size())
                                << QStringLiteral(
                                       "The downloaded User's Manual PDF failed checksum validation.")
                                << QStringLiteral("checksum mismatch");
        // Wrong digest and wrong size: the digest is tested first.
        QTest::newRow("digest before size")
            << other << manifestText(QStringLiteral("1"), digestOf(pdf), 999)
            << QStringLiteral("The downloaded User's Manual PDF failed checksum validation.")
            << QStringLiteral("checksum mismatch");
        // The digest matches, the size does not.
        QTest::newRow("size") << pdf << manifestText(QStringLiteral("1"), digestOf(pdf), pdf.size() + 1)
                              << QStringLiteral(
                                     "The downloaded User's Manual PDF size did not match the manifest.")
                              << QStringLiteral("size mismatch");
        // Digest and size match a file that is not a PDF.
        const QByteArray notPdf = "%PDX" + pdf.mid(4);
        QTest::newRow("header") << notPdf
                                << manifestText(QStringLiteral("1"), digestOf(notPdf), notPdf.size())
                                << QStringLiteral("The downloaded User's Manual file was not a valid PDF.")
                                << QStringLiteral("invalid PDF header");
    }

    void verification()
    {
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, manifest);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        Fixture f;
        writeFile(f.serverRoot.filePath(QStringLiteral("documents/user-manual.pdf")), served);
        writeFile(f.serverRoot.filePath(QStringLiteral("documents/user-manual.manifest.json")), manifest);
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().errorMessage, std::optional<QString>(message));
        QCOMPARE(service.snapshot().failure,
                 std::optional<PdfDownloadFailure>(PdfDownloadFailure::invalidFile));
        QCOMPARE(f.log
                     .filter(QStringLiteral("verification failed: ") + logged +
                             QStringLiteral(" for user_manual.pdf"))
                     .size(),
                 3);
        QCOMPARE(f.temporaryFiles(), QStringList());
        QVERIFY(!QFile::exists(f.cachePath(QStringLiteral("user_manual.pdf"))));
        QVERIFY(!f.store->containsKey(QStringLiteral("pdf_download_service.user_manual_manifest")));
    }

    void interruptedCommitInvalidatesTheCache()
    {
        Fixture f;
        const QByteArray pdf = samplePdf(50 * 1024);
        f.publish(pdf, QStringLiteral("2.0"));
        f.start();
        f.refresh();
        QVERIFY(f.service->snapshot().hasCachedPdf);

        // As if the run ended after the preference was written but before the sidecar: the stored
        // manifest and the sidecar differ although the PDF is intact.
        writeFile(f.cachePath(QStringLiteral("user_manual.manifest.json")),
                  manifestText(QStringLiteral("1.0"), digestOf(pdf), pdf.size()));
        PdfDownloadService &next = f.start();
        QVERIFY(!next.snapshot().hasCachedPdf);
        QCOMPARE(next.snapshot().cachedFilePath, std::nullopt);
        f.refresh();
        QVERIFY(next.snapshot().hasCachedPdf);
        QCOMPARE(f.server.requestCount(kPdfPath), 2);
    }

    void networkDownKeepsTheValidCache()
    {
        Fixture f;
        f.publish(samplePdf(10 * 1024));
        f.start();
        f.refresh();
        const std::optional<QString> path = f.service->snapshot().cachedFilePath;

        // A port with nothing listening behind it.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        QUrl dead = f.server.baseUrl();
        dead.setPort(closed.serverPort());
        closed.close();

        PdfDownloadService &offline = f.start(dead);
        f.refresh();
        QCOMPARE(offline.snapshot().failure,
                 std::optional<PdfDownloadFailure>(PdfDownloadFailure::noConnection));
        QCOMPARE(offline.snapshot().errorMessage,
                 std::optional<QString>(offline.documentConfig().downloadFailedMessage));
        QVERIFY(offline.snapshot().hasCachedPdf);
        QCOMPARE(offline.snapshot().cachedFilePath, path);
        QVERIFY(f.errorLines().last().contains(QLatin1String("connection failed: ")));
    }

    void retryDuringARefreshJoinsIt()
    {
        Fixture f;
        f.publish(samplePdf(64 * 1024));
        // A slow manifest keeps the first refresh running while the others are asked for.
        f.server.addFault(FaultRule::trickled(kManifestPath, 16, 5));
        PdfDownloadService &service = f.start();
        int finished = 0;
        auto run = [&]() -> QCoro::Task<> {
            co_await service.refreshInBackground();
            ++finished;
        };
        auto first = run();
        auto second = run();
        auto third = run();
        QVERIFY(service.isRefreshing());
        QTRY_COMPARE_WITH_TIMEOUT(finished, 3, 20000);
        QCOMPARE(f.server.requestCount(kManifestPath), 1);
        QCOMPARE(f.server.requestCount(kPdfPath), 1);
        QVERIFY(service.snapshot().hasCachedPdf);
    }

    void stalledConnection_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("requests");
        QTest::newRow("manifest") << kManifestPath
                                  << QStringLiteral("User's Manual request timed out. Please retry.")
                                  << QStringLiteral("request timed out: PDF request timed out.") << 1;
        QTest::newRow("pdf") << kPdfPath << QStringLiteral("User's Manual download timed out. Please retry.")
                             << QStringLiteral("download timed out: PDF download stream timed out.") << 3;
    }

    void stalledConnection()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        QFETCH(int, requests);
        Fixture f;
        f.timeout = 250ms;
        f.publish(samplePdf(256 * 1024));
        f.server.addFault(FaultRule::stallAfter(path, 10));
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().errorMessage, std::optional<QString>(message));
        QCOMPARE(service.snapshot().failure,
                 std::optional<PdfDownloadFailure>(PdfDownloadFailure::noConnection));
        QCOMPARE(f.server.requestCount(path), requests);
        QVERIFY2(f.errorLines().filter(logged).size() >= 1, qPrintable(f.log.join(QLatin1Char('\n'))));
        // The stalled connections were torn down by the client, not left open.
        QTRY_COMPARE(f.server.openConnections(), 0);
        QCOMPARE(f.temporaryFiles(), QStringList());
    }

    void droppedConnection()
    {
        Fixture f;
        f.publish(samplePdf(512 * 1024));
        f.server.addFault(FaultRule::dropAfter(kPdfPath, 100 * 1024));
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().failure,
                 std::optional<PdfDownloadFailure>(PdfDownloadFailure::noConnection));
        QCOMPARE(service.snapshot().errorMessage,
                 std::optional<QString>(service.documentConfig().downloadFailedMessage));
        QCOMPARE(f.server.requestCount(kPdfPath), 3);
        QCOMPARE(f.errorLines().filter(QStringLiteral("download failed: ")).size(), 3);
    }

    void redirects_data()
    {
        QTest::addColumn<int>("hops");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }

    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(bool, succeeds);
        Fixture f;
        f.publish(samplePdf(8 * 1024));
        f.server.addFault(FaultRule::redirectChain(kPdfPath, hops));
        PdfDownloadService &service = f.start();
        f.refresh();
        QVERIFY2(service.snapshot().hasCachedPdf == succeeds, qPrintable(f.log.join(QLatin1Char('\n'))));
        if (!succeeds)
            QCOMPARE(service.snapshot().failure,
                     std::optional<PdfDownloadFailure>(PdfDownloadFailure::noConnection));
    }

    void selfSignedCertificateIsRefused()
    {
        Fixture f(true);
        f.publish(samplePdf(1000));
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().failure,
                 std::optional<PdfDownloadFailure>(PdfDownloadFailure::certificate));
        QCOMPARE(service.snapshot().errorMessage,
                 std::optional<QString>(service.documentConfig().downloadFailedMessage));
        QVERIFY(f.errorLines().last().contains(QLatin1String("secure connection failed: ")));
    }

    void noRedirectFromHttpsToHttp()
    {
        Fixture f(true);
        Fixture plain;
        const QByteArray pdf = samplePdf(2000);
        f.publish(pdf);
        plain.publish(pdf);
        // Trust this server's certificate for the test, so that only the redirect can fail.
        const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = previous;
        trusting.addCaCertificate(f.server.certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
        f.server.addFault(FaultRule::redirectingTo(kPdfPath, plain.server.baseUrl().toString() + kPdfPath));
        PdfDownloadService &service = f.start();
        f.refresh();
        QSslConfiguration::setDefaultConfiguration(previous);
        QVERIFY2(!service.snapshot().hasCachedPdf, qPrintable(f.log.join(QLatin1Char('\n'))));
        QCOMPARE(service.snapshot().failure,
                 std::optional<PdfDownloadFailure>(PdfDownloadFailure::noConnection));
        QCOMPARE(f.server.requestCount(kManifestPath), 1); // the manifest came over https
        QCOMPARE(plain.server.requestCount(kPdfPath), 0);
    }

    void unwritableCacheDirectory()
    {
        Fixture f;
        f.publish(samplePdf(1000));
        // "pdf" exists as a file, so the cache directory cannot be created (even for root).
        writeFile(QDir(f.supportDirectory).filePath(QStringLiteral("pdf")), "not a directory");
        PdfDownloadService &service = f.start();
        QVERIFY(!service.snapshot().hasCachedPdf);
        f.refresh();
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::storage));
        QCOMPARE(service.snapshot().errorMessage,
                 std::optional<QString>(
                     QStringLiteral("User's Manual could not be saved locally. Please retry.")));
        QVERIFY(f.errorLines().last().contains(QLatin1String("save failed: ")));
    }

    void refusedManifestWriteDropsTheDownload()
    {
        Fixture f;
        f.publish(samplePdf(4000));
        PdfDownloadServiceOptions options = f.options();
        options.manifestWriter = [](QString, QString) -> QCoro::Task<bool> { co_return false; };
        PdfDownloadService service(
            *f.store, PdfDocumentConfig::make(PdfDocumentType::userManual, f.server.baseUrl()), options);
        test::awaitTask(service.refreshInBackground(), 20000);
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::storage));
        QCOMPARE(service.snapshot().errorMessage,
                 std::optional<QString>(QStringLiteral("Could not persist User's Manual PDF manifest.")));
        QVERIFY(!service.snapshot().hasCachedPdf && !service.snapshot().cachedFilePath);
        QVERIFY(!QFile::exists(f.cachePath(QStringLiteral("user_manual.pdf"))));
        QVERIFY(f.errorLines().last().endsWith(
            QStringLiteral("Could not persist User's Manual PDF manifest. Could not persist PDF manifest.")));
    }

    void pdfUriFor_data()
    {
        QTest::addColumn<QString>("pdfUrl");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("expected");
        const QString digest = QStringLiteral("0123456789abcdef") + QString(48, QLatin1Char('e'));
        QTest::newRow("plain") << QStringLiteral("https://d.example/documents/a.pdf") << digest
                               << QStringLiteral("https://d.example/documents/a.pdf?v=0123456789abcdef");
        QTest::newRow("keeps the query")
            << QStringLiteral("https://d.example/a.pdf?lang=en&x=1") << digest
            << QStringLiteral("https://d.example/a.pdf?lang=en&x=1&v=0123456789abcdef");
        QTest::newRow("replaces v") << QStringLiteral("https://d.example/a.pdf?v=old&lang=en") << digest
                                    << QStringLiteral("https://d.example/a.pdf?v=0123456789abcdef&lang=en");
        QTest::newRow("another version") << QStringLiteral("https://d.example/a.pdf")
                                         << QStringLiteral("fedcba9876543210") + QString(48, QLatin1Char('0'))
                                         << QStringLiteral("https://d.example/a.pdf?v=fedcba9876543210");
        QTest::newRow("short digest") << QStringLiteral("https://d.example/a.pdf") << QStringLiteral("abc")
                                      << QStringLiteral("https://d.example/a.pdf?v=abc");
    }

    void pdfUriFor()
    {
        QFETCH(QString, pdfUrl);
        QFETCH(QString, sha256);
        QFETCH(QString, expected);
        QCOMPARE(PdfDownloadService::pdfUriFor(QUrl(pdfUrl), {QStringLiteral("1"), sha256, 1}).toString(),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestPdfDownloadService)
#include "tst_pdf_download_service.moc"
