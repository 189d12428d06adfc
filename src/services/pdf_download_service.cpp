#include "services/pdf_download_service.h"

#include "foundation/async.h"
#include "foundation/error_report.h"
#include "platform/core/preference_store.h"
#include "services/app_log_service.h"
#include "services/cache_file_operations.h"
#include "services/download_file_sink.h"
#include "services/pdf_download_exception.h"
#include "services/transfer_error.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace quillmere {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kLogPrefix = QStringLiteral("[PdfDownload]");
constexpr qint64 kReadChunkBytes = 1024 * 1024;
// What the network layer may buffer ahead of the reader: together with the sink's queue this
// bounds the memory a download takes, whatever the file's size.
constexpr qint64 kReplyBufferBytes = 2 * 1024 * 1024;
constexpr qsizetype kPreviewCharacters = 200;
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
    QString m_cause;
};

QString previewOf(const QString &text)
{
    return text.size() > kPreviewCharacters ? text.left(kPreviewCharacters) + QStringLiteral("…") : text;
}

bool isJsonSyntaxValid(const QString &text)
{
    QJsonParseError error{};
    QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError)
        return true;
    // Qt's reader takes only objects and arrays at the top; a lone scalar is still JSON.
    QJsonDocument::fromJson(QByteArrayLiteral("[") + text.toUtf8() + QByteArrayLiteral("]"), &error);
    return error.error == QJsonParseError::NoError;
}

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransferError &error) {
        return error.message();
    } catch (...) {
        return describeException(std::current_exception());
    }
}

} // namespace

PdfDownloadService::PdfDownloadService(PreferenceStore &preferences, const PdfDocumentConfig &documentConfig,
                                       PdfDownloadServiceOptions options, QObject *parent)
    : Observable(parent)
    , m_preferences(preferences)
    , m_config(documentConfig)
    , m_options(std::move(options))
{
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
        m_options.manifestWriter = [&store = m_preferences](QString key, QString value) -> QCoro::Task<bool> {
            try {
                co_await store.setString(key, value);
            } catch (...) {
                co_return false;
            }
            co_return true;
        };
    if (!m_options.httpClientFactory)
        m_options.httpClientFactory = [] { return std::make_unique<HttpClient>(); };
    if (!m_options.logLine)
        m_options.logLine = [](const QString &line) {
            startDetached(AppLogService::instance().log(line),
                          QStringLiteral("while writing a download log line"));
        };
}

PdfDownloadService::~PdfDownloadService()
{
    delete m_httpClient;
}

QString PdfDownloadService::cacheDirectory() const
{
    return QDir(m_options.supportDirectoryProvider()).filePath(QStringLiteral("pdf"));
}

QString PdfDownloadService::ensureCacheDirectory() const
{
    const QString directory = cacheDirectory();
    if (!QDir().mkpath(directory))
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
    m_snapshot = next;
    notifyListeners();
}

void PdfDownloadService::reportFailure(const QString &message, PdfDownloadFailure failure)
{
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
    const QString version = manifest.sha256.left(16);
    QUrlQuery query(pdfUrl);
    QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    bool replaced = false;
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
    if (!manifest.isValid())
        co_return false;
    const QFileInfo info(path);
    if (!info.exists() || info.size() != manifest.size)
        co_return false;
    const cachefiles::FileDigest digest = co_await cachefiles::sha256OfFile(path);
    if (!digest.digest) {
        logError(QStringLiteral("cache check failed: ") + digest.error);
        co_return false;
    }
    co_return *digest.digest == manifest.sha256;
}

QCoro::Task<PdfDownloadService::LocalCacheState> PdfDownloadService::readLocalCacheState()
{
    const QDir directory(ensureCacheDirectory());
    const QString pdfPath = directory.filePath(m_config.pdfFileName);
    std::optional<PdfDownloadManifest> stored;
    if (const std::optional<QString> text = m_preferences.getString(m_config.manifestPreferenceKey))
        stored = PdfDownloadManifest::fromJson(*text);
    std::optional<PdfDownloadManifest> sidecar;
    if (const auto text = cachefiles::readSmallTextFile(directory.filePath(m_config.manifestFileName)))
        sidecar = PdfDownloadManifest::fromJson(*text);
    if (!QFileInfo::exists(pdfPath) || !stored || sidecar != stored)
        co_return LocalCacheState{};
    const bool matches = co_await matchesManifest(pdfPath, *stored);
    if (!matches)
        co_return LocalCacheState{};
    co_return LocalCacheState{true, pdfPath, stored};
}

QCoro::Task<> PdfDownloadService::initialize()
{
    LocalCacheState state;
    try {
        state = co_await readLocalCacheState();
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
    if (m_refreshInFlight) {
        co_await qCoro(this, &PdfDownloadService::refreshFinished);
        co_return;
    }
    m_refreshInFlight = true;
    co_await refresh();
    m_refreshInFlight = false;
    Q_EMIT refreshFinished();
}

QCoro::Task<> PdfDownloadService::refresh()
{
    std::exception_ptr failure;
    try {
        updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
            c.isCheckingForUpdates = true;
            c.clearErrorMessage = true;
        }));
        const PdfDownloadManifest remote = co_await fetchRemoteManifest();
        const LocalCacheState local = co_await readLocalCacheState();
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
        const QString committed = co_await downloadAndCache(remote);

        // The file is in place; only a stored manifest equal to the sidecar makes it valid, so a
        // run interrupted between these steps downloads again.
        std::exception_ptr persistFailure;
        try {
            co_await persistManifest(remote);
            co_await writeManifestSidecar(remote);
        } catch (...) {
            persistFailure = std::current_exception();
        }
        if (persistFailure) {
            co_await discardUncommittedCache(committed);
            throw ManifestPersistenceException(
                QStringLiteral("Could not persist %1 PDF manifest.").arg(m_config.displayName),
                describe(persistFailure));
        }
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
    if (failure)
        handleRefreshFailure(failure);
}

void PdfDownloadService::handleRefreshFailure(std::exception_ptr failure)
{
    const QString name = m_config.displayName;
    try {
        std::rethrow_exception(failure);
    } catch (const ManifestPersistenceException &error) {
        logError(error.message() + QLatin1Char(' ') + error.cause());
        updateSnapshot(m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) {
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
        switch (error.kind()) {
        case TransferError::Kind::timeout:
            logError(QStringLiteral("request timed out: ") + error.message());
            abortActiveRequest();
            reportFailure(name + QStringLiteral(" request timed out. Please retry."),
                          PdfDownloadFailure::noConnection);
            break;
        case TransferError::Kind::socket:
        case TransferError::Kind::protocol:
            logError(QStringLiteral("connection failed: ") + error.message());
            reportFailure(m_config.downloadFailedMessage, PdfDownloadFailure::noConnection);
            break;
        case TransferError::Kind::tls:
            logError(QStringLiteral("secure connection failed: ") + error.message());
            reportFailure(m_config.downloadFailedMessage, PdfDownloadFailure::certificate);
            break;
        case TransferError::Kind::fileSystem:
            logError(QStringLiteral("save failed: ") + error.message());
            reportFailure(name + QStringLiteral(" could not be saved locally. Please retry."),
                          PdfDownloadFailure::storage);
            break;
        }
    } catch (...) {
        logError(describeException(std::current_exception()));
        reportException(std::current_exception(), QStringLiteral("while refreshing %1 PDF cache").arg(name));
        reportFailure(m_config.downloadFailedMessage, PdfDownloadFailure::unknown);
    }
}

// ---- Requests ----

QNetworkReply *PdfDownloadService::openOwnedRequest(const QUrl &address,
                                                    const HttpClient::Headers &extraHeaders)
{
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
    QPointer<QNetworkReply> reply = openOwnedRequest(address);
    // Waits for the head of the final answer: redirects are followed on the way, within the limit.
    const ReplyEvent event = co_await nextReplyEvent(reply, m_options.requestTimeout, true);
    if (event == ReplyEvent::timeout) {
        abortActiveRequest();
        throw TransferError(TransferError::Kind::timeout, QStringLiteral("PDF request timed out."));
    }
    if (!reply || !hasResponseHead(reply)) {
        m_activeRequest = nullptr;
        std::exception_ptr failure = reply ? replyFailure(reply) : nullptr;
        if (reply)
            reply->deleteLater();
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
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        m_activeRequest = nullptr;
        logError(QStringLiteral("request failed for %1 with status %2").arg(address.toString()).arg(status));
        // Deleting a running reply aborts it (abort() on a reply that already has an error warns).
        reply->deleteLater();
        raiseBadStatus();
    }
    co_return reply;
}

QCoro::Task<QString> PdfDownloadService::readManifestBody(QPointer<QNetworkReply> reply)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    const Clock::time_point deadline = Clock::now() + m_options.requestTimeout;
    for (;;) {
        while (reply && reply->bytesAvailable() > 0)
            text += decoder.decode(reply->readAll());
        if (!reply)
            throw TransferError(TransferError::Kind::socket, QStringLiteral("The connection closed."));
        if (reply->isFinished()) {
            if (std::exception_ptr failure = replyFailure(reply))
                std::rethrow_exception(failure);
            break;
        }
        // The whole read and the pause between chunks have the same limit; whichever ends first
        // names the time-out.
        const auto left =
            std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        const bool wholeRead = left <= m_options.requestTimeout;
        const ReplyEvent event =
            co_await nextReplyEvent(reply, wholeRead ? left : m_options.requestTimeout, false);
        if (event == ReplyEvent::timeout) {
            abortActiveRequest();
            throw TransferError(TransferError::Kind::timeout,
                                wholeRead ? QStringLiteral("PDF request timed out.")
                                          : QStringLiteral("PDF manifest stream timed out."));
        }
    }
    if (decoder.hasError())
        throw std::runtime_error("The manifest response is not valid UTF-8.");
    co_return text;
}

QCoro::Task<PdfDownloadManifest> PdfDownloadService::fetchRemoteManifest()
{
    const QString name = m_config.displayName;
    // Named, not a temporary: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    const std::function<void()> raiseBadStatus = [name] {
        throw PdfManifestException(name + QStringLiteral(" manifest request failed. Please retry."));
    };
    QPointer<QNetworkReply> reply = co_await sendRequest(m_config.manifestUrl, raiseBadStatus);
    QString text;
    std::exception_ptr failure;
    try {
        text = co_await readManifestBody(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    m_activeRequest = nullptr;
    if (reply)
        reply->deleteLater();
    if (failure)
        std::rethrow_exception(failure);

    const QString preview = previewOf(text);
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('<')) ||
        trimmed.startsWith(QLatin1String("<!doctype"), Qt::CaseInsensitive)) {
        logError(QStringLiteral("manifest parse failed: response was HTML. Preview: ") + preview);
        throw PdfManifestException(QStringLiteral("Manifest response was HTML instead of JSON. Preview: ") +
                                   preview);
    }
    if (!isJsonSyntaxValid(text)) {
        logError(QStringLiteral("manifest parse failed: response was not valid JSON. Preview: ") + preview);
        throw PdfManifestException(QStringLiteral("Manifest response was not valid JSON. Preview: ") +
                                   preview);
    }
    const std::optional<PdfDownloadManifest> manifest = PdfDownloadManifest::fromJson(text);
    if (!manifest)
        throw PdfManifestException(PdfDownloadManifest::invalidPayloadMessage());
    if (const std::optional<QString> error = manifest->contentError())
        throw PdfManifestException(*error);
    co_return *manifest;
}

// ---- Downloading ----

QCoro::Task<QString> PdfDownloadService::downloadAndCache(PdfDownloadManifest manifest)
{
    std::exception_ptr last;
    for (int attempt = 1; attempt <= m_options.maxAttempts; ++attempt) {
        try {
            co_return co_await downloadAndCacheOnce(manifest);
        } catch (const PdfDownloadException &error) {
            logError(QStringLiteral("download attempt %1 failed: %2").arg(attempt).arg(error.message()));
            last = std::current_exception();
        }
    }
    if (last)
        std::rethrow_exception(last);
    throw PdfDownloadException(m_config.downloadFailedMessage, PdfDownloadFailure::unknown);
}

std::exception_ptr PdfDownloadService::mapAttemptFailure(std::exception_ptr failure)
{
    const QString name = m_config.displayName;
    try {
        std::rethrow_exception(failure);
    } catch (const PdfDownloadException &) {
        return failure;
    } catch (const TransferError &error) {
        switch (error.kind()) {
        case TransferError::Kind::timeout:
            logError(QStringLiteral("download timed out: ") + error.message());
            abortActiveRequest();
            return std::make_exception_ptr(
                PdfDownloadException(name + QStringLiteral(" download timed out. Please retry."),
                                     PdfDownloadFailure::noConnection));
        case TransferError::Kind::socket:
        case TransferError::Kind::protocol:
            logError(QStringLiteral("download failed: ") + error.message());
            return std::make_exception_ptr(
                PdfDownloadException(m_config.downloadFailedMessage, PdfDownloadFailure::noConnection));
        case TransferError::Kind::tls:
            logError(QStringLiteral("download failed: ") + error.message());
            return std::make_exception_ptr(
                PdfDownloadException(m_config.downloadFailedMessage, PdfDownloadFailure::certificate));
        case TransferError::Kind::fileSystem:
            logError(QStringLiteral("save failed: ") + error.message());
            return std::make_exception_ptr(
                PdfDownloadException(name + QStringLiteral(" could not be saved locally. Please retry."),
                                     PdfDownloadFailure::storage));
        }
    } catch (...) {
    }
    return failure;
}

QCoro::Task<QString> PdfDownloadService::downloadAndCacheOnce(PdfDownloadManifest manifest)
{
    QString temporaryPath;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<DownloadFileSink> sink;
    QString target;
    std::exception_ptr failure;
    try {
        const QDir directory(ensureCacheDirectory());
        target = directory.filePath(m_config.pdfFileName);
        temporaryPath = m_options.temporaryFileFactory(directory.path(), m_config.pdfFileName);

        const QUrl address = pdfUriFor(m_config.pdfUrl, manifest);
        const QString failedMessage = m_config.downloadFailedMessage;
        const std::function<void()> raiseBadStatus = [failedMessage] {
            throw PdfDownloadException(failedMessage, PdfDownloadFailure::server);
        };
        reply = co_await sendRequest(address, raiseBadStatus);
        reply->setReadBufferSize(kReplyBufferBytes);
        logEvent(QStringLiteral("Downloading %1 from %2").arg(m_config.pdfFileName, address.toString()));

        sink = m_options.downloadSinkFactory(temporaryPath);
        if (m_snapshot.downloadedBytes != 0)
            updateSnapshot(
                m_snapshot.copyWith([&](PdfDownloadSnapshot::Changes &c) { c.downloadedBytes = 0; }));
        qint64 received = 0;
        qint64 lastPercent = 0;
        QByteArray header;
        for (;;) {
            while (reply && reply->bytesAvailable() > 0) {
                QByteArray chunk = reply->read(kReadChunkBytes);
                if (header.size() < kPdfHeader.size())
                    header += chunk.left(kPdfHeader.size() - header.size());
                received += chunk.size();
                co_await sink->write(std::move(chunk));
                const qint64 percent = received * 100 / manifest.size;
                if (percent != lastPercent) {
                    lastPercent = percent;
                    updateSnapshot(m_snapshot.copyWith(
                        [&](PdfDownloadSnapshot::Changes &c) { c.downloadedBytes = received; }));
                }
            }
            if (!reply)
                throw TransferError(TransferError::Kind::socket, QStringLiteral("The connection closed."));
            if (reply->isFinished()) {
                if (std::exception_ptr error = replyFailure(reply))
                    std::rethrow_exception(error);
                break;
            }
            const ReplyEvent event = co_await nextReplyEvent(reply, m_options.requestTimeout, false);
            if (event == ReplyEvent::timeout) {
                abortActiveRequest();
                throw TransferError(TransferError::Kind::timeout,
                                    QStringLiteral("PDF download stream timed out."));
            }
        }
        const QString digest = co_await sink->close();

        if (digest != manifest.sha256) {
            logError(QStringLiteral("verification failed: checksum mismatch for ") + m_config.pdfFileName);
            throw PdfDownloadException(m_config.checksumFailedMessage, PdfDownloadFailure::invalidFile);
        }
        if (received != manifest.size) {
            logError(QStringLiteral("verification failed: size mismatch for ") + m_config.pdfFileName);
            throw PdfDownloadException(m_config.sizeMismatchMessage, PdfDownloadFailure::invalidFile);
        }
        if (header != kPdfHeader) {
            logError(QStringLiteral("verification failed: invalid PDF header for ") + m_config.pdfFileName);
            throw PdfDownloadException(m_config.invalidPdfMessage, PdfDownloadFailure::invalidFile);
        }

        logEvent(QStringLiteral("Saving %1 into %2").arg(m_config.pdfFileName, directory.path()));
        // One rename over the old file: readers see the old or the new file, never none.
        co_await cachefiles::replaceFile(temporaryPath, target);
        m_activeRequest = nullptr;
    } catch (...) {
        failure = std::current_exception();
    }

    if (reply)
        reply->deleteLater();
    if (failure) {
        m_activeRequest = nullptr;
        if (reply && reply->isRunning())
            reply->abort();
        if (sink && !sink->isClosed())
            co_await sink->discard();
        sink.reset();
        if (!temporaryPath.isEmpty())
            co_await cachefiles::removeFilesQuietly(QStringList(temporaryPath));
        std::rethrow_exception(mapAttemptFailure(failure));
    }
    if (QFileInfo::exists(temporaryPath))
        co_await cachefiles::removeFilesQuietly(QStringList(temporaryPath));
    co_return target;
}

// ---- Committing ----

QCoro::Task<> PdfDownloadService::persistManifest(PdfDownloadManifest manifest)
{
    // Awaited into a variable: GCC 12 mishandles a co_await on a temporary inside a condition.
    const bool stored = co_await m_options.manifestWriter(m_config.manifestPreferenceKey, manifest.toJson());
    if (!stored)
        throw TransferError(TransferError::Kind::fileSystem,
                            QStringLiteral("Could not persist PDF manifest."));
}

QCoro::Task<> PdfDownloadService::writeManifestSidecar(PdfDownloadManifest manifest)
{
    const QString path = QDir(ensureCacheDirectory()).filePath(m_config.manifestFileName);
    co_await cachefiles::writeFileAtomically(path, manifest.toJson().toUtf8());
}

QCoro::Task<> PdfDownloadService::discardUncommittedCache(QString committedPath)
{
    const QString besideCommitted = QFileInfo(committedPath).dir().filePath(m_config.manifestFileName);
    QStringList paths{committedPath, besideCommitted};
    const QString inCacheDirectory = QDir(cacheDirectory()).filePath(m_config.manifestFileName);
    if (inCacheDirectory != besideCommitted)
        paths.append(inCacheDirectory);
    co_await cachefiles::removeFilesQuietly(paths);
    try {
        co_await m_preferences.remove(m_config.manifestPreferenceKey);
    } catch (...) {
    }
}

} // namespace quillmere
