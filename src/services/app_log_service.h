#pragma once

#include "foundation/async.h"
#include "foundation/error_report.h"
#include "platform/core/file_manager_revealer.h"
#include "platform/core/process_runner.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace quillmere {

// The host whose path style and file manager commands apply.
enum class AppLogHostPlatform { linuxDesktop, windows };

using AppLogClock = std::function<std::chrono::system_clock::time_point()>;

// What the log needs from outside. Anything left empty takes the platform default.
struct AppLogServiceOptions
{
    // The per-user application support directory; default: the application data location.
    std::function<QString()> supportDirectory;
    ProcessRunner runProcess;
    std::function<AppLogHostPlatform()> hostPlatform;
    // Linux only; without one, revealing a file opens its folder instead.
    FileManagerRevealer revealInFileManager;
    AppLogClock clock;
};

// The application's one log: timestamped entries appended to "logs/quillmere.log" under the
// application support directory, which rotates to "quillmere.log.1" before it would pass 1 MiB.
// Entries are written one at a time, in the order of the calls, by a single writer thread, so
// the UI thread never waits for the disk and rotation never races a write. Logging never fails:
// a write that cannot be done is dropped. Entries logged before `initialize` (start-up checks
// the caches and the preference file first) are kept and written first, with their own
// timestamps, once the directory exists.
class AppLogService
{
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr qint64 kMaxEntryBytes = 1024 * 1024;
    static constexpr char kTruncationMarker[] = "...[truncated]\n";
    static constexpr char kLogsDirectoryName[] = "logs";
    static constexpr char kCurrentFileName[] = "quillmere.log";
    static constexpr char kPreviousFileName[] = "quillmere.log.1";
    // What is kept of the entries logged before `initialize`; later ones are counted and dropped.
    static constexpr qint64 kMaxEarlyBytes = 1024 * 1024;

    explicit AppLogService(AppLogServiceOptions options = {});
    ~AppLogService();
    AppLogService(const AppLogService &) = delete;
    AppLogService &operator=(const AppLogService &) = delete;

    // The process-wide log. It keeps what it is given until start-up has initialised it; it lives
    // until the process ends.
    static AppLogService &instance();

    // Start-up hands in the desktop's file manager adapter, which lives outside the core layer.
    void setFileManagerRevealer(FileManagerRevealer revealer);

    // Creates the logs directory (with its parents) and turns file logging on: the entries kept
    // from before are written first, in order, then "Log service initialized at <directory>".
    // A failure drops them, leaves file logging off for the run and is printed once to the debug
    // output. A second call does nothing.
    QCoro::Task<> initialize();

    // Routes into the log: the debug output (Qt's message handler), reported errors
    // (`reportError`), failures of detached tasks and uncaught exceptions (std::terminate).
    // Every replaced hook still runs. Idempotent; undone when this log is destroyed.
    void installGlobalHandlers();
    bool globalHandlersInstalled() const { return m_handlersInstalled; }

    // Formats the entry now and queues its write; finishes once it is on disk (or dropped). Before
    // `initialize` the entry is kept for later and this finishes at once.
    // Call on the UI thread; elsewhere, print through the debug output.
    QCoro::Task<> log(QString message, QString stackTrace = {});

    // Finishes once every entry queued before the call is on disk.
    QCoro::Task<> flushAndClose();

    // Shows the logs directory in the file manager; true only when the command reports success.
    // False without running anything while file logging is off.
    QCoro::Task<bool> openLogsFolder();

    // Shows one file selected in the file manager (on Linux its folder when the file manager
    // cannot select it); true only when that succeeded.
    QCoro::Task<bool> revealFile(QString path);

    // The logs directory; absent while file logging is off.
    std::optional<QString> logsDirectory() const;

    // "[2024-03-05T14:07:09.123] message", "\n" + the stack trace when there is one, and "\n".
    static QByteArray formatEntry(std::chrono::system_clock::time_point time, const QString &message,
                                  const QString &stackTrace);
    // Local time, ISO 8601 with milliseconds, and microseconds when they are not zero.
    static QString formatTimestamp(std::chrono::system_clock::time_point time);
    // An entry larger than the cap keeps its longest prefix on a character boundary that fits
    // with the truncation marker.
    static QByteArray capEntryToMaxBytes(const QByteArray &entry);
    // The longest prefix of at most `maximum` bytes that ends on a character boundary.
    static QByteArray safeUtf8Prefix(const QByteArray &utf8, qsizetype maximum);
    static QString normalizePathForHostPlatform(const QString &path, AppLogHostPlatform host);

private:
    QFuture<void> enqueueEntry(const QString &message, const QString &stackTrace);
    // Queues the kept early entries behind everything queued so far. Call with the queue locked.
    void queueEarlyEntries();
    // Blocks until the writer is idle, at most `timeoutMs`; for the moments before the process
    // dies (fatal message, terminate, application teardown).
    void waitForPendingWrites(int timeoutMs);
    void uninstallGlobalHandlers();

    static void interceptedMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    [[noreturn]] static void interceptedTerminate();
    static void drainAtExit();

    AppLogServiceOptions m_options;
    std::unique_ptr<QThreadPool> m_writer;
    // Guards the directory and the order in which writes are queued; log calls may come from any
    // thread through the debug output.
    mutable QMutex m_queueMutex;
    QString m_logsDirectory;
    // Until `initialize` settles: the entries logged so far, formatted, in order.
    QList<QByteArray> m_earlyEntries;
    qint64 m_earlyBytes = 0;
    qint64 m_droppedEarlyEntries = 0;
    // Set when `initialize` failed: nothing is kept from then on.
    bool m_fileLoggingOff = false;

    bool m_handlersInstalled = false;
    QtMessageHandler m_previousMessageHandler = nullptr;
    ErrorReportHandler m_previousErrorHandler;
    DetachedTaskErrorHandler m_previousDetachedTaskHandler;
    std::terminate_handler m_previousTerminateHandler = nullptr;
};

} // namespace quillmere
