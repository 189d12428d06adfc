// The download service against a real document server on 127.0.0.1, with real files in
// temporary directories and a real preference store.
#include "document_server.h"
#include "foundation/error_report.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "task_test_support.h"

#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace quillmere;
using devserver::DocumentServer;
using devserver::FaultRule;
using namespace std::chrono_literals;

// Lets a row of a test table carry a whole fault rule for the server.
Q_DECLARE_METATYPE(devserver::FaultRule)

namespace {

// Paths as the server sees them, used for faults and for counting requests. Fixture::publish
// writes to the matching files below the server's root, so a change here has to be made there as
// well.
const QString kPdfPath = QStringLiteral("/documents/user-manual.pdf");
const QString kManifestPath = QStringLiteral("/documents/user-manual.manifest.json");

// A small file that starts like a PDF; `seed` makes versions differ.
QByteArray samplePdf(qint64 size, char seed = 'a')
{
    // The header comes first because the service tests it after the download. It is nine bytes
    // long, so a smaller size still yields these nine bytes.
    QByteArray bytes = QByteArrayLiteral("%PDF-1.7\n");
    bytes.reserve(size);
    // A simple generator with unsigned 32-bit wrap-around. The same size and seed give the same
    // bytes each time, so a test can call samplePdf again and get a matching digest, while another
    // seed gives a file of equal length with another digest.
    quint32 state = quint32(seed) * 2654435761u;
    while (bytes.size() < size) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        bytes.append(char(state >> 24));
    }
    return bytes;
}

QString digestOf(const QByteArray &bytes)
{
    // toHex writes lower-case digits, the form the manifest check insists on.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray manifestText(const QString &version, const QString &sha256, qint64 size)
{
    // The text has no blanks, and tests compare the stored copies with it character by character,
    // so its layout matters. The values go in without escaping, which means callers pass text that
    // needs none. Some invalidManifest rows also edit this exact layout.
    return QStringLiteral("{\"version\":\"%1\",\"sha256\":\"%2\",\"size\":%3}")
        .arg(version, sha256)
        .arg(size)
        .toUtf8();
}

// Creates the parent folders, so a test can fill the cache before a service has run. A failed
// check returns from this helper only: the test is marked as failed, but its next lines still run.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing or unreadable file gives empty bytes, so a comparison with expected content fails
// without a separate existence check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document server over a temporary folder, and services over a temporary support directory
// and preference store that survive "restarts" (new service objects).
struct Fixture
{
    // The server gets its root folder in the initializer list and starts listening here, so a port
    // is known before a test asks for baseUrl. With https set it serves over TLS.
    explicit Fixture(bool https = false)
        : server({serverRoot.path(), https})
    {
        QVERIFY(server.listen());
        store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
    }

    // Writes the PDF and a manifest that truly describes it. Tests that need the two to disagree
    // write the files themselves or add a fault to the server.
    void publish(const QByteArray &pdf, const QString &version = QStringLiteral("1.0"))
    {
        writeFile(serverRoot.filePath(QStringLiteral("documents/user-manual.pdf")), pdf);
        writeFile(serverRoot.filePath(QStringLiteral("documents/user-manual.manifest.json")),
                  manifestText(version, digestOf(pdf), pdf.size()));
    }

    PdfDownloadServiceOptions options()
    {
        // The callbacks capture the fixture, so it has to outlive the services built from these
        // options. The support directory is read when the service asks for it, but the timeout is
        // copied now, so a test that shortens the timeout must do so before start().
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
        // Assigning the new service destroys the previous one, so a reference returned by an
        // earlier start() must not be used after this. Store and support directory stay, which is
        // what makes the new service look like the next run.
        service = std::make_unique<PdfDownloadService>(
            *store, PdfDocumentConfig::make(PdfDocumentType::userManual, base), options());
        snapshots.clear();
        // Records a snapshot at each change signal. The service is also the context object, so the
        // connection ends with it.
        QObject::connect(service.get(), &Observable::changed, service.get(),
                         [this] { snapshots.append(service->snapshot()); });
        // Start-up work, such as checking the cached file, is finished before the test goes on, so
        // the returned service already shows whether its cache was accepted.
        test::awaitTask(service->initialize());
        snapshots.clear(); // what the refresh publishes
        return *service;
    }

    void refresh() { test::awaitTask(service->refreshInBackground(), 20000); }

    QString cachePath(const QString &name) const
    {
        return QDir(supportDirectory).filePath(QStringLiteral("pdf/") + name);
    }

    // Partial downloads left in the cache folder. A folder that does not exist lists as empty, so
    // this also works when nothing was ever saved.
    QStringList temporaryFiles() const
    {
        return QDir(QDir(supportDirectory).filePath(QStringLiteral("pdf")))
            .entryList({QStringLiteral("*.tmp")}, QDir::Files);
    }

    QStringList errorLines() const { return log.filter(QStringLiteral("[PdfDownload] PdfDownload error: ")); }

    // The order of these members matters, since they are initialised from top to bottom. The
    // server needs serverRoot, supportDirectory needs support, and the service stands after the
    // store so that it is destroyed before the store it was built on.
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

// A service whose memory the test owns: once destroyed, the memory is overwritten (and, under
// AddressSanitizer, poisoned), so that a coroutine touching the service after its destruction
// crashes or is reported instead of passing unseen.
class ScribbledService
{
public:
    // Builds the service by placement new inside the buffer. The initializer reads m_storage, so
    // that member has to stay declared before m_service.
    template<typename... Args>
    explicit ScribbledService(Args &&...args)
        : m_service(new (m_storage.get()) PdfDownloadService(std::forward<Args>(args)...))
    {}

    // After destroy() the pointer is null and the service's destructor must not run a second time.
    // Under AddressSanitizer the buffer is then released from its poisoning, because it is about
    // to be handed back to the allocator.
    ~ScribbledService()
    {
        if (m_service)
            m_service->~PdfDownloadService();
#if defined(__SANITIZE_ADDRESS__)
        else
            ASAN_UNPOISON_MEMORY_REGION(m_storage.get(), sizeof(PdfDownloadService));
#endif
    }

    // Gives null once destroy() has run, so a test may not go through it afterwards.
    PdfDownloadService *operator->() const
    {
        return m_service;
    }

    void destroy()
    {
        // The pointer is cleared before the destructor runs, which tells ~ScribbledService that
        // nothing is left to destroy. For the same reason destroy() can be called only once.
        std::exchange(m_service, nullptr)->~PdfDownloadService();
        // The filler is not zero, so a stale pointer read from here does not pass for a null one
        // and slip through a null check.
        std::memset(m_storage.get(), 0xa5, sizeof(PdfDownloadService));
#if defined(__SANITIZE_ADDRESS__)
        // Poisoning has to follow the overwriting, since a write into poisoned memory would itself
        // be reported.
        ASAN_POISON_MEMORY_REGION(m_storage.get(), sizeof(PdfDownloadService));
#endif
    }

private:
    // An array of bytes from plain new is aligned only to the default. A service type with
    // stricter alignment could not be built in it, and this stops the build in that case.
    static_assert(alignof(PdfDownloadService) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    std::unique_ptr<std::byte[]> m_storage{new std::byte[sizeof(PdfDownloadService)]};
    PdfDownloadService *m_service;
};

// A manifest write that takes a while (a timer), and tells when it started.
QCoro::Task<bool> slowManifestWrite(bool *started)
{
    *started = true;
    // A QCoro task runs at once up to its first wait, so the flag is set before this pause. The
    // pause gives the test time to destroy the service between the start of the write and its
    // result. The flag's address is not used after it.
    co_await QCoro::sleepFor(200ms);
    co_return true;
}

} // namespace

// Each test function makes its own Fixture, so folders, server, store and log are not shared
// between tests. The usual path is to publish, start, optionally add a fault, refresh, and then
// compare the snapshot with the files on disk, the log and the server's request counts.
class TestPdfDownloadService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void downloadsVerifiesAndCommits()
    {
        Fixture f;
        // Three mebibytes are large enough for the body to arrive in several pieces, which the
        // progress checks further down depend on.
        const QByteArray pdf = samplePdf(3 * 1024 * 1024);
        f.publish(pdf);
        PdfDownloadService &service = f.start();
        // Nothing is cached yet, so start-up leaves the snapshot at its default values.
        QCOMPARE(service.snapshot(), PdfDownloadSnapshot{});

        f.refresh();
        const PdfDownloadSnapshot &done = service.snapshot();
        QVERIFY(done.hasCachedPdf);
        QCOMPARE(done.cachedFilePath, std::optional<QString>(f.cachePath(QStringLiteral("user_manual.pdf"))));
        QVERIFY(!done.isDownloading && !done.isCheckingForUpdates && !done.failure && !done.errorMessage);
        // The progress fields go back to their idle values once the file is in place; the finished
        // size is not kept in them.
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
        // The query holds the first 16 characters of the digest, so another version of the
        // document is asked for under another address.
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
        // Whole percentages run from 0 to 100, which allows 101 different values at most.
        QVERIFY(downloading.size() <= 101);
        // Integer division gives the whole percentage. With 3145728 bytes, 31457 bytes are still 0
        // and 31458 are 1. Each snapshot must show a higher value than the one before, so two in
        // the same percentage would fail.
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
        // The cached file is already reported after start-up, before the refresh has asked the
        // server anything.
        QVERIFY(next.snapshot().hasCachedPdf);
        QCOMPARE(next.snapshot().cachedFilePath,
                 std::optional<QString>(f.cachePath(QStringLiteral("user_manual.pdf"))));
        f.refresh();
        // The count is still the 1 of the first run: the refresh compared manifests and had no
        // reason to fetch the PDF.
        QCOMPARE(f.server.requestCount(kPdfPath), 1);
        // start() empties the list at its end, so these snapshots come from the refresh alone.
        // None of them may show progress, not even for a moment.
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
        // Another seed and another length, so neither digest nor size can match the first version.
        const QByteArray second = samplePdf(120 * 1024, 'b');
        f.publish(second, QStringLiteral("2.0"));
        // Removes the snapshots of the first download, in which no file was cached at the
        // beginning and which would fail the loop below.
        f.snapshots.clear();
        f.refresh();
        QCOMPARE(readFile(*service.snapshot().cachedFilePath), second);
        // The old file stayed published while the new one downloaded.
        for (const PdfDownloadSnapshot &s : std::as_const(f.snapshots))
            QVERIFY(s.hasCachedPdf && s.cachedFilePath == service.snapshot().cachedFilePath);
        QCOMPARE(f.server.requestCount(kPdfPath), 2);
    }

    // The cached file's bytes change but not its length: the check at start-up hashes the file,
    // drops it and the refresh fetches the document again.
    void cachedBytesChangedInPlace()
    {
        Fixture f;
        const QByteArray pdf = samplePdf(150 * 1024);
        f.publish(pdf);
        f.start();
        f.refresh();
        const QString cached = f.cachePath(QStringLiteral("user_manual.pdf"));
        QByteArray damaged = readFile(cached);
        // XOR with a value other than zero is certain to change the byte, and the length stays the
        // same. A check of the size alone would accept this file.
        damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x5a);
        writeFile(cached, damaged);
        QCOMPARE(QFileInfo(cached).size(), pdf.size());

        PdfDownloadService &next = f.start();
        QVERIFY(!next.snapshot().hasCachedPdf);
        f.refresh();
        // One request from the first run and one to replace the dropped file.
        QCOMPARE(f.server.requestCount(kPdfPath), 2);
        QVERIFY(next.snapshot().hasCachedPdf);
        QCOMPARE(readFile(cached), pdf);
    }

    // A new version that fails its checksum leaves the verified earlier one where it was: still
    // shown, still on disk, its manifest still the stored one.
    void failingNewVersionKeepsTheVerifiedCopy()
    {
        Fixture f;
        const QByteArray first = samplePdf(100 * 1024, 'a');
        f.publish(first, QStringLiteral("1.0"));
        PdfDownloadService &service = f.start();
        f.refresh();
        const std::optional<QString> shown = service.snapshot().cachedFilePath;
        QVERIFY(shown);
        // The stored text is kept word for word, so that the comparison after the failed update
        // shows that nothing rewrote it.
        const QString storedManifest =
            f.store->getString(QStringLiteral("pdf_download_service.user_manual_manifest"))
                .value_or(QString());
        QVERIFY(storedManifest.contains(digestOf(first)));

        const QByteArray second = samplePdf(120 * 1024, 'b');
        writeFile(f.serverRoot.filePath(QStringLiteral("documents/user-manual.pdf")), second);
        // The manifest announces the digest of a third file of the same length as the one served.
        // The size therefore fits and only the checksum can fail.
        writeFile(f.serverRoot.filePath(QStringLiteral("documents/user-manual.manifest.json")),
                  manifestText(QStringLiteral("2.0"), digestOf(samplePdf(120 * 1024, 'c')), second.size()));
        f.refresh();
        QCOMPARE(service.snapshot().failure,
                 std::optional<PdfDownloadFailure>(PdfDownloadFailure::invalidFile));
        QCOMPARE(service.snapshot().cachedFilePath, shown);
        QVERIFY(service.snapshot().hasCachedPdf);
        QCOMPARE(readFile(*shown), first);
        QCOMPARE(f.store->getString(QStringLiteral("pdf_download_service.user_manual_manifest")),
                 std::optional<QString>(storedManifest));
        QVERIFY(readFile(f.cachePath(QStringLiteral("user_manual.manifest.json")))
                    .contains(digestOf(first).toLatin1()));
        QCOMPARE(f.temporaryFiles(), QStringList());

        // And the next start still finds it current, without a download.
        PdfDownloadService &next = f.start();
        // This start hashes the file against the manifest that stayed in the store, so it would
        // fail if the aborted update had touched either of them.
        QVERIFY(next.snapshot().hasCachedPdf);
        QCOMPARE(readFile(*next.snapshot().cachedFilePath), first);
    }

    // The rows fall into three groups: text that is HTML or not JSON, JSON without the required
    // fields in the required types, and fields whose values break a rule. Each group has its own
    // messages, and only the first shows a preview of the response.
    void invalidManifest_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");

        const QString digest(64, QLatin1Char('a'));
        // The leading blanks show that HTML is recognised behind white space. The preview is cut
        // from the body as sent, blanks included, and ends with an ellipsis because text was left
        // out; the shorter bodies below have none.
        const QByteArray html = "  \n\t<!DOCTYPE html><html><body>" + QByteArray(300, 'x') + "</body></html>";
        QTest::newRow("html, preview cut at 200")
            << html
            << QStringLiteral("Manifest response was HTML instead of JSON. Preview: ") +
                   QString::fromLatin1(html.left(200)) + QStringLiteral("…");
        QTest::newRow("not json") << QByteArray("{\"version\": 1.0,")
                                  << QStringLiteral(
                                         "Manifest response was not valid JSON. Preview: {\"version\": 1.0,");
        QTest::newRow("empty body") << QByteArray()
                                    << QStringLiteral("Manifest response was not valid JSON. Preview: ");
        // This would be a valid list if it stood between brackets, but it is not a JSON text by
        // itself.
        QTest::newRow("comma list") << QByteArray("1,2")
                                    << QStringLiteral("Manifest response was not valid JSON. Preview: 1,2");
        QTest::newRow("two objects") << QByteArray("{} {}")
                                     << QStringLiteral(
                                            "Manifest response was not valid JSON. Preview: {} {}");
        // A number alone is valid JSON, so it passes the syntax check and fails later, for not
        // being an object with the expected fields.
        QTest::newRow("lone number") << QByteArray(" 42 ") << QStringLiteral("Invalid PDF manifest payload.");
        QTest::newRow("array") << QByteArray("[1, 2]") << QStringLiteral("Invalid PDF manifest payload.");
        // Removing the quotes turns the version into a number, which is refused and not converted
        // to text.
        QTest::newRow("number version") << manifestText(QStringLiteral("1"), digest, 10).replace("\"1\"", "1")
                                        << QStringLiteral("Invalid PDF manifest payload.");
        // 12.0 equals 12 as a number, yet it is refused: the size has to be written as an integer.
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
        // Only the manifest is replaced while the published PDF stays correct. The zero requests
        // for the PDF below therefore show that the refresh stopped at the manifest.
        f.server.addFault(FaultRule::withBody(kManifestPath, body));
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().errorMessage, std::optional<QString>(message));
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::server));
        QVERIFY(!service.snapshot().isCheckingForUpdates && !service.snapshot().hasCachedPdf);
        QCOMPARE(f.server.requestCount(kPdfPath), 0);
        // Messages that start with "Manifest response" come with one more error line in the log,
        // so two lines are expected for them and one for the rest. The message shown to the user
        // ends the last line in both cases.
        QCOMPARE(f.errorLines().size(), 1 + (message.startsWith(QLatin1String("Manifest response")) ? 1 : 0));
        QVERIFY(f.errorLines().last().endsWith(message));
    }

    // A manifest is read up to 64 KiB; one byte more, or a body that never ends, fails at once
    // and the connection is let go.
    void manifestSizeLimit_data()
    {
        QTest::addColumn<FaultRule>("fault");
        QTest::addColumn<bool>("accepted");
        const QByteArray pdf = samplePdf(2048);
        // Blanks after a JSON text are allowed, so padding changes the length and nothing else.
        // The two padded rows differ by a single byte.
        const auto padded = [&pdf](qint64 size) {
            QByteArray text = manifestText(QStringLiteral("1.0"), digestOf(pdf), pdf.size());
            return text.append(QByteArray(size - text.size(), ' '));
        };
        QTest::newRow("64 KiB") << FaultRule::withBody(kManifestPath, padded(64 * 1024)) << true;
        QTest::newRow("one byte over 64 KiB")
            << FaultRule::withBody(kManifestPath, padded(64 * 1024 + 1)) << false;
        QTest::newRow("endless body") << FaultRule::endlessBody(kManifestPath, 4096, 1) << false;
    }

    void manifestSizeLimit()
    {
        QFETCH(FaultRule, fault);
        QFETCH(bool, accepted);
        Fixture f;
        // The same call as in the data function yields the same bytes. The padded manifest
        // therefore matches the published PDF, and the accepted row can finish its download.
        f.publish(samplePdf(2048));
        f.server.addFault(fault);
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().hasCachedPdf, accepted);
        if (!accepted) {
            QCOMPARE(service.snapshot().errorMessage,
                     std::optional<QString>(QStringLiteral("Manifest response was larger than 64 KiB.")));
            QCOMPARE(service.snapshot().failure,
                     std::optional<PdfDownloadFailure>(PdfDownloadFailure::server));
            QVERIFY(f.errorLines().contains(QStringLiteral("[PdfDownload] PdfDownload error: manifest read "
                                                           "failed: response was larger than 65536 bytes")));
            QCOMPARE(f.server.requestCount(kPdfPath), 0);
        }
        // Closing takes a few turns of the event loop, hence the waiting form. For the endless
        // body the count reaches zero only if the client itself ends the connection.
        QTRY_COMPARE(f.server.openConnections(), 0);
    }

    void manifestStatusOtherThan200()
    {
        Fixture f;
        // Nothing is published here, since the fault answers the one request that matters.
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
        // The bytes FF and FE cannot occur in UTF-8, so the body fails as text before it can be
        // judged as JSON. That is why the outcome is unknown and not a server failure.
        f.server.addFault(FaultRule::withBody(kManifestPath, QByteArray("{\"version\":\"\xff\xfe\"}")));
        QList<ErrorReport> reports;
        // The handler is shared by the whole process and this one refers to a local list. It is
        // put back right after the refresh, ahead of the checks, because a failing check leaves
        // the function at once.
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
        // The manifest is still served, so the refresh gets as far as the download and fails
        // there.
        f.server.addFault(FaultRule::withStatus(kPdfPath, 404));
        PdfDownloadService &service = f.start();
        f.refresh();
        const QString failed = service.documentConfig().downloadFailedMessage;
        QCOMPARE(service.snapshot().errorMessage, std::optional<QString>(failed));
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::server));
        // A failed download is tried three times in all, and the attempts in the log are numbered
        // from 1 to match.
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
        // Same length as the first file but another seed, so only the digest can tell them apart.
        const QByteArray other = samplePdf(4096, 'z');
        // Same size, other bytes: the digest fails.
        QTest::newRow("digest") << other << manifestText(QStringLiteral("1"), digestOf(pdf), pdf.size())
                                << QStringLiteral(
                                       "The downloaded User's Manual PDF failed checksum validation.")
                                << QStringLiteral("checksum mismatch");
        // Wrong digest and a body shorter than announced: the digest is tested first. (A longer
        // one never gets here: it is cut off at the first byte too many.)
        QTest::newRow("digest before size")
            << other << manifestText(QStringLiteral("1"), digestOf(pdf), pdf.size() + 999)
            << QStringLiteral("The downloaded User's Manual PDF failed checksum validation.")
            << QStringLiteral("checksum mismatch");
        // The digest matches, the size does not.
        QTest::newRow("size") << pdf << manifestText(QStringLiteral("1"), digestOf(pdf), pdf.size() + 1)
                              << QStringLiteral(
                                     "The downloaded User's Manual PDF size did not match the manifest.")
                              << QStringLiteral("size mismatch");
        // Digest and size match a file that is not a PDF.
        const QByteArray notPdf = "%PDX" + pdf.mid(4);
        // The digest and size are computed from the altered bytes, so both earlier checks pass and
        // the header test is the one that decides.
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
        // A file that fails verification is fetched again, so the log holds the reason once for
        // each of the three attempts.
        QCOMPARE(f.log
                     .filter(QStringLiteral("verification failed: ") + logged +
                             QStringLiteral(" for user_manual.pdf"))
                     .size(),
                 3);
        QCOMPARE(f.temporaryFiles(), QStringList());
        QVERIFY(!QFile::exists(f.cachePath(QStringLiteral("user_manual.pdf"))));
        // The manifest goes into the store only for a verified file. If it were there now, the
        // next start would find a manifest without its document.
        QVERIFY(!f.store->containsKey(QStringLiteral("pdf_download_service.user_manual_manifest")));
    }

    // Bytes past the manifest's size end the attempt at once, whether the body would end later
    // or never: nothing of it is kept, and the server is blamed.
    void bodyLongerThanTheManifest_data()
    {
        QTest::addColumn<FaultRule>("fault");
        // The first 4096 bytes are the right file and 14 more follow. The surplus alone has to end
        // the attempt, although the part before it would pass verification.
        QTest::newRow("longer body") << FaultRule::withBody(kPdfPath, samplePdf(4096) + "trailing bytes");
        QTest::newRow("endless body") << FaultRule::endlessBody(kPdfPath, 1024, 2);
    }

    void bodyLongerThanTheManifest()
    {
        QFETCH(FaultRule, fault);
        Fixture f;
        f.publish(samplePdf(4096));
        f.server.addFault(fault);
        PdfDownloadService &service = f.start();
        f.refresh();
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::server));
        // The message is the one for a size mismatch, but the failure kind differs from the one in
        // verification(), where a complete file was found to be wrong.
        QCOMPARE(service.snapshot().errorMessage,
                 std::optional<QString>(service.documentConfig().sizeMismatchMessage));
        QCOMPARE(f.server.requestCount(kPdfPath), 3);
        QCOMPARE(f.errorLines()
                     .filter(QStringLiteral("download aborted: the server sent more than the manifest's 4096 "
                                            "bytes of user_manual.pdf"))
                     .size(),
                 3);
        QCOMPARE(f.temporaryFiles(), QStringList());
        QVERIFY(!QFile::exists(f.cachePath(QStringLiteral("user_manual.pdf"))));
        // The endless body would hold its connection open for good if the client did not drop it.
        QTRY_COMPARE(f.server.openConnections(), 0);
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
        // The digest of the PDF still fits both texts, so the disagreement between the stored
        // manifest and the sidecar is enough to give the cache up.
        QVERIFY(!next.snapshot().hasCachedPdf);
        QCOMPARE(next.snapshot().cachedFilePath, std::nullopt);
        f.refresh();
        QVERIFY(next.snapshot().hasCachedPdf);
        // The intact file is not adopted again; the refresh fetches it a second time and writes
        // both manifest copies anew.
        QCOMPARE(f.server.requestCount(kPdfPath), 2);
    }

    // A run killed after a verified file replaced the cached one but before its manifest was
    // committed: the next start finishes the commit from the pending manifest. Killed before
    // the rename, the earlier document stays. Either way one verified document remains.
    void killedDuringTheCommit_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::newRow("after the rename") << true;
        QTest::newRow("before the rename") << false;
    }

    void killedDuringTheCommit()
    {
        QFETCH(bool, renamed);
        Fixture f;
        const QByteArray first = samplePdf(60 * 1024, 'a');
        f.publish(first, QStringLiteral("1.0"));
        f.start();
        f.refresh();
        QVERIFY(f.service->snapshot().hasCachedPdf);
        const QByteArray second = samplePdf(70 * 1024, 'b');
        f.publish(second, QStringLiteral("2.0"));
        const QString secondManifest = manifestText(QStringLiteral("2.0"), digestOf(second), second.size());
        // The pending manifest is written by hand to recreate what a killed run leaves behind. In
        // both rows the stored manifest and the sidecar still describe the first version; only the
        // PDF differs between the rows.
        writeFile(f.cachePath(QStringLiteral("user_manual.manifest.json.pending")), secondManifest.toUtf8());
        if (renamed)
            writeFile(f.cachePath(QStringLiteral("user_manual.pdf")), second);

        PdfDownloadService &next = f.start();
        QVERIFY(next.snapshot().hasCachedPdf);
        // After the rename the file on disk matches the pending manifest, so the second version is
        // taken over. Before it the file still matches the old manifest, so the first version
        // stays and the pending text is discarded.
        QCOMPARE(readFile(*next.snapshot().cachedFilePath), renamed ? second : first);
        QVERIFY(!QFileInfo::exists(f.cachePath(QStringLiteral("user_manual.manifest.json.pending"))));
        QCOMPARE(f.log.filter(QStringLiteral("Completing the interrupted commit")).size(), renamed ? 1 : 0);
        f.refresh();
        QCOMPARE(readFile(*next.snapshot().cachedFilePath), second);
        // With the rename done, the second version is already in place and the refresh downloads
        // nothing, which leaves the first run's single request. Without it the second version
        // still has to be fetched, which makes two.
        QCOMPARE(f.server.requestCount(kPdfPath), renamed ? 1 : 2);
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
        // Listening on a port chosen by the system yields one that was free, and closing it again
        // leaves an address where a connection is refused quickly, without waiting for a timeout.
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
        // The failure and the cached file are reported side by side, so the document stays
        // available while the message is shown.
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
        // Each task starts at once and runs up to its first wait. A coroutine lambda reaches its
        // captures through the lambda object, so run, service and finished must live until all
        // three tasks are done, which the wait below makes sure of.
        auto run = [&]() -> QCoro::Task<> {
            co_await service.refreshInBackground();
            ++finished;
        };
        auto first = run();
        auto second = run();
        auto third = run();
        QVERIFY(service.isRefreshing());
        QTRY_COMPARE_WITH_TIMEOUT(finished, 3, 20000);
        // Three callers finish, but the server saw one manifest request and one PDF request. The
        // later two waited for the refresh already running and did not start their own.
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
        // The last column is the number of requests: a manifest that stalls is not tried again,
        // while a stalled PDF uses up its three attempts.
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
        // Set before start(), which copies it into the options. The short limit keeps the test
        // quick, since the PDF row has to run into it three times.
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
        // The connection breaks after part of the body, with 100 of 512 KiB allowed through, so
        // the attempt fails in the middle of the transfer and not on connecting.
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
        // The two rows sit on either side of the limit: five redirects are followed, a sixth is
        // not.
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
        // The log is printed on failure, because the bare yes or no does not tell which hop or
        // attempt went wrong.
        QVERIFY2(service.snapshot().hasCachedPdf == succeeds, qPrintable(f.log.join(QLatin1Char('\n'))));
        if (!succeeds)
            QCOMPARE(service.snapshot().failure,
                     std::optional<PdfDownloadFailure>(PdfDownloadFailure::noConnection));
    }

    void selfSignedCertificateIsRefused()
    {
        // The server's certificate is not added to the trusted ones here, unlike in
        // noRedirectFromHttpsToHttp, so the connection itself must be refused. It has a failure
        // kind of its own, apart from an unreachable server.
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
        // The second server offers the same bytes over plain http. Followed, the redirect would
        // deliver a file that passes verification, so only the refusal to leave https can make the
        // refresh fail.
        Fixture plain;
        const QByteArray pdf = samplePdf(2000);
        f.publish(pdf);
        plain.publish(pdf);
        // Trust this server's certificate for the test, so that only the redirect can fail.
        const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
        // The default configuration applies to the whole process. The former one is put back
        // straight after the refresh and before the checks, so a failing check cannot leave the
        // added certificate in force for later tests.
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
        // The plain server was never asked for the PDF, so the redirect was refused before a
        // request went out and not after the answer.
        QCOMPARE(plain.server.requestCount(kPdfPath), 0);
    }

    void unwritableCacheDirectory()
    {
        Fixture f;
        f.publish(samplePdf(1000));
        // "pdf" exists as a file, so the cache directory cannot be created (even for root).
        writeFile(QDir(f.supportDirectory).filePath(QStringLiteral("pdf")), "not a directory");
        PdfDownloadService &service = f.start();
        // Start-up has to cope with the blocked folder and simply report no cached file. The
        // failure appears with the refresh, which needs to save something.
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
        // This writer refuses each write at once. The service is built here and not through
        // start(), because start() makes its own options and would leave the writer out.
        options.manifestWriter = [](QString, QString) -> QCoro::Task<bool> { co_return false; };
        PdfDownloadService service(
            *f.store, PdfDocumentConfig::make(PdfDocumentType::userManual, f.server.baseUrl()), options);
        test::awaitTask(service.refreshInBackground(), 20000);
        QCOMPARE(service.snapshot().failure, std::optional<PdfDownloadFailure>(PdfDownloadFailure::storage));
        QCOMPARE(service.snapshot().errorMessage,
                 std::optional<QString>(QStringLiteral("Could not persist User's Manual PDF manifest.")));
        QVERIFY(!service.snapshot().hasCachedPdf && !service.snapshot().cachedFilePath);
        // At this point the file had been downloaded and verified. Without a stored manifest a
        // later run could not check it, so it is removed again.
        QVERIFY(!QFile::exists(f.cachePath(QStringLiteral("user_manual.pdf"))));
        QVERIFY(f.errorLines().last().endsWith(
            QStringLiteral("Could not persist User's Manual PDF manifest. Could not persist PDF manifest.")));
    }

    void jsonSyntax_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("object") << "{\"a\": [1, 2]}" << true;
        QTest::newRow("array") << "[]" << true;
        QTest::newRow("number") << "42" << true;
        // A comma inside a string does not make a list, so looking for commas in the text would
        // not be enough.
        QTest::newRow("string") << "\"1,2\"" << true;
        QTest::newRow("null with blanks") << " \n null\t" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << " \n " << false;
        QTest::newRow("comma list") << "1,2" << false;
        QTest::newRow("blank-separated") << "1 2" << false;
        QTest::newRow("trailing comma") << "1," << false;
        QTest::newRow("leading comma") << ",1" << false;
        QTest::newRow("two objects") << "{} {}" << false;
        // Put between brackets, this becomes "[1],[2]", two arrays in a row. It guards a check
        // that wraps the text in an array before parsing; "1,2" covers the same idea with a
        // wrapped text that does parse, as an array of two.
        QTest::newRow("closes the wrapper") << "1],[2" << false;
        QTest::newRow("unfinished object") << "{\"a\": 1" << false;
        QTest::newRow("bare word") << "yes" << false;
    }

    void jsonSyntax()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(PdfDownloadManifest::isJsonSyntaxValid(text), valid);
    }

    void initializeRemovesOnlyItsOwnStaleTemporaryFiles()
    {
        Fixture f;
        // The names that go have the document's own prefix, then digits only, then the ending; the
        // number of digits does not matter.
        const QStringList stale{QStringLiteral("user_manual.download.1700000000123456.tmp"),
                                QStringLiteral("user_manual.download.7.tmp")};
        // Most of these names miss the pattern in a single respect: upper case, another document's
        // prefix, letters among the digits, a further ending, or no number at all. The last two
        // are the service's real files.
        const QStringList kept{
            QStringLiteral("USER_MANUAL.download.5.tmp"),
            QStringLiteral("notes.txt"),
            QStringLiteral("the_vantorel.download.1700000000123456.tmp"), // the other document's
            QStringLiteral("user_manual.download.12ab.tmp"),
            QStringLiteral("user_manual.download.5.tmp.part"),
            QStringLiteral("user_manual.download.tmp"),
            QStringLiteral("user_manual.manifest.json"),
            QStringLiteral("user_manual.pdf"),
        };
        for (const QString &name : stale + kept)
            writeFile(f.cachePath(name), "partial");
        // A folder whose name fits the pattern exactly, to show that the name alone does not
        // decide.
        QVERIFY(QDir().mkpath(f.cachePath(QStringLiteral("user_manual.download.9.tmp"))));

        f.start();
        const QDir cache(QDir(f.supportDirectory).filePath(QStringLiteral("pdf")));
        // Lists files only, so the folder made above needs its own check further down. Both lists
        // are then sorted the same way, because entryList has an order of its own.
        QStringList left = cache.entryList(QDir::Files);
        left.sort();
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(cache.exists(QStringLiteral("user_manual.download.9.tmp"))); // a folder is never touched
        // The content is not a valid document and no manifest is stored for it. Start-up still
        // leaves the file and its bytes alone.
        QCOMPARE(readFile(f.cachePath(QStringLiteral("user_manual.pdf"))), QByteArray("partial"));
    }

    // A service destroyed while its work waits (on the network, a timer or a worker thread) must
    // never be touched again: the waiting coroutines unwind on their own, the tasks finish, the
    // connection closes and no temporary file stays behind.
    void destroyedWhileWaiting_data()
    {
        QTest::addColumn<QString>("waitingFor");
        QTest::newRow("hashing the cache at start (worker thread)") << "hash";
        QTest::newRow("a stalled download (network)") << "network";
        QTest::newRow("the manifest being stored (timer)") << "manifest";
    }

    void destroyedWhileWaiting()
    {
        QFETCH(QString, waitingFor);
        Fixture f;
        // Hashing 16 MiB takes long enough for the test to destroy the service in the middle of
        // it. The other two cases wait on something else and can use a small file.
        const QByteArray pdf = samplePdf(waitingFor == QLatin1String("hash") ? 16 * 1024 * 1024 : 256 * 1024);
        f.publish(pdf);
        PdfDownloadServiceOptions options = f.options();
        bool writing = false;
        if (waitingFor == QLatin1String("hash")) {
            // A valid cache, which start-up hashes.
            const QByteArray manifest = manifestText(QStringLiteral("1.0"), digestOf(pdf), pdf.size());
            writeFile(f.cachePath(QStringLiteral("user_manual.pdf")), pdf);
            writeFile(f.cachePath(QStringLiteral("user_manual.manifest.json")), manifest);
            // The store gets the same text as the sidecar, so the cache looks complete. Copies
            // that differ would make start-up give the cache up, as
            // interruptedCommitInvalidatesTheCache shows.
            test::awaitTask(f.store->setString(QStringLiteral("pdf_download_service.user_manual_manifest"),
                                               QString::fromUtf8(manifest)));
        } else if (waitingFor == QLatin1String("network")) {
            // A quarter of the 256 KiB gets through before the stall, so the download is under way
            // with some bytes received when the service goes.
            f.server.addFault(FaultRule::stallAfter(kPdfPath, 64 * 1024));
        } else {
            // The coroutine is a free function with its state in its own frame. It can therefore
            // finish its pause even though the service that called this lambda is gone by then.
            options.manifestWriter = [&writing](QString, QString) { return slowManifestWrite(&writing); };
        }
        ScribbledService service(
            *f.store, PdfDocumentConfig::make(PdfDocumentType::userManual, f.server.baseUrl()), options);

        int finished = 0;
        // Takes the task by value, so it lives in this coroutine's frame until it is done. The
        // counter rises only when the task finishes, which is how the test notices one that hangs
        // after the service is destroyed.
        const auto run = [&finished](QCoro::Task<> task) -> QCoro::Task<> {
            co_await std::move(task);
            ++finished;
        };
        std::vector<QCoro::Task<>> tasks;
        if (waitingFor == QLatin1String("hash")) {
            tasks.push_back(run(service->initialize()));
            // Had the hashing already finished, the service would be destroyed with nothing
            // waiting and the test would prove nothing.
            QVERIFY2(finished == 0, "the cache is still being hashed");
        } else {
            // Two callers wait here, so destroying the service has to release the one doing the
            // work and the one that merely joined it.
            tasks.push_back(run(service->refreshInBackground()));
            tasks.push_back(run(service->refreshInBackground())); // joins the first
            if (waitingFor == QLatin1String("network"))
                QTRY_VERIFY_WITH_TIMEOUT(service->snapshot().downloadedBytes > 0, 10000);
            else
                QTRY_VERIFY_WITH_TIMEOUT(writing, 10000);
            // Both tasks must still be waiting at the moment of destruction.
            QCOMPARE(finished, 0);
        }

        service.destroy();
        // Checked at once, without running the event loop: the partial file has to be gone by the
        // time the destructor returns.
        QCOMPARE(f.temporaryFiles(), QStringList());
        // Every waiting task has to come to its end without the service. One left suspended would
        // keep the count below the number of tasks until the time limit.
        QTRY_COMPARE_WITH_TIMEOUT(finished, int(tasks.size()), 10000);
        QTRY_COMPARE(f.server.openConnections(), 0);
        // Whatever was still queued for the dead service has run by now.
        QTest::qWait(300);
        // Looks again after late events have run, since a continuation arriving afterwards could
        // have created a file anew.
        QCOMPARE(f.temporaryFiles(), QStringList());
    }

    void pdfUriFor_data()
    {
        QTest::addColumn<QString>("pdfUrl");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("expected");
        // Sixteen distinct characters followed by 48 equal ones make the usual 64, and the
        // expected addresses contain just the first part.
        const QString digest = QStringLiteral("0123456789abcdef") + QString(48, QLatin1Char('e'));
        QTest::newRow("plain") << QStringLiteral("https://d.example/documents/a.pdf") << digest
                               << QStringLiteral("https://d.example/documents/a.pdf?v=0123456789abcdef");
        QTest::newRow("keeps the query")
            << QStringLiteral("https://d.example/a.pdf?lang=en&x=1") << digest
            << QStringLiteral("https://d.example/a.pdf?lang=en&x=1&v=0123456789abcdef");
        // An existing v keeps its place in the query and gets the new value, while a missing one
        // is added at the end, as the row before shows.
        QTest::newRow("replaces v") << QStringLiteral("https://d.example/a.pdf?v=old&lang=en") << digest
                                    << QStringLiteral("https://d.example/a.pdf?v=0123456789abcdef&lang=en");
        QTest::newRow("another version") << QStringLiteral("https://d.example/a.pdf")
                                         << QStringLiteral("fedcba9876543210") + QString(48, QLatin1Char('0'))
                                         << QStringLiteral("https://d.example/a.pdf?v=fedcba9876543210");
        // A digest shorter than 16 characters is used whole, without padding.
        QTest::newRow("short digest") << QStringLiteral("https://d.example/a.pdf") << QStringLiteral("abc")
                                      << QStringLiteral("https://d.example/a.pdf?v=abc");
    }

    void pdfUriFor()
    {
        QFETCH(QString, pdfUrl);
        QFETCH(QString, sha256);
        QFETCH(QString, expected);
        // The braces build a manifest from version, digest and size. The version and size are the
        // same for all rows, so the differences in the results come from the address and the
        // digest.
        QCOMPARE(PdfDownloadService::pdfUriFor(QUrl(pdfUrl), {QStringLiteral("1"), sha256, 1}).toString(),
                 expected);
    }
};

// Starts the tests with a core application object and no graphical one, which still gives the
// event loop that timers, network and coroutines here depend on.
QTEST_GUILESS_MAIN(TestPdfDownloadService)
#include "tst_pdf_download_service.moc"
