/*
 * Keeps one PDF in a private cache folder, accepted only while its size and SHA-256 match a
 * manifest held both in the preferences and in a sidecar file. A refresh fetches the remote
 * manifest, compares it with the local one and, when they differ, streams the PDF to a temporary
 * file, verifies it, renames it into place and stores the manifest. Progress and failures reach
 * listeners through m_snapshot, while m_httpClient and m_activeRequest are shared by the manifest
 * and PDF requests. The coroutines hold a LifetimeGuard: after a wait it must be checked before a
 * member is used, as the service may be gone.
 */
#include "services/pdf_download_service.h"

#include "foundation/async.h"
#include "foundation/async_waiters.h"
#include "foundation/error_report.h"
#include "platform/core/preference_store.h"
#include "platform/core/private_files.h"
#include "services/app_log_service.h"
#include "services/cache_file_operations.h"
#include "services/download_file_sink.h"
#include "services/pdf_download_exception.h"
#include "services/service_lifetime.h"
#include "services/transfer_error.h"
#include "services/transfer_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace quillmere {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kLogPrefix = QStringLiteral("[PdfDownload]");
// The most that is read, counted and handed to the sink in one step of receiveFile. The progress
// can change only once per such step.
constexpr qint64 kReadChunkBytes = 1024 * 1024;
// What the network layer may buffer ahead of the reader: together with the sink's queue this
// bounds the memory a download takes, whatever the file's size.
constexpr qint64 kReplyBufferBytes = 2 * 1024 * 1024;
// Server text longer than this is cut before it goes into the log and into the error message of
// the snapshot.
constexpr qsizetype kPreviewCharacters = 200;
// A manifest is three short fields; a body longer than this is not one, and is not read on.
constexpr qint64 kMaxManifestBytes = 64 * 1024;
// Its length also decides how many leading bytes receiveFile keeps for verifyDownload.
const QByteArray kPdfHeader = QByteArrayLiteral("%PDF");

// A downloaded file could not be committed: its manifest was not stored.
class ManifestPersistenceException : public PdfDownloadException
{
public:
    ManifestPersistenceException(QString message, QString cause)
        : PdfDownloadException(std::move(message), PdfDownloadFailure::unknown)
        , m_cause(std::move(cause))
    {}

    const QString &cause() const { return m_cause; }

private:
    // Goes to the log only; the snapshot shows just message().
    QString m_cause;
};

QString previewOf(const QString &text)
{
    // A text of exactly 200 characters is returned whole; one of 201 becomes its first 200 and the
    // ellipsis.
    return text.size() > kPreviewCharacters ? text.left(kPreviewCharacters) + QStringLiteral("…") : text;
}

QString describe(std::exception_ptr failure)
{
    // Rethrowing is how the type behind an exception_ptr is found. The pointer must not be null,
    // as std::rethrow_exception has no defined result for that.
    try {
        std::rethrow_exception(failure);
    } catch (const TransferError &error) {
        return error.message();
    } catch (...) {
        return describeException(std::current_exception());
    }
}

// The default manifest writer. A plain function, not a capturing lambda: a lambda coroutine reads
// its captures from the closure, which lives in the service and may be gone when it resumes.
QCoro::Task<bool> writeManifestPreference(PreferenceStore &store, QString key, QString value)
{
    // A failed write becomes false, which persistManifest turns into an error. The key and the
    // value are taken by value and so live in the coroutine frame; the store is a reference and
    // has to outlive the write.
    try {
        co_await store.setString(key, value);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace

// One refresh, shared with the callers that join it; it outlives the service when needed, so that
// they are woken even when the service is destroyed first.
struct PdfDownloadService::RefreshRun
{
    // Set before the waiters are resumed: each joiner tests it again on waking and would go back
    // to waiting if it were still false.
    bool finished = false;
    AsyncWaiters waiters;
};

// What one download attempt holds; cleaned up by the attempt whatever happened.
struct PdfDownloadService::DownloadAttempt
{
    // The fields are filled step by step, by openDownload and then receiveFile, so the clean-up
    // has to cope with an empty path, a null reply and a null sink.
    QString temporaryPath;
    QString targetPath;
    QString directory;
    // The reply belongs to the HTTP client and can be deleted with it during a wait, so test it
    // again after each one.
    QPointer<QNetworkReply> reply;
    std::unique_ptr<DownloadFileSink> sink;
};

struct PdfDownloadService::ReceivedFile
{
    // Counted from the chunks as they are read, independently of the size the manifest announces.
    qint64 bytes = 0;
    QByteArray header; // the first bytes, up to the length of "%PDF"
    QString digest;
};

PdfDownloadService::PdfDownloadService(PreferenceStore &preferences, const PdfDocumentConfig &documentConfig,
                                       PdfDownloadServiceOptions options, QObject *parent)
    : Observable(parent)
    , m_preferences(preferences)
    , m_config(documentConfig)
    , m_options(std::move(options))
{
    // Every empty option gets its default here, so the rest of the class calls these functions
    // without testing them. Whatever a caller supplied is kept.
    if (!m_options.supportDirectoryProvider)
        m_options.supportDirectoryProvider = [] {
            return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        };
    if (!m_options.temporaryFileFactory)
        m_options.temporaryFileFactory = cachefiles::createTemporaryDownloadFile;
    if (!m_options.downloadSinkFactory)
        m_options.downloadSinkFactory = [](const QString &path) {
            return std::make_unique<DownloadFileSink>(path);
        };
    if (!m_options.manifestWriter)
        m_options.manifestWriter = [&store = m_preferences](QString key, QString value) {
            return writeManifestPreference(store, std::move(key), std::move(value));
        };
    if (!m_options.httpClientFactory)
        m_options.httpClientFactory = [] { return std::make_unique<HttpClient>(); };
    if (!m_options.logLine)
        m_options.logLine = [](const QString &line) {
            // Not awaited, so that logEvent and logError stay plain functions that can be called
            // from catch handlers, where co_await is not allowed.
            startDetached(AppLogService::instance().log(line),
                          QStringLiteral("while writing a download log line"));
        };
}

PdfDownloadService::~PdfDownloadService()
{
    // Ended first: any coroutine resumed from here on sees the service as gone and keeps away from
    // its members.
    m_lifetime.end();
    removeTemporaryFiles();
    HttpClient *client = std::exchange(m_httpClient, nullptr);
    if (!client)
        return;
    // Without a registered run no refresh waits on a reply of this client, so it can be deleted on
    // the spot.
    if (!m_refreshRun) {
        delete client;
        return;
    }
    // Aborted from the event loop, not from inside this destructor: the coroutines waiting on its
    // replies then resume, find the service gone and unwind (closing the sink on the way), and the
    // stalled connection is closed rather than left open.
    QTimer::singleShot(0, client, [client] {
        // The lambda captures only the client, because the service no longer exists when it runs.
        // The client is also the timer's context object, so the call is dropped should the client
        // be deleted earlier.
        client->closeForcibly();
        client->deleteLater();
    });
}

void PdfDownloadService::removeTemporaryFiles() const
{
    try {
        for (const QString &path : cachefiles::temporaryDownloadFiles(cacheDirectory(), m_config.pdfFileName))
            QFile::remove(path);
    } catch (...) {
        // Nothing to clean where the support directory cannot be found; the next start tries again.
    }
}

QCoro::Task<> PdfDownloadService::removeStaleTemporaryFiles()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    QStringList stale = cachefiles::temporaryDownloadFiles(cacheDirectory(), m_config.pdfFileName);
    // A refresh may already be downloading when initialize runs. Its temporary file matches the
    // same search, and deleting it would break that attempt.
    stale.removeAll(m_attemptTemporaryPath);
    if (stale.isEmpty())
        co_return;
    for (const QString &path : std::as_const(stale))
        logEvent(QStringLiteral("Removing the stale temporary file ") + QFileInfo(path).fileName());
    co_await cachefiles::removeFilesQuietly(stale);
    lifetime.ensureAlive();
}

QString PdfDownloadService::cacheDirectory() const
{
    // Computes the path without creating the folder. ensureCacheDirectory is the variant for code
    // that is about to write or needs the folder to exist.
    return QDir(m_options.supportDirectoryProvider()).filePath(QLatin1String(kCacheFolderName));
}

QString PdfDownloadService::ensureCacheDirectory() const
{
    const QString directory = cacheDirectory();
    // The failure is a TransferError, so inside a download attempt it is mapped and counted like a
    // network error, and elsewhere in a refresh it ends in handleRefreshFailure.
    if (!privatefiles::makePrivatePath(directory))
        throw TransferError(TransferError::Kind::fileSystem,
                            QStringLiteral("Cannot create directory %1").arg(directory));
    return directory;
}

void PdfDownloadService::logEvent(const QString &text) const
{
    m_options.logLine(kLogPrefix + QLatin1Char(' ') + text);
}

void PdfDownloadService::logError(const QString &text) const
{
    m_options.logLine(kLogPrefix + QStringLiteral(" PdfDownload error: ") + text);
}

void PdfDownloadService::updateSnapshot(const PdfDownloadSnapshot &next)
{
    // The new state is in place before the listeners are told, so one that reads the snapshot from
    // its callback gets the new values.
    m_snapshot = next;
    notifyListeners();
}

void PdfDownloadService::reportFailure(const QString &message, PdfDownloadFailure failure)
{
    // hasCachedPdf and cachedFilePath are left as they are: a failed refresh does not withdraw an
    // older file that was verified before.
    updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
        c.isCheckingForUpdates = false;
        c.isDownloading = false;
        c.errorMessage = message;
        c.failure = failure;
        c.clearProgress = true;
    }));
}

QUrl PdfDownloadService::pdfUriFor(const QUrl &pdfUrl, const PdfDownloadManifest &manifest)
{
    // The first 16 characters of the digest go into the query item "v". A changed document thus
    // gets a changed address, and an HTTP cache that goes by the address cannot answer with the
    // earlier file.
    const QString version = manifest.sha256.left(16);
    QUrlQuery query(pdfUrl);
    QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    bool replaced = false;
    // The first "v" is overwritten where it stands and later ones are erased, while other items
    // keep their order. For example, v=1, a=2, v=3 becomes the new v, a=2. erase returns the next
    // element, so the iterator is advanced only in the other two branches.
    for (auto it = items.begin(); it != items.end();) {
        if (it->first != QLatin1String("v")) {
            ++it;
        } else if (!replaced) {
            it->second = version;
            replaced = true;
            ++it;
        } else {
            it = items.erase(it);
        }
    }
    // An address without a "v" gets one at the end of its query.
    if (!replaced)
        items.append({QStringLiteral("v"), version});
    QUrlQuery next;
    next.setQueryItems(items);
    QUrl url = pdfUrl;
    url.setQuery(next);
    return url;
}

// ---- The cache ----

QCoro::Task<bool> PdfDownloadService::matchesManifest(QString path, PdfDownloadManifest manifest)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    if (!manifest.isValid())
        co_return false;
    const QFileInfo info(path);
    // The size costs no reading, so a missing or truncated file is turned down before the whole
    // file is hashed.
    if (!info.exists() || info.size() != manifest.size)
        co_return false;
    const cachefiles::FileDigest digest = co_await cachefiles::sha256OfFile(path);
    lifetime.ensureAlive();
    // A file that cannot be read counts as not matching rather than as an error, so a refresh
    // downloads it again.
    if (!digest.digest) {
        logError(QStringLiteral("cache check failed: ") + digest.error);
        co_return false;
    }
    co_return *digest.digest == manifest.sha256;
}

QCoro::Task<PdfDownloadService::LocalCacheState> PdfDownloadService::readLocalCacheState()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    const QDir directory(ensureCacheDirectory());
    const QString pdfPath = directory.filePath(m_config.pdfFileName);
    std::optional<PdfDownloadManifest> stored;
    if (const std::optional<QString> text = m_preferences.getString(m_config.manifestPreferenceKey))
        stored = PdfDownloadManifest::fromJson(*text);
    std::optional<PdfDownloadManifest> sidecar;
    if (const auto text = cachefiles::readSmallTextFile(directory.filePath(m_config.manifestFileName)))
        sidecar = PdfDownloadManifest::fromJson(*text);
    // Three things have to agree: the PDF exists, the preferences hold a manifest, and the sidecar
    // holds an equal one. Comparing the optionals covers a missing sidecar too, since an empty
    // optional differs from a filled one.
    if (!QFileInfo::exists(pdfPath) || !stored || sidecar != stored)
        co_return LocalCacheState{};
    const bool matches = co_await matchesManifest(pdfPath, *stored);
    lifetime.ensureAlive();
    if (!matches)
        co_return LocalCacheState{};
    // The manifest is returned along with the path because refresh compares it with the remote one
    // to decide whether to download.
    co_return LocalCacheState{true, pdfPath, stored};
}

QCoro::Task<> PdfDownloadService::initialize()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    // Stays at its default when a step below throws, so the snapshot then says that there is no
    // cached file.
    LocalCacheState state;
    try {
        // Left by a run that ended during a download; nothing else ever finishes them.
        co_await removeStaleTemporaryFiles();
        lifetime.ensureAlive();
        // Has to come before the cache is read: a file whose rename was done but whose manifest
        // was not stored would otherwise be judged invalid.
        co_await completeInterruptedCommit();
        lifetime.ensureAlive();
        state = co_await readLocalCacheState();
        lifetime.ensureAlive();
    } catch (const ServiceDestroyed &) {
        co_return;
    } catch (...) {
        // Start-up goes on without a cache; the refresh reports the cause to the user.
        logError(QStringLiteral("cache check failed: ") + describe(std::current_exception()));
    }
    updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
        c.hasCachedPdf = state.hasCachedPdf;
        c.cachedFilePath = state.cachedFilePath;
        c.clearErrorMessage = true;
    }));
}

// ---- Refreshing ----

QCoro::Task<> PdfDownloadService::refreshInBackground()
{
    // A second caller joins the running refresh instead of starting another. It holds its own
    // shared_ptr and touches no member after waiting, so it can finish even when the service is
    // gone. A failure is rethrown to the caller that started the run, not to the joiners.
    if (const std::shared_ptr<RefreshRun> running = m_refreshRun) {
        while (!running->finished)
            co_await running->waiters.wait();
        co_return;
    }
    const LifetimeGuard lifetime = m_lifetime.guard();
    const auto run = std::make_shared<RefreshRun>();
    // Registered before the first wait, so a call that arrives while refresh is suspended finds it
    // and joins.
    m_refreshRun = run;
    std::exception_ptr failure;
    try {
        co_await refresh();
    } catch (...) {
        failure = std::current_exception();
    }
    // The run is finished and its waiters woken before the lifetime is checked. In the other
    // order, the joiners would stay suspended once the service was destroyed.
    run->finished = true;
    run->waiters.resumeAll();
    if (!lifetime.isAlive())
        co_return;
    if (m_refreshRun == run)
        m_refreshRun.reset();
    // A destroyed service is an ordinary end for the caller, so that exception is dropped here.
    if (failure && !isServiceDestroyed(failure))
        std::rethrow_exception(failure);
}

QCoro::Task<> PdfDownloadService::refresh()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    std::exception_ptr failure;
    try {
        // isCheckingForUpdates stays true through the download as well; the updates that end the
        // refresh clear it.
        updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
            c.isCheckingForUpdates = true;
            c.clearErrorMessage = true;
        }));
        const PdfDownloadManifest remote = co_await fetchRemoteManifest();
        lifetime.ensureAlive();
        const LocalCacheState local = co_await readLocalCacheState();
        lifetime.ensureAlive();
        // Equal manifests mean that the verified local file is already the remote one, so the
        // refresh ends without requesting the PDF.
        if (local.hasCachedPdf && local.manifest == remote) {
            updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
                c.hasCachedPdf = true;
                c.isCheckingForUpdates = false;
                c.isDownloading = false;
                c.cachedFilePath = local.cachedFilePath;
                c.clearErrorMessage = true;
            }));
            co_return;
        }
        // An older verified file stays published while the new one downloads.
        updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
            c.hasCachedPdf = local.hasCachedPdf;
            c.isDownloading = true;
            c.cachedFilePath = local.cachedFilePath;
            c.downloadedBytes = 0;
            c.totalBytes = remote.size;
        }));
        // The order matters: the PDF is in place first, then its manifest is stored, and the
        // pending manifest goes last. If the run stops in between, the pending file lets
        // completeInterruptedCommit finish the work at the next start.
        const QString committed = co_await downloadAndCache(remote);
        lifetime.ensureAlive();
        co_await commitManifest(remote, committed);
        lifetime.ensureAlive();
        // Named first: g++ 12 cannot take a braced list inside a co_await expression.
        const QStringList pending{pendingManifestPath()};
        co_await cachefiles::removeFilesQuietly(pending);
        lifetime.ensureAlive();
        updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
            c.hasCachedPdf = true;
            c.isCheckingForUpdates = false;
            c.isDownloading = false;
            c.cachedFilePath = committed;
            c.clearErrorMessage = true;
            c.clearProgress = true;
        }));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // With the service gone there is no snapshot to update, so the exception goes on to
    // refreshInBackground, which drops it.
    if (isServiceDestroyed(failure))
        std::rethrow_exception(failure);
    handleRefreshFailure(failure);
}

void PdfDownloadService::handleRefreshFailure(std::exception_ptr failure)
{
    // ManifestPersistenceException derives from PdfDownloadException, so its handler has to stand
    // first; otherwise the base handler would take it and leave the deleted file published.
    try {
        std::rethrow_exception(failure);
    } catch (const ManifestPersistenceException &error) {
        logError(error.message() + QLatin1Char(' ') + error.cause());
        updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
            // By now the new file has replaced the old one and discardUncommittedCache has been
            // run, so unlike in reportFailure the cached path is withdrawn.
            c.hasCachedPdf = false;
            c.isCheckingForUpdates = false;
            c.isDownloading = false;
            c.errorMessage = error.message();
            c.failure = PdfDownloadFailure::storage;
            c.clearCachedFilePath = true;
            c.clearProgress = true;
        }));
    } catch (const PdfDownloadException &error) {
        logError(error.message());
        reportFailure(error.message(), error.failure());
    } catch (const TransferError &error) {
        // Transfer errors inside a download attempt have already become PdfDownloadExceptions.
        // Those arriving here come from steps outside it, such as the manifest request or the
        // local cache check.
        const TransferFailure mapped = transferFailureFor(error, TransferStage::refresh, m_config);
        logError(mapped.logText);
        // The time-outs raised in this class have torn the client down already and make this call
        // do nothing. One reported by the network layer has not, and its connection is dropped
        // here.
        if (error.kind() == TransferError::Kind::timeout)
            abortActiveRequest();
        reportFailure(mapped.message, mapped.failure);
    } catch (...) {
        logError(describeException(std::current_exception()));
        // Only failures of an unforeseen type are reported as exceptions; the user gets the
        // general download message.
        reportException(std::current_exception(),
                        QStringLiteral("while refreshing %1 PDF cache").arg(m_config.displayName));
        reportFailure(m_config.downloadFailedMessage, PdfDownloadFailure::unknown);
    }
}

// ---- Requests ----

QNetworkReply *PdfDownloadService::openOwnedRequest(const QUrl &address,
                                                    const HttpClient::Headers &extraHeaders)
{
    // One client serves the manifest and the PDF, so a kept-alive connection can be reused.
    // abortActiveRequest clears the pointer, and the next request then creates a new client.
    if (!m_httpClient)
        m_httpClient = m_options.httpClientFactory().release();
    HttpClient::Headers headers{{QByteArrayLiteral("accept"), QByteArrayLiteral("application/json, */*")}};
    headers += extraHeaders;
    QNetworkReply *reply = m_httpClient->get(address, headers, kMaxRedirects);
    m_activeRequest = reply;
    return reply;
}

void PdfDownloadService::abortActiveRequest()
{
    // Both members are cleared before anything is aborted. Aborting emits signals that can resume
    // a waiting coroutine, which must not find the old reply or client. A second call finds both
    // null and does nothing.
    if (QNetworkReply *reply = std::exchange(m_activeRequest, nullptr))
        reply->abort();
    if (HttpClient *client = std::exchange(m_httpClient, nullptr)) {
        client->closeForcibly();
        // Later: this may run inside a signal of one of its replies.
        client->deleteLater();
    }
}

QCoro::Task<QPointer<QNetworkReply>> PdfDownloadService::sendRequest(QUrl address,
                                                                     std::function<void()> raiseBadStatus)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    QPointer<QNetworkReply> reply = openOwnedRequest(address);
    // Waits for the head of the final answer: redirects are followed on the way, within the limit.
    const ReplyEvent event = co_await nextReplyEvent(reply, m_options.requestTimeout, true);
    // Only the local reply is touched on this path, since the members are gone with the service.
    if (!lifetime.isAlive()) {
        if (reply)
            reply->deleteLater();
        throw ServiceDestroyed{};
    }
    if (event == ReplyEvent::timeout) {
        abortActiveRequest();
        throw TransferError(TransferError::Kind::timeout, QStringLiteral("PDF request timed out."));
    }
    // The wait also ends when the request failed or the reply was deleted, so an event other than
    // a time-out does not prove that a head arrived.
    if (!reply || !hasResponseHead(reply)) {
        m_activeRequest = nullptr;
        std::exception_ptr failure = reply ? replyFailure(reply) : nullptr;
        if (reply)
            reply->deleteLater();
        // A reply that vanished, or ended without an error, leaves no exception, and rethrowing a
        // null pointer is undefined. This case therefore gets a socket error of its own.
        if (!failure)
            failure = std::make_exception_ptr(TransferError(
                TransferError::Kind::socket, QStringLiteral("The connection closed without a response.")));
        std::rethrow_exception(failure);
    }
    // A redirect not followed (too many, or from https to http) fails as a protocol error, not
    // with the status of the redirect.
    if (reply->error() == QNetworkReply::TooManyRedirectsError ||
        reply->error() == QNetworkReply::InsecureRedirectError) {
        m_activeRequest = nullptr;
        const std::exception_ptr failure = replyFailure(reply);
        reply->deleteLater();
        std::rethrow_exception(failure);
    }
    // A missing status attribute converts to 0 and is refused like any other value than 200.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        m_activeRequest = nullptr;
        logError(QStringLiteral("request failed for %1 with status %2")
                     .arg(address.toString(), QString::number(status)));
        // Deleting a running reply aborts it (abort() on a reply that already has an error warns).
        reply->deleteLater();
        // The callback has to throw: a normal return would hand the caller a reply already marked
        // for deletion. It lets the manifest and the PDF request fail with their own exception
        // types.
        raiseBadStatus();
    }
    co_return reply;
}

QCoro::Task<QString> PdfDownloadService::readManifestBody(QPointer<QNetworkReply> reply)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    const std::chrono::milliseconds limit = m_options.requestTimeout;
    // The decoder keeps its state between chunks, so a character whose bytes are split over two
    // reads is still decoded correctly.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    qint64 received = 0;
    // Fixed once for the whole body: a server sending a byte now and then cannot prolong the read,
    // as the time left shrinks with each pass.
    const Clock::time_point deadline = Clock::now() + limit;
    // No more than one byte past the limit waits in memory.
    if (reply)
        reply->setReadBufferSize(kMaxManifestBytes + 1);
    for (;;) {
        while (reply && reply->bytesAvailable() > 0) {
            // Asks for one byte more than is still allowed, which is enough to detect an excess.
            // After 65536 bytes at most one more is read; the count of 65537 then exceeds the
            // limit. A body of exactly 65536 bytes passes.
            const QByteArray chunk = reply->read(kMaxManifestBytes + 1 - received);
            received += chunk.size();
            if (received > kMaxManifestBytes) {
                abortActiveRequest();
                logError(QStringLiteral("manifest read failed: response was larger than %1 bytes")
                             .arg(kMaxManifestBytes));
                throw PdfManifestException(QStringLiteral("Manifest response was larger than 64 KiB."));
            }
            text += decoder.decode(chunk);
        }
        if (!reply)
            throw TransferError(TransferError::Kind::socket, QStringLiteral("The connection closed."));
        // Tested after the buffer is drained and with no wait in between, so a finished reply has
        // no unread bytes left when the loop ends.
        if (reply->isFinished()) {
            if (std::exception_ptr failure = replyFailure(reply))
                std::rethrow_exception(failure);
            break;
        }
        // The whole read and the pause between chunks have the same limit; whichever ends first
        // names the time-out.
        const auto left =
            std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        const bool wholeRead = left <= limit;
        const ReplyEvent event = co_await nextReplyEvent(reply, wholeRead ? left : limit, false);
        lifetime.ensureAlive();
        if (event == ReplyEvent::timeout) {
            abortActiveRequest();
            throw TransferError(TransferError::Kind::timeout,
                                wholeRead ? QStringLiteral("PDF request timed out.")
                                          : QStringLiteral("PDF manifest stream timed out."));
        }
    }
    // Checked once the body is complete. The runtime_error is neither a transfer nor a manifest
    // exception, so handleRefreshFailure reports it as an unforeseen one.
    if (decoder.hasError())
        throw std::runtime_error("The manifest response is not valid UTF-8.");
    co_return text;
}

QCoro::Task<PdfDownloadManifest> PdfDownloadService::fetchRemoteManifest()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    const QString name = m_config.displayName;
    // Named, not a temporary: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    const std::function<void()> raiseBadStatus = [name] {
        throw PdfManifestException(name + QStringLiteral(" manifest request failed. Please retry."));
    };
    QPointer<QNetworkReply> reply = co_await sendRequest(m_config.manifestUrl, raiseBadStatus);
    lifetime.ensureAlive();
    QString text;
    std::exception_ptr failure;
    try {
        text = co_await readManifestBody(reply);
    } catch (...) {
        // Kept instead of handled here, so that the reply is released both after success and after
        // failure before the error goes on.
        failure = std::current_exception();
    }
    if (reply)
        reply->deleteLater();
    lifetime.ensureAlive();
    m_activeRequest = nullptr;
    if (failure)
        std::rethrow_exception(failure);

    const QString preview = previewOf(text);
    const QString trimmed = text.trimmed();
    // Tested before the JSON syntax, so that a web page sent in place of the manifest, such as an
    // error or login page, gets a message that says so.
    if (trimmed.startsWith(QLatin1Char('<')) ||
        trimmed.startsWith(QLatin1String("<!doctype"), Qt::CaseInsensitive)) {
        logError(QStringLiteral("manifest parse failed: response was HTML. Preview: ") + preview);
        throw PdfManifestException(QStringLiteral("Manifest response was HTML instead of JSON. Preview: ") +
                                   preview);
    }
    if (!PdfDownloadManifest::isJsonSyntaxValid(text)) {
        logError(QStringLiteral("manifest parse failed: response was not valid JSON. Preview: ") + preview);
        throw PdfManifestException(QStringLiteral("Manifest response was not valid JSON. Preview: ") +
                                   preview);
    }
    const std::optional<PdfDownloadManifest> manifest = PdfDownloadManifest::fromJson(text);
    if (!manifest)
        throw PdfManifestException(PdfDownloadManifest::invalidPayloadMessage());
    // Valid JSON with the expected fields can still hold unacceptable values; those end the
    // refresh before any PDF is requested.
    if (const std::optional<QString> error = manifest->contentError())
        throw PdfManifestException(*error);
    co_return *manifest;
}

// ---- Downloading ----

QCoro::Task<QString> PdfDownloadService::downloadAndCache(PdfDownloadManifest manifest)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    std::exception_ptr last;
    // Only a PdfDownloadException leads to another attempt, and mapAttemptFailure has turned
    // transfer errors into that type. Any other exception leaves the loop at once. After the last
    // attempt its failure is rethrown.
    for (int attempt = 1; attempt <= m_options.maxAttempts; ++attempt) {
        try {
            const QString committed = co_await downloadAndCacheOnce(manifest);
            lifetime.ensureAlive();
            co_return committed;
        } catch (const PdfDownloadException &error) {
            logError(QStringLiteral("download attempt %1 failed: %2").arg(attempt).arg(error.message()));
            last = std::current_exception();
        }
    }
    if (last)
        std::rethrow_exception(last);
    // Reached only when the loop did not run at all, that is with maxAttempts below 1.
    throw PdfDownloadException(m_config.downloadFailedMessage, PdfDownloadFailure::unknown);
}

// A PdfDownloadException passes unchanged; a transfer error becomes the attempt's message and
// kind (a time-out also tears the connection down); anything else passes unchanged.
std::exception_ptr PdfDownloadService::mapAttemptFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PdfDownloadException &) {
        return failure;
    } catch (const TransferError &error) {
        const TransferFailure mapped = transferFailureFor(error, TransferStage::downloadAttempt, m_config);
        logError(mapped.logText);
        // Drops the connection that timed out, so that the next attempt opens a new client.
        if (error.kind() == TransferError::Kind::timeout)
            abortActiveRequest();
        return std::make_exception_ptr(PdfDownloadException(mapped.message, mapped.failure));
    } catch (...) {
        return failure;
    }
}

QCoro::Task<QString> PdfDownloadService::downloadAndCacheOnce(PdfDownloadManifest manifest)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    // Lives in this coroutine's frame. openDownload and receiveFile take it by reference, which
    // holds because this coroutine awaits them to the end.
    DownloadAttempt attempt;
    std::exception_ptr failure;
    try {
        co_await openDownload(attempt, manifest);
        lifetime.ensureAlive();
        const ReceivedFile received = co_await receiveFile(attempt, manifest);
        lifetime.ensureAlive();
        verifyDownload(received, manifest);
        // Written after the checks and before the rename, so the pending manifest describes a
        // verified file. If the rename then fails, the file at the target does not match it, and
        // the next start just deletes it.
        co_await cachefiles::writeFileAtomically(pendingManifestPath(), manifest.toJson().toUtf8());
        lifetime.ensureAlive();
        co_await commitDownload(attempt);
        lifetime.ensureAlive();
    } catch (...) {
        // Caught here because the clean-up below has to wait, and co_await is not allowed inside a
        // catch handler.
        failure = std::current_exception();
    }

    // Clean-up, whatever happened; none of it needs the service, which may be gone by now.
    if (attempt.reply) {
        // Only a running reply is aborted, for instance one refused for sending too much;
        // otherwise it would go on receiving until it is deleted.
        if (failure && attempt.reply->isRunning())
            attempt.reply->abort();
        attempt.reply->deleteLater();
    }
    // receiveFile closes the sink on success, so an open one belongs to a failed attempt.
    if (attempt.sink && !attempt.sink->isClosed())
        co_await attempt.sink->discard();
    attempt.sink.reset();
    // After a successful rename nothing is left under the temporary name, so this removes only the
    // files of failed attempts.
    if (!attempt.temporaryPath.isEmpty() && QFileInfo::exists(attempt.temporaryPath))
        co_await cachefiles::removeFilesQuietly(QStringList(attempt.temporaryPath));

    // From here on members are used again, so the check stands after the clean-up and before the
    // first of them.
    lifetime.ensureAlive();
    m_attemptTemporaryPath.clear();
    m_activeRequest = nullptr;
    // The destroyed-service exception is passed on unmapped: as a PdfDownloadException it would be
    // shown as a failure and retried.
    if (failure)
        std::rethrow_exception(isServiceDestroyed(failure) ? failure : mapAttemptFailure(failure));
    co_return attempt.targetPath;
}

// Creates the temporary file and sends the request; returns with the response head.
QCoro::Task<> PdfDownloadService::openDownload(DownloadAttempt &attempt, const PdfDownloadManifest &manifest)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    attempt.directory = ensureCacheDirectory();
    attempt.targetPath = QDir(attempt.directory).filePath(m_config.pdfFileName);
    attempt.temporaryPath = m_options.temporaryFileFactory(attempt.directory, m_config.pdfFileName);
    // Tells removeStaleTemporaryFiles which file is in use; cleared at the end of
    // downloadAndCacheOnce.
    m_attemptTemporaryPath = attempt.temporaryPath;

    const QUrl address = pdfUriFor(m_config.pdfUrl, manifest);
    const QString failedMessage = m_config.downloadFailedMessage;
    const std::function<void()> raiseBadStatus = [failedMessage] {
        throw PdfDownloadException(failedMessage, PdfDownloadFailure::server);
    };
    attempt.reply = co_await sendRequest(address, raiseBadStatus);
    lifetime.ensureAlive();
    // With a limit set, Qt stops reading from the socket while the buffer is full, so a slow disk
    // slows the transfer instead of filling memory.
    attempt.reply->setReadBufferSize(kReplyBufferBytes);
    logEvent(QStringLiteral("Downloading %1 from %2").arg(m_config.pdfFileName, address.toString()));
}

// Streams the body into the temporary file and the digest, publishing the progress at each whole
// percent; returns once the sink is closed.
QCoro::Task<PdfDownloadService::ReceivedFile>
PdfDownloadService::receiveFile(DownloadAttempt &attempt, const PdfDownloadManifest &manifest)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    attempt.sink = m_options.downloadSinkFactory(attempt.temporaryPath);
    // On a retry the snapshot still shows the bytes of the failed attempt. In the first attempt
    // the count is already 0, and the listeners are spared a needless update.
    if (m_snapshot.downloadedBytes != 0)
        updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) { c.downloadedBytes = 0; }));
    const qint64 total = manifest.size;
    ReceivedFile received;
    qint64 lastPercent = 0;
    QPointer<QNetworkReply> reply = attempt.reply;
    for (;;) {
        while (reply && reply->bytesAvailable() > 0) {
            QByteArray chunk = reply->read(kReadChunkBytes);
            // A server sending more than the manifest announced is not sending this document;
            // nothing past the announced size is written or waited for.
            if (received.bytes + chunk.size() > total) {
                logError(QStringLiteral("download aborted: the server sent more than the manifest's %1 bytes "
                                        "of %2")
                             .arg(total)
                             .arg(m_config.pdfFileName));
                throw PdfDownloadException(m_config.sizeMismatchMessage, PdfDownloadFailure::server);
            }
            // The header may arrive in pieces. After a first chunk "%P", two bytes are missing, so
            // only "DF" is taken from a following "DF-1".
            if (received.header.size() < kPdfHeader.size())
                received.header += chunk.left(kPdfHeader.size() - received.header.size());
            // Counted before the chunk is moved into the sink, since its size cannot be relied on
            // afterwards.
            received.bytes += chunk.size();
            co_await attempt.sink->write(std::move(chunk));
            lifetime.ensureAlive();
            // Whole percents limit the updates to about a hundred, however many chunks arrive.
            // With a total of 1000, 255 and 259 bytes both give 25, and 260 gives 26. A total of 0
            // does not reach the division, because the first byte already exceeds it.
            const qint64 percent = received.bytes * 100 / total;
            if (percent != lastPercent) {
                lastPercent = percent;
                updateSnapshot(m_snapshot.copyWith(
                    [&](PdfDownloadSnapshot::Changes &c) { c.downloadedBytes = received.bytes; }));
            }
        }
        // The reply can vanish during the write above or the wait below, for example when the
        // client is torn down.
        if (!reply)
            throw TransferError(TransferError::Kind::socket, QStringLiteral("The connection closed."));
        if (reply->isFinished()) {
            if (std::exception_ptr error = replyFailure(reply))
                std::rethrow_exception(error);
            break;
        }
        // The limit covers one pause, not the whole transfer as for the manifest: a large file may
        // take long as long as bytes keep coming.
        const ReplyEvent event = co_await nextReplyEvent(reply, m_options.requestTimeout, false);
        lifetime.ensureAlive();
        if (event == ReplyEvent::timeout) {
            abortActiveRequest();
            throw TransferError(TransferError::Kind::timeout,
                                QStringLiteral("PDF download stream timed out."));
        }
    }
    // Closing comes before verification and the rename, so the digest covers the whole body and
    // the file is no longer being written.
    received.digest = co_await attempt.sink->close();
    lifetime.ensureAlive();
    co_return received;
}

// Digest first, then size, then the "%PDF" header; each failure discards the file.
void PdfDownloadService::verifyDownload(const ReceivedFile &received,
                                        const PdfDownloadManifest &manifest) const
{
    // A truncated body fails here, not at the size check: 900 of 1000 bytes already give another
    // digest. The size check speaks when the digest fits but the announced size does not.
    if (received.digest != manifest.sha256) {
        logError(QStringLiteral("verification failed: checksum mismatch for ") + m_config.pdfFileName);
        throw PdfDownloadException(m_config.checksumFailedMessage, PdfDownloadFailure::invalidFile);
    }
    if (received.bytes != manifest.size) {
        logError(QStringLiteral("verification failed: size mismatch for ") + m_config.pdfFileName);
        throw PdfDownloadException(m_config.sizeMismatchMessage, PdfDownloadFailure::invalidFile);
    }
    if (received.header != kPdfHeader) {
        logError(QStringLiteral("verification failed: invalid PDF header for ") + m_config.pdfFileName);
        throw PdfDownloadException(m_config.invalidPdfMessage, PdfDownloadFailure::invalidFile);
    }
}

QCoro::Task<> PdfDownloadService::commitDownload(DownloadAttempt &attempt)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    logEvent(QStringLiteral("Saving %1 into %2").arg(m_config.pdfFileName, attempt.directory));
    // One rename over the old file: readers see the old or the new file, never none.
    co_await cachefiles::replaceFile(attempt.temporaryPath, attempt.targetPath);
    lifetime.ensureAlive();
}

// ---- Committing ----

// The file is in place; only a stored manifest equal to the sidecar makes it valid, so a run
// interrupted between these steps downloads again.
QCoro::Task<> PdfDownloadService::commitManifest(PdfDownloadManifest manifest, QString committedPath)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    std::exception_ptr failure;
    try {
        // The preference is written before the sidecar. Stopping between the two leaves them
        // unequal, which readLocalCacheState does not accept, and the pending manifest is still
        // there to finish from.
        co_await persistManifest(manifest);
        lifetime.ensureAlive();
        co_await writeManifestSidecar(manifest);
        lifetime.ensureAlive();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (isServiceDestroyed(failure))
        std::rethrow_exception(failure);
    // The rename has already replaced the earlier file, so there is nothing to fall back to. A PDF
    // without its manifest would not be accepted, so it is removed with all its traces.
    co_await discardUncommittedCache(committedPath);
    lifetime.ensureAlive();
    throw ManifestPersistenceException(
        QStringLiteral("Could not persist %1 PDF manifest.").arg(m_config.displayName), describe(failure));
}

QCoro::Task<> PdfDownloadService::persistManifest(PdfDownloadManifest manifest)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    // Awaited into a variable: GCC 12 mishandles a co_await on a temporary inside a condition.
    const bool stored = co_await m_options.manifestWriter(m_config.manifestPreferenceKey, manifest.toJson());
    lifetime.ensureAlive();
    // A writer that returns false is treated like one that throws, so commitManifest has a single
    // way to see a failure.
    if (!stored)
        throw TransferError(TransferError::Kind::fileSystem,
                            QStringLiteral("Could not persist PDF manifest."));
}

QCoro::Task<> PdfDownloadService::writeManifestSidecar(PdfDownloadManifest manifest)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    const QString path = QDir(ensureCacheDirectory()).filePath(m_config.manifestFileName);
    // The same JSON as in the preference, so the two copies compare equal when they are read back.
    co_await cachefiles::writeFileAtomically(path, manifest.toJson().toUtf8());
    lifetime.ensureAlive();
}

QString PdfDownloadService::pendingManifestPath()
{
    // A manifest file named "a.json" gets the pending name "a.json.pending". The download, the
    // start-up check and the clean-up all take the path from here and have to agree on it.
    return QDir(cacheDirectory()).filePath(m_config.manifestFileName + QStringLiteral(".pending"));
}

QCoro::Task<> PdfDownloadService::completeInterruptedCommit()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    const QString pending = pendingManifestPath();
    const std::optional<QString> text = cachefiles::readSmallTextFile(pending);
    if (!text)
        co_return;
    const std::optional<PdfDownloadManifest> manifest = PdfDownloadManifest::fromJson(*text);
    const QString pdfPath = QDir(cacheDirectory()).filePath(m_config.pdfFileName);
    bool replaced = false;
    // An unreadable pending manifest or a missing PDF leaves replaced false, and the pending file
    // is simply deleted.
    if (manifest && QFileInfo::exists(pdfPath)) {
        replaced = co_await matchesManifest(pdfPath, *manifest);
        lifetime.ensureAlive();
    }
    if (replaced) {
        // The verified file is in place: its manifest is committed now, as the run would have.
        logEvent(QStringLiteral("Completing the interrupted commit of %1").arg(m_config.pdfFileName));
        // If storing fails, the exception skips the removal below, so the pending manifest remains
        // for the next start. If the earlier run had stored both copies already, the same values
        // are written again.
        co_await persistManifest(*manifest);
        lifetime.ensureAlive();
        co_await writeManifestSidecar(*manifest);
        lifetime.ensureAlive();
    }
    // Otherwise the rename never happened and the cached file is still the earlier one.
    const QStringList leftOver{pending};
    co_await cachefiles::removeFilesQuietly(leftOver);
    lifetime.ensureAlive();
}

QCoro::Task<> PdfDownloadService::discardUncommittedCache(QString committedPath)
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    // Taken from the committed file's own path. The support directory is asked for anew each time
    // and might have changed since the commit.
    const QString besideCommitted = QFileInfo(committedPath).dir().filePath(m_config.manifestFileName);
    QStringList paths{committedPath, besideCommitted, pendingManifestPath()};
    const QString inCacheDirectory = QDir(cacheDirectory()).filePath(m_config.manifestFileName);
    // Adds the second sidecar path only when it differs, so that no file is listed twice.
    if (inCacheDirectory != besideCommitted)
        paths.append(inCacheDirectory);
    co_await cachefiles::removeFilesQuietly(paths);
    lifetime.ensureAlive();
    // Copied into the coroutine frame, so that the key stays available during the wait without
    // going through m_config.
    const QString key = m_config.manifestPreferenceKey;
    // A failure here is swallowed so that the caller reports the original cause. A manifest left
    // in the preferences does no harm alone, because the cache also needs the PDF and an equal
    // sidecar.
    try {
        co_await m_preferences.remove(key);
    } catch (...) {
    }
    lifetime.ensureAlive();
}

} // namespace quillmere
