#pragma once

#include "foundation/observable.h"
#include "models/pdf_document_config.h"
#include "models/pdf_download_manifest.h"
#include "models/pdf_download_snapshot.h"
#include "services/http_client.h"
#include "services/service_lifetime.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace quillmere {

class DownloadFileSink;
class PreferenceStore;

// What the service needs from outside; anything left empty takes the default.
struct PdfDownloadServiceOptions
{
    // The per-user application support directory; the cache is its "pdf" folder.
    std::function<QString()> supportDirectoryProvider;
    // Creates the temporary file of a download in `directory` (with missing parents) and returns
    // its path: stem + ".download." + microseconds since the epoch + ".tmp".
    std::function<QString(const QString &directory, const QString &pdfFileName)> temporaryFileFactory;
    // Opens the truncating write end of a download.
    std::function<std::unique_ptr<DownloadFileSink>(const QString &path)> downloadSinkFactory;
    // Writes the manifest text under the key into the preference store; false when refused.
    std::function<QCoro::Task<bool>(QString key, QString value)> manifestWriter;
    std::function<std::unique_ptr<HttpClient>()> httpClientFactory;
    // One line of the application log.
    std::function<void(const QString &line)> logLine;
    // Every network time limit: the response head (connecting included), the pause between two
    // chunks, the whole manifest.
    std::chrono::milliseconds requestTimeout{15000};
    int maxAttempts = 3;
};

// Keeps one document current in the local cache: validates the cached file against the
// manifest stored at its commit, fetches the server's manifest, downloads a new version
// when it differs (streamed to a temporary file while hashing, three attempts), verifies
// digest, size and PDF header, and commits. Every change replaces the snapshot and notifies.
// Failures never escape: each ends as a failure kind and message in the snapshot and a
// "[PdfDownload]" line in the log.
class PdfDownloadService : public Observable
{
    Q_OBJECT

public:
    static constexpr int kMaxRedirects = 5;
    static constexpr char kCacheFolderName[] = "pdf";

    explicit PdfDownloadService(PreferenceStore &preferences,
                                const PdfDocumentConfig &documentConfig = PdfDocumentConfig::handbook(),
                                PdfDownloadServiceOptions options = {}, QObject *parent = nullptr);
    // Removes this document's temporary download files (a download cut short by quitting would
    // leave one behind) and abandons a running refresh: each of its coroutines, when it next
    // resumes (network, timer or worker thread), finds the service gone and unwinds without
    // touching it; the refresh's task then finishes, and so do the tasks that joined it (whoever
    // awaits one must not take the service to be alive afterwards).
    ~PdfDownloadService() override;

    const PdfDownloadSnapshot &snapshot() const { return m_snapshot; }
    const PdfDocumentConfig &documentConfig() const { return m_config; }
    // "<support directory>/pdf".
    QString cacheDirectory() const;

    // Removes the stale temporary download files of this document, validates the cache and
    // publishes whether a verified file exists. Never fails.
    QCoro::Task<> initialize();
    // Starts a refresh, or joins the one in progress. Never fails.
    QCoro::Task<> refreshInBackground();
    bool isRefreshing() const { return m_refreshRun != nullptr; }

    // Deletes every temporary download file of this document in the cache folder, at once (it
    // also runs on the way out, where nothing can be awaited). A running download loses its
    // file, and that attempt fails.
    void removeTemporaryFiles() const;

    // `pdfUrl` with its query kept and "v" set to the first 16 digits of the digest, so every
    // published version has its own address.
    static QUrl pdfUriFor(const QUrl &pdfUrl, const PdfDownloadManifest &manifest);

private:
    struct LocalCacheState
    {
        bool hasCachedPdf = false;
        std::optional<QString> cachedFilePath;
        std::optional<PdfDownloadManifest> manifest;
    };
    struct RefreshRun;
    struct DownloadAttempt;
    struct ReceivedFile;

    QCoro::Task<> refresh();
    void handleRefreshFailure(std::exception_ptr failure);
    QCoro::Task<LocalCacheState> readLocalCacheState();
    QCoro::Task<bool> matchesManifest(QString path, PdfDownloadManifest manifest);
    QCoro::Task<PdfDownloadManifest> fetchRemoteManifest();
    QCoro::Task<QString> readManifestBody(QPointer<QNetworkReply> reply);
    QCoro::Task<QString> downloadAndCache(PdfDownloadManifest manifest);
    QCoro::Task<QString> downloadAndCacheOnce(PdfDownloadManifest manifest);
    QCoro::Task<> openDownload(DownloadAttempt &attempt, const PdfDownloadManifest &manifest);
    QCoro::Task<ReceivedFile> receiveFile(DownloadAttempt &attempt, const PdfDownloadManifest &manifest);
    void verifyDownload(const ReceivedFile &received, const PdfDownloadManifest &manifest) const;
    QCoro::Task<> commitDownload(DownloadAttempt &attempt);
    std::exception_ptr mapAttemptFailure(std::exception_ptr failure);
    QCoro::Task<QPointer<QNetworkReply>> sendRequest(QUrl address, std::function<void()> raiseBadStatus);
    QNetworkReply *openOwnedRequest(const QUrl &address, const HttpClient::Headers &extraHeaders = {});
    void abortActiveRequest();
    QCoro::Task<> commitManifest(PdfDownloadManifest manifest, QString committedPath);
    QCoro::Task<> persistManifest(PdfDownloadManifest manifest);
    QCoro::Task<> writeManifestSidecar(PdfDownloadManifest manifest);
    // The manifest of a verified file about to replace the cached one, written before the
    // replacing rename: a run killed between that rename and the manifest's commit finishes
    // the commit at the next start instead of losing both documents.
    QString pendingManifestPath();
    QCoro::Task<> completeInterruptedCommit();
    QCoro::Task<> discardUncommittedCache(QString committedPath);
    QCoro::Task<> removeStaleTemporaryFiles();
    QString ensureCacheDirectory() const;

    void updateSnapshot(const PdfDownloadSnapshot &next);
    void reportFailure(const QString &message, PdfDownloadFailure failure);
    void logEvent(const QString &text) const;
    void logError(const QString &text) const;

    PreferenceStore &m_preferences;
    PdfDocumentConfig m_config;
    PdfDownloadServiceOptions m_options;
    PdfDownloadSnapshot m_snapshot;
    // Every coroutine of this service checks it after each resumption; the destructor ends it.
    ServiceLifetime m_lifetime;
    std::shared_ptr<RefreshRun> m_refreshRun;
    // The temporary file of the download in progress, which the start-up clean-up leaves alone.
    QString m_attemptTemporaryPath;
    QPointer<QNetworkReply> m_activeRequest;
    HttpClient *m_httpClient = nullptr;
};

} // namespace quillmere
