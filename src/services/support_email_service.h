#pragma once

#include "platform/core/file_manager_revealer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmere {

enum class SupportRequestType { bugReport, featureRequest, other };

// "Bug Report", "Feature Request", "Other".
QString supportRequestTypeLabel(SupportRequestType type);

// The platform named in the message's environment and in the log.
enum class SupportPlatform { windows, linuxDesktop };

// "windows", "linux".
QString supportPlatformName(SupportPlatform platform);

enum class SupportComposeStatus {
    // Prepared without opening anything; the Support page still answers it.
    prepared,
    // The composer opened with the archive attached; the user should check that it is there.
    composerLaunchedVerifyAttachment,
    // The default mail program opened through a mailto address; any archive is attached by hand.
    mailtoManualAttach,
    // Nothing could be opened: the user copies the text.
    fallback,
};

struct SupportComposeResult
{
    SupportComposeStatus status = SupportComposeStatus::fallback;
    QString subject;
    QString body;
    // Absent when no archive was made.
    std::optional<QString> attachmentPath;

    bool operator==(const SupportComposeResult &) const = default;
};

// "app", "version", "build", "platform", "os".
using SupportMetadata = QMap<QString, QString>;

// What the service needs from outside. Anything left empty takes the default.
struct SupportEmailServiceOptions
{
    // Default: the application log's directory, absent while file logging is off.
    std::function<std::optional<QString>()> logsDirectory;
    // Default: the system's temporary directory.
    std::function<QString()> temporaryDirectory;
    // Default: the package information and the operating system, "Unknown" for what the
    // package information cannot tell.
    std::function<QCoro::Task<SupportMetadata>()> metadata;
    // Whether the composer can open a message with files attached. Default: xdg-email on the
    // PATH and a default mail program.
    std::function<QCoro::Task<bool>()> canAttachFiles;
    // Opens the composer with one recipient, a plain-text body and the files; throws when it
    // fails. Default: xdg-email.
    std::function<QCoro::Task<>(QString recipient, QString subject, QString body, QStringList attachments)>
        composeWithAttachments;
    // Opens a mailto address; false when nothing took it. Default: false; start-up hands in the
    // desktop's handler (`setMailtoLauncher`), which lives with the widgets.
    std::function<QCoro::Task<bool>(QUrl address)> launchMailto;
    // Default: the application log.
    std::function<void(const QString &message, const QString &stackTrace)> logError;
    std::function<SupportPlatform()> platform;
    // Shows one file in the file manager. Default: the application log's `revealFile`.
    FileManagerRevealer revealFile;
    std::function<QDateTime()> now;
    // Default: the support team's mailbox.
    QString supportAddress;
};

// Turns a support request into an e-mail to the support team: subject, a plain-text body with
// the environment, optionally the two log files in a zip archive, then the composer with the
// archive attached, a mailto address, and finally the text handed back for copying. Owns the
// archive's temporary directory: one per run, removed at exit, and those of earlier runs that
// did not exit cleanly removed at the next start. Nothing here throws to the caller.
class SupportEmailService
{
public:
    static constexpr char kArchiveFileName[] = "support-logs.zip";
    static constexpr char kArchiveDirectoryPrefix[] = "quillmere-support-";
    static constexpr std::chrono::hours kStaleArchiveAge{24};

    explicit SupportEmailService(SupportEmailServiceOptions options = {});
    SupportEmailService(const SupportEmailService &) = delete;
    SupportEmailService &operator=(const SupportEmailService &) = delete;

    // The process-wide service; it lives until the process ends.
    static SupportEmailService &instance();

    // Start-up hands in the desktop's mailto handler, which lives outside the core layer.
    void setMailtoLauncher(std::function<QCoro::Task<bool>(QUrl address)> launcher);

    const QString &supportAddress() const { return m_options.supportAddress; }
    // The directory of this run's archive; empty until one is made.
    const QString &currentArchiveDirectory() const { return m_currentArchiveDirectory; }

    QCoro::Task<SupportComposeResult> composeSupportEmail(SupportRequestType type, QString summary,
                                                          QString description, bool includeLogs);

    // Shows the archive in the file manager; false for an empty path or when that failed.
    // `origin` anchors a share sheet on platforms that share instead; the desktop reveals.
    QCoro::Task<bool> revealOrShareAttachment(QString path, QRect origin);

    // Removes this run's archive directory, when it is still this user's own. It finishes
    // without waiting for anything (the directory holds one file), so an exit hook can start it
    // and rely on it being done.
    QCoro::Task<> deleteLogsArchive();

    // Start-up clean-up, off the UI thread: an archive an earlier version left in the logs
    // directory, and archive directories older than a day except this run's. Only this user's
    // own folders that nobody else may write to are removed, and never through a link.
    QCoro::Task<> deleteStaleLogsArchives();

    // "[" + label + "] " + summary.
    static QString buildSubject(SupportRequestType type, const QString &summary);
    // Absent metadata values read "Unknown".
    static QString buildBody(SupportRequestType type, const QString &supportAddress, const QString &summary,
                             const QString &description, const SupportMetadata &metadata, bool includeLogs);
    // RFC 6068: the address as path, then "subject" and "body", every byte outside the unreserved
    // set percent-encoded as UTF-8 and the body's line breaks as CRLF.
    static QUrl buildMailtoAddress(const QString &recipient, const QString &subject, const QString &body);

private:
    QCoro::Task<std::optional<QString>> createLogsArchiveIfAvailable();
    QString archiveDirectory();
    void safeLog(const QString &message, const QString &stackTrace = {}) const;

    SupportEmailServiceOptions m_options;
    QString m_currentArchiveDirectory;
};

// The metadata of this installation: the package information (or "Unknown"), the platform
// name and the operating system.
QCoro::Task<SupportMetadata> defaultSupportMetadata(SupportPlatform platform);

} // namespace quillmere
