/*
 * Builds a support message and tries ever simpler ways of handing it over: the composer with a zip
 * of the logs attached, a mailto address, and last the finished text returned for copying. Outside
 * effects go through the functions in `m_options`, which the constructor fills in where the caller
 * left them empty. Reading and zipping logs and sweeping old folders run on worker threads that
 * get copies of their inputs and report failures as text; the coroutines turn that text into log
 * entries or a fallback result. `m_currentArchiveDirectory` links the calls: composing sets it,
 * the start-up sweep spares it, and `deleteLogsArchive` clears it.
 */
#include "services/support_email_service.h"

#include "constants/app_config.h"
#include "foundation/async.h"
#include "foundation/stack_trace.h"
#include "platform/core/desktop_email_composer.h"
#include "platform/core/package_info.h"
#include "platform/core/private_files.h"
#include "services/app_log_service.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quillmere {

namespace {

const QString kUnknown = QStringLiteral("Unknown");
const QString kLogPrefix = QStringLiteral("SupportEmailService: ");

QString errorText(std::exception_ptr error)
{
    return describeException(error);
}

// `QMap::value` gives an empty string for a missing key, so a missing entry and an empty one both
// read "Unknown". An empty map is therefore valid input, and the fallback after a failed metadata
// lookup relies on that.
QString value(const SupportMetadata &metadata, const QString &key)
{
    const QString text = metadata.value(key);
    return text.isEmpty() ? kUnknown : text;
}

// What the archive writer reports back to the UI thread.
struct ArchiveWrite
{
    // Zero entries with an empty `error` means that no log could be read, which counts as having
    // nothing to attach and not as a failure.
    int entries = 0;
    QString error;
};

// When `zip_open` fails there is no archive to ask for the message, only a code. The text is
// copied into a QString before `zip_error_fini`, which releases the string libzip built.
QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Reads the log files (an unreadable one is skipped) and writes those read, deflated under
// their base names, to `target`, replacing any earlier archive. Runs on a worker thread.
ArchiveWrite writeLogsArchive(const QStringList &files, const QString &target)
{
    // Everything is read into memory before the archive is opened, so a log that breaks off
    // halfway is left out whole and never ends up as a partial entry.
    QList<QPair<QString, QByteArray>> entries;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            continue;
        entries.append({QFileInfo(path).fileName(), std::move(content)});
    }
    // Returns before `zip_open`, so `target` is not touched when there is nothing to write.
    if (entries.isEmpty())
        return {};

    int openError = 0;
    zip_t *archive = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive)
        return {0, QStringLiteral("could not create %1: %2").arg(target, zipErrorText(openError))};
    // Ends a failed write. The message must be fetched first, because `zip_strerror` returns text
    // owned by the archive and `zip_discard` frees the archive. Discarding also drops the pending
    // changes, so nothing is written to `target`.
    const auto fail = [archive, &target](const char *what) {
        const QString text =
            QStringLiteral("could not %1 %2: %3")
                .arg(QString::fromLatin1(what), target, QString::fromLocal8Bit(zip_strerror(archive)));
        zip_discard(archive);
        return ArchiveWrite{0, text};
    };
    // The buffers stay in `entries` until zip_close has written them.
    for (const auto &[name, content] : entries) {
        // The final 0 tells libzip not to free the buffer: the QByteArray keeps owning it.
        zip_source_t *source =
            zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source)
            return fail("read the logs for");
        // A second file with the same base name replaces the earlier entry instead of making the
        // call fail. The name is passed as UTF-8 and flagged as such.
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // `zip_file_add` takes over the source only when it succeeds, so after a failure it
            // has to be freed here. After a success it must not be, as the archive then owns it.
            zip_source_free(source);
            return fail("add a log to");
        }
        const zip_uint64_t entry = zip_uint64_t(index);
        // For entries marked as Unix, the upper 16 bits of the attributes hold the file mode,
        // hence the shift. Octal 0100644 is a regular file that its owner may write and everyone
        // may read, so unpacked logs get ordinary permissions.
        if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(0100644) << 16) != 0)
            return fail("describe a log in");
    }
    // libzip does the real work here: until now the entries were only queued. A failed close
    // leaves the archive open, so it still needs the discard in `fail`.
    if (zip_close(archive) != 0)
        return fail("write");
    // This has to follow `zip_close`, which is what puts the new file in place.
    QFile::setPermissions(target, privatefiles::kFilePermissions);
    return {int(entries.size()), {}};
}

// What the start-up clean-up could not do; empty texts when it all went well.
struct StaleCleanup
{
    // Kept apart from `listingError` because a legacy file that cannot be removed does not stop
    // the sweep of the temporary directory, and each problem gets its own log entry.
    QString legacyError;
    QString listingError;
};

// Works on plain values only, so that it can run on a worker thread without touching the service.
// It first removes the legacy archive from the logs directory, then goes through the temporary
// directory for folders with the archive prefix.
StaleCleanup removeStaleArchives(const std::optional<QString> &logsDirectory,
                                 const QString &temporaryDirectory, const QString &currentDirectory,
                                 const QDateTime &cutoff)
{
    StaleCleanup outcome;
    if (logsDirectory) {
        const QString legacy =
            *logsDirectory + QLatin1Char('/') + QLatin1String(SupportEmailService::kArchiveFileName);
        // `QFile::remove` also returns false for a file that is not there, so the check beforehand
        // keeps the usual case, no legacy archive, from being reported as an error.
        if (QFileInfo::exists(legacy) && !QFile::remove(legacy))
            outcome.legacyError = QStringLiteral("could not remove ") + legacy;
    }

    namespace fs = std::filesystem;
    std::error_code error;
    // With an error code passed in, the iterator reports an unreadable directory through `error`
    // instead of throwing.
    fs::directory_iterator entries(QFile::encodeName(temporaryDirectory).toStdString(), error);
    if (error) {
        outcome.listingError = QStringLiteral("could not list %1: %2")
                                   .arg(temporaryDirectory, QString::fromLocal8Bit(error.message().c_str()));
        return outcome;
    }
    const QString prefix = QLatin1String(SupportEmailService::kArchiveDirectoryPrefix);
    // Made absolute to match the form in which the entries are compared below. Without a current
    // directory it stays empty, which equals no entry's path, so no folder is spared.
    const QString current =
        currentDirectory.isEmpty() ? QString() : QFileInfo(currentDirectory).absoluteFilePath();
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error) {
            outcome.listingError =
                QStringLiteral("could not list %1: %2")
                    .arg(temporaryDirectory, QString::fromLocal8Bit(error.message().c_str()));
            break;
        }
        const QFileInfo info(QFile::decodeName(entries->path().c_str()));
        if (!info.fileName().startsWith(prefix) || info.absoluteFilePath() == current)
            continue;
        // Anyone may create such a name in a shared temporary folder: only this user's own
        // folders go, checked and removed without following links. A failure for one entry
        // leaves it for the next start.
        (void)privatefiles::removeOwnedFolder(info.absoluteFilePath(), cutoff);
    }
    return outcome;
}

} // namespace

QString supportRequestTypeLabel(SupportRequestType type)
{
    switch (type) {
    case SupportRequestType::bugReport:
        return QStringLiteral("Bug Report");
    case SupportRequestType::featureRequest:
        return QStringLiteral("Feature Request");
    case SupportRequestType::other:
        return QStringLiteral("Other");
    }
    // The switch has no default, so compilers can warn when a new enumerator lacks a label. Only a
    // value outside the enumerators gets here.
    throw std::logic_error("unknown support request type");
}

QString supportPlatformName(SupportPlatform platform)
{
    switch (platform) {
    case SupportPlatform::windows:
        return QStringLiteral("windows");
    case SupportPlatform::linuxDesktop:
        return QStringLiteral("linux");
    }
    throw std::logic_error("unknown support platform");
}

// Starts from a complete map and overwrites three entries once the package information has
// arrived. If `readPackageInfo` throws, "app", "version" and "build" stay "Unknown" while
// "platform" and "os" keep their real values. Those two are worked out before the `try`, so an
// exception from them reaches the caller.
QCoro::Task<SupportMetadata> defaultSupportMetadata(SupportPlatform platform)
{
    SupportMetadata metadata{{QStringLiteral("app"), kUnknown},
                             {QStringLiteral("version"), kUnknown},
                             {QStringLiteral("build"), kUnknown},
                             {QStringLiteral("platform"), supportPlatformName(platform)},
                             {QStringLiteral("os"), operatingSystemDescription()}};
    try {
        const PackageInfo info = co_await readPackageInfo();
        metadata.insert(QStringLiteral("app"), info.appName);
        metadata.insert(QStringLiteral("version"), info.version);
        metadata.insert(QStringLiteral("build"), info.buildNumber);
    } catch (...) {
        // The rest of the environment is still worth sending.
    }
    co_return metadata;
}

SupportEmailService::SupportEmailService(SupportEmailServiceOptions options)
    : m_options(std::move(options))
{
    if (!m_options.logsDirectory)
        m_options.logsDirectory = [] { return AppLogService::instance().logsDirectory(); };
    if (!m_options.temporaryDirectory)
        m_options.temporaryDirectory = [] { return QDir::tempPath(); };
    // Must come before the metadata default, which copies this function into its lambda. In the
    // other order the copy could be empty, and calling it would throw.
    if (!m_options.platform)
        m_options.platform = [] { return SupportPlatform::linuxDesktop; };
    if (!m_options.metadata)
        m_options.metadata = [platform = m_options.platform] { return defaultSupportMetadata(platform()); };
    if (!m_options.canAttachFiles)
        m_options.canAttachFiles = [] { return desktopComposerCanAttachFiles(); };
    if (!m_options.composeWithAttachments)
        m_options.composeWithAttachments = [](QString recipient, QString subject, QString body,
                                              QStringList attachments) {
            return openDesktopComposer(std::move(recipient), std::move(subject), std::move(body),
                                       std::move(attachments));
        };
    // Returning false makes `composeSupportEmail` end in the fallback, so no mailto address is
    // opened until a launcher has been set.
    if (!m_options.launchMailto)
        m_options.launchMailto = [](QUrl) -> QCoro::Task<bool> { co_return false; };
    // The logging coroutine is started detached because `logError` is a plain function that its
    // callers cannot await.
    if (!m_options.logError)
        m_options.logError = [](const QString &message, const QString &stackTrace) {
            startDetached(AppLogService::instance().log(message, stackTrace),
                          QStringLiteral("while logging a support request"));
        };
    if (!m_options.revealFile)
        m_options.revealFile = [](const QString &path) { return AppLogService::instance().revealFile(path); };
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTime(); };
    if (m_options.supportAddress.isEmpty())
        m_options.supportAddress = QString::fromLatin1(config::kSupportEmailAddress);
}

SupportEmailService &SupportEmailService::instance()
{
    // Never destroyed: the exit hook may still run while the process ends.
    static SupportEmailService *const service = new SupportEmailService();
    return *service;
}

// Replaces the launcher for later requests. An empty function is not turned back into the default:
// calling it throws `std::bad_function_call`, which `composeSupportEmail` logs and answers with
// the fallback.
void SupportEmailService::setMailtoLauncher(std::function<QCoro::Task<bool>(QUrl address)> launcher)
{
    m_options.launchMailto = std::move(launcher);
}

// For example, `bugReport` with the summary "Crash on start" gives "[Bug Report] Crash on start".
// The summary is used as given; `composeSupportEmail` trims it beforehand.
QString SupportEmailService::buildSubject(SupportRequestType type, const QString &summary)
{
    return QLatin1Char('[') + supportRequestTypeLabel(type) + QStringLiteral("] ") + summary;
}

// `includeLogs` records what the user asked for, not what happened: the line reads "Yes" even when
// no log file was found and nothing is attached.
QString SupportEmailService::buildBody(SupportRequestType type, const QString &supportAddress,
                                       const QString &summary, const QString &description,
                                       const SupportMetadata &metadata, bool includeLogs)
{
    // Each empty QString becomes a blank line between sections once the list is joined.
    const QStringList lines{
        QStringLiteral("Support Type: ") + supportRequestTypeLabel(type),
        QStringLiteral("Support Address: ") + supportAddress,
        QString(),
        QStringLiteral("Summary: ") + summary,
        QString(),
        QStringLiteral("Description:"),
        description,
        QString(),
        QStringLiteral("Environment:"),
        QStringLiteral("App: ") + value(metadata, QStringLiteral("app")),
        QStringLiteral("Version: ") + value(metadata, QStringLiteral("version")),
        QStringLiteral("Build: ") + value(metadata, QStringLiteral("build")),
        QStringLiteral("Platform: ") + value(metadata, QStringLiteral("platform")),
        QStringLiteral("OS: ") + value(metadata, QStringLiteral("os")),
        QStringLiteral("Include Log Files: ") + (includeLogs ? QStringLiteral("Yes") : QStringLiteral("No")),
    };
    // `join` puts breaks only between the lines, so the last one is added separately and the body
    // ends with exactly one newline after "Yes" or "No" on the logs line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QUrl SupportEmailService::buildMailtoAddress(const QString &recipient, const QString &subject,
                                             const QString &body)
{
    return mailtoAddress(recipient, subject, body);
}

// Called from inside catch handlers, where an exception from the logger would otherwise escape the
// coroutine and take the place of the result the user is waiting for.
void SupportEmailService::safeLog(const QString &message, const QString &stackTrace) const
{
    try {
        m_options.logError(kLogPrefix + message, stackTrace);
    } catch (...) {
        // A support request never fails because of the log.
    }
}

// Each step that fails is logged and moves the request on to a simpler outcome. Failed metadata or
// a failed archive goes straight to the fallback; a failed composer still tries mailto. The
// strings are taken by value so that they live in the coroutine's frame across the suspensions.
QCoro::Task<SupportComposeResult> SupportEmailService::composeSupportEmail(SupportRequestType type,
                                                                           QString summary,
                                                                           QString description,
                                                                           bool includeLogs)
{
    summary = summary.trimmed();
    description = description.trimmed();
    const QString &address = m_options.supportAddress;
    const QString subject = buildSubject(type, summary);

    // The optional tells a lookup that threw from one that returned an empty map: only the first
    // ends in the fallback, with the whole environment reading "Unknown".
    std::optional<SupportMetadata> metadata;
    try {
        metadata = co_await m_options.metadata();
    } catch (...) {
        safeLog(QStringLiteral("metadata lookup failed (") + errorText(std::current_exception()) +
                    QStringLiteral("); showing fallback panel."),
                captureStackTrace());
    }
    if (!metadata)
        co_return SupportComposeResult{SupportComposeStatus::fallback, subject,
                                       buildBody(type, address, summary, description, {}, includeLogs),
                                       std::nullopt};
    const QString body = buildBody(type, address, summary, description, *metadata, includeLogs);

    // Stays absent both when logs were not requested and when there were none to pack. Neither is
    // an error, and the request then goes on without an attachment.
    std::optional<QString> archive;
    if (includeLogs) {
        bool archiveFailed = false;
        try {
            archive = co_await createLogsArchiveIfAvailable();
        } catch (...) {
            archiveFailed = true;
            safeLog(QStringLiteral("log archive creation failed (") + errorText(std::current_exception()) +
                        QStringLiteral("); showing fallback panel."),
                    captureStackTrace());
        }
        // A user who asked for logs gets the fallback rather than a message that silently lacks
        // them.
        if (archiveFailed)
            co_return SupportComposeResult{SupportComposeStatus::fallback, subject, body, std::nullopt};
    }

    try {
        // The attaching composer is used only when there is an archive; a message without one goes
        // directly to mailto.
        if (archive) {
            // Stays false when the lookup throws, so an unknown capability is treated like a
            // missing one.
            bool canAttach = false;
            try {
                canAttach = co_await m_options.canAttachFiles();
            } catch (...) {
                safeLog(QStringLiteral("attachment capability lookup failed (") +
                            errorText(std::current_exception()) + QStringLiteral("); using mailto instead."),
                        captureStackTrace());
            }
            if (canAttach) {
                // Set only after the composer call has finished without throwing. Otherwise
                // control falls out of both blocks to the mailto step below.
                bool launched = false;
                try {
                    const QStringList attachments{*archive};
                    co_await m_options.composeWithAttachments(address, subject, body, attachments);
                    launched = true;
                } catch (...) {
                    safeLog(QStringLiteral("launch with attachment failed (") +
                                errorText(std::current_exception()) +
                                QStringLiteral("); using mailto instead."),
                            captureStackTrace());
                }
                if (launched)
                    co_return SupportComposeResult{SupportComposeStatus::composerLaunchedVerifyAttachment,
                                                   subject, body, archive};
            }
        }

        // The address carries no attachment, so the result hands the archive's path back for the
        // user to attach by hand.
        const QUrl mailto = buildMailtoAddress(address, subject, body);
        if (co_await m_options.launchMailto(mailto))
            co_return SupportComposeResult{SupportComposeStatus::mailtoManualAttach, subject, body, archive};
        safeLog(QStringLiteral("mailto launch returned false for SupportPlatform.") +
                supportPlatformName(m_options.platform()) + QStringLiteral("; showing fallback panel."));
    } catch (...) {
        safeLog(QStringLiteral("composer/platform step failed (") + errorText(std::current_exception()) +
                    QStringLiteral("); showing fallback panel."),
                captureStackTrace());
    }
    // Reached when mailto was refused or threw. The archive path is still returned, so the file
    // can be revealed even though no mail program opened.
    co_return SupportComposeResult{SupportComposeStatus::fallback, subject, body, archive};
}

// Returns the folder for this run's archive, creating it on first use. Later requests get the same
// folder, so a new archive replaces the previous one instead of piling up beside it.
QString SupportEmailService::archiveDirectory()
{
    // Reused only while it is still this user's own folder: in the shared temporary folder
    // someone else may have put a folder or a link under the name since.
    if (!m_currentArchiveDirectory.isEmpty() && privatefiles::isOwnedPrivateFolder(m_currentArchiveDirectory))
        return m_currentArchiveDirectory;
    // QTemporaryDir replaces the six X's with random characters and creates the folder. The prefix
    // in front is what `removeStaleArchives` looks for at a later start, so the two must stay in
    // step.
    QTemporaryDir directory(m_options.temporaryDirectory() + QLatin1Char('/') +
                            QLatin1String(kArchiveDirectoryPrefix) + QStringLiteral("XXXXXX"));
    if (!directory.isValid())
        throw std::runtime_error(QStringLiteral("could not create the archive directory: %1")
                                     .arg(directory.errorString())
                                     .toStdString());
    // It outlives this function: it is removed at exit, or by a later start.
    directory.setAutoRemove(false);
    m_currentArchiveDirectory = directory.path();
    return m_currentArchiveDirectory;
}

// Returns nothing when there is nothing to send: no logs directory, neither log file present, or
// none readable. Real failures are thrown, and `composeSupportEmail` turns those into the
// fallback.
QCoro::Task<std::optional<QString>> SupportEmailService::createLogsArchiveIfAvailable()
{
    const std::optional<QString> logsDirectory = m_options.logsDirectory();
    if (!logsDirectory || !QFileInfo(*logsDirectory).isDir())
        co_return std::nullopt;
    QStringList kept;
    for (const char *name : {AppLogService::kCurrentFileName, AppLogService::kPreviousFileName}) {
        const QString path = *logsDirectory + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(path))
            kept.append(path);
    }
    if (kept.isEmpty())
        co_return std::nullopt;

    // Worked out before the worker starts, because `archiveDirectory` changes a member. The worker
    // gets only copies of the paths.
    const QString target = archiveDirectory() + QLatin1Char('/') + QLatin1String(kArchiveFileName);
    // Named first: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    QFuture<ArchiveWrite> writing =
        QtConcurrent::run([kept, target] { return writeLogsArchive(kept, target); });
    const ArchiveWrite written = co_await writing;
    // Checked before the entry count, because a failed write also reports 0 entries and would
    // otherwise pass for "no logs".
    if (!written.error.isEmpty())
        throw std::runtime_error(written.error.toStdString());
    if (written.entries == 0)
        co_return std::nullopt;

    const QFileInfo archive(target);
    if (!archive.exists())
        throw std::runtime_error(
            (QStringLiteral("Failed to create support logs archive. (") + target + QLatin1Char(')'))
                .toStdString());
    if (archive.size() == 0)
        throw std::runtime_error(
            (QStringLiteral("Support logs archive is empty. (") + target + QLatin1Char(')')).toStdString());
    co_return target;
}

QCoro::Task<bool> SupportEmailService::revealOrShareAttachment(QString path, QRect origin)
{
    // Desktops reveal the file; only a share sheet would be anchored at `origin`.
    Q_UNUSED(origin);
    if (path.isEmpty())
        co_return false;
    // Stays false if revealing throws, so the caller sees one answer for both a refusal and an
    // error.
    bool shown = false;
    try {
        shown = co_await m_options.revealFile(path);
    } catch (...) {
        safeLog(QStringLiteral("reveal/share failed (") + errorText(std::current_exception()) +
                    QStringLiteral("); showing fallback panel."),
                captureStackTrace());
    }
    co_return shown;
}

QCoro::Task<> SupportEmailService::deleteLogsArchive()
{
    if (m_currentArchiveDirectory.isEmpty())
        co_return;
    // The member is cleared before the removal, so a second call returns at once and a later
    // request creates a fresh folder. It stays cleared if the removal fails; the sweep at a later
    // start can then try the folder again.
    const QString directory = std::exchange(m_currentArchiveDirectory, QString());
    try {
        const privatefiles::RemovalOutcome outcome = privatefiles::removeOwnedFolder(directory);
        // Both unwanted outcomes are thrown so that they reach the handler below and are logged
        // the same way as an exception from the removal itself.
        if (outcome.result == privatefiles::Removal::failed)
            throw std::runtime_error(outcome.error.toStdString());
        if (outcome.result == privatefiles::Removal::kept)
            throw std::runtime_error(QStringLiteral("%1 is no longer this user's own folder; left as it is")
                                         .arg(directory)
                                         .toStdString());
    } catch (...) {
        safeLog(QStringLiteral("log archive cleanup failed (") + errorText(std::current_exception()) +
                    QStringLiteral(")."),
                captureStackTrace());
    }
}

QCoro::Task<> SupportEmailService::deleteStaleLogsArchives()
{
    StaleCleanup outcome;
    try {
        // The options and the current directory are read here, before the worker starts, so that
        // the worker shares no state with the service.
        const std::optional<QString> logsDirectory = m_options.logsDirectory();
        const QString temporaryDirectory = m_options.temporaryDirectory();
        const QString current = m_currentArchiveDirectory;
        // The age of 24 hours becomes 86400 seconds, so a sweep at 10:00 on Tuesday gets 10:00 on
        // Monday as its cutoff.
        const QDateTime cutoff = m_options.now().addSecs(-std::chrono::seconds(kStaleArchiveAge).count());
        QFuture<StaleCleanup> cleaning =
            QtConcurrent::run([logsDirectory, temporaryDirectory, current, cutoff] {
                return removeStaleArchives(logsDirectory, temporaryDirectory, current, cutoff);
            });
        outcome = co_await cleaning;
    } catch (...) {
        // Covers exceptions from the option functions as well as from the worker, so they are
        // logged below like a failed listing.
        outcome.listingError = errorText(std::current_exception());
    }
    if (!outcome.legacyError.isEmpty())
        safeLog(QStringLiteral("legacy log archive cleanup failed (") + outcome.legacyError +
                    QStringLiteral(")."),
                captureStackTrace());
    if (!outcome.listingError.isEmpty())
        safeLog(QStringLiteral("stale log archive cleanup failed (") + outcome.listingError +
                    QStringLiteral(")."),
                captureStackTrace());
}

} // namespace quillmere
