/*
 * Writes an application log to disk and feeds it from process-wide hooks for Qt messages, reported
 * errors, failed detached tasks and std::terminate. Entries are formatted under the queue mutex
 * and handed to a pool with one thread, which does the file work outside that mutex. Until
 * initialize has made the directory, entries wait in a bounded buffer; initialize then queues them
 * ahead of later ones, or on failure discards them and turns file logging off. Failures while
 * logging are swallowed, so callers need no error handling of their own. The hooks that run as the
 * process ends wait a limited time for the queue.
 */
#include "services/app_log_service.h"

#include "foundation/stack_trace.h"
#include "platform/core/private_files.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <type_traits>

namespace quillmere {

namespace {

// The log whose hooks are installed; the process-wide hooks are plain functions.
std::atomic<AppLogService *> installedLog{nullptr};
// A message printed while the log handles a message must not come back into it.
thread_local bool handlingMessage = false;

// How long the last moments of the process wait for queued entries.
constexpr int kDrainTimeoutMs = 3000;

QString defaultSupportDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

AppLogHostPlatform buildHostPlatform()
{
#ifdef Q_OS_WIN
    return AppLogHostPlatform::windows;
#else
    // Every system other than Windows takes this branch, and with it xdg-open and forward slashes.
    return AppLogHostPlatform::linuxDesktop;
#endif
}

// Runs `work` on the writer after everything queued before it. `work` must not throw.
template<typename T, typename F> QFuture<T> runOnWriter(QThreadPool &writer, F work)
{
    // Shared with the task, which keeps the promise alive after this function has returned.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> done = promise->future();
    // Started before queueing, so that the future already counts as running while the task waits
    // its turn.
    promise->start();
    writer.start([promise, work = std::move(work)]() mutable {
        if constexpr (std::is_void_v<T>)
            work();
        else
            promise->addResult(work());
        // Reached only when `work` returns normally, hence the rule above; it releases whoever
        // awaits the future.
        promise->finish();
    });
    return done;
}

// One entry: rotate first when the entry would carry a non-empty file past the limit, then
// append. Any failure drops the entry; the next one tries again.
void appendEntry(const QString &directory, const QByteArray &entry) noexcept
{
    try {
        const QString current = directory + QLatin1Char('/') + QLatin1String(AppLogService::kCurrentFileName);
        const QString previous =
            directory + QLatin1Char('/') + QLatin1String(AppLogService::kPreviousFileName);
        // A missing file has size 0, so the first entry never rotates.
        const qint64 size = QFileInfo(current).size();
        // An entry may fill the file exactly: with a limit of 1000 bytes and 900 in the file, an
        // entry of 100 is appended and one of 101 rotates first.
        if (size > 0 && size + entry.size() > AppLogService::kMaxFileBytes) {
            // QFile::rename does not overwrite, so the older file has to go first. One earlier
            // file is kept.
            QFile::remove(previous);
            QFile::rename(current, previous);
        }
        // Opened anew for each entry, so that an entry after a rotation lands in the new file. The
        // permissions matter only when this call creates it.
        QFile file(current);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append, privatefiles::kFilePermissions))
            return;
        file.write(entry);
        file.flush();
    } catch (...) {
    }
}

QString platformErrorMessage(const QString &error, const QString &context)
{
    QString message = QStringLiteral("Unhandled platform error: ") + error;
    if (!context.isEmpty())
        message += QStringLiteral(" (") + context + QLatin1Char(')');
    return message;
}

QString toolkitErrorMessage(const ErrorReport &report)
{
    QString message = QStringLiteral("Toolkit error");
    if (!report.context.isEmpty())
        message += QLatin1Char(' ') + report.context;
    return message + QStringLiteral(": ") + report.error;
}

// Length of the next character of strict UTF-8 at `i`, or 0 when the bytes there are not one
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
qsizetype utf8CharLength(const QByteArray &bytes, qsizetype i)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
    // numbers.
    const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    // `i` must lie inside the array; the bytes after it are checked below.
    const unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only begin overlong forms, so
    // none of them passes as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a lower second byte would be an overlong form; after ED a higher one would
        // encode a surrogate. ED A0 80 would be U+D800 and yields 0.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same for four bytes: F0 needs at least 90, and F4 at most 8F, since F4 90 80 80
        // would be U+110000.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Has to come before the reads below, which would otherwise run past the end of a character
    // cut short.
    if (i + length > bytes.size())
        return 0;
    if (at(i + 1) < low || at(i + 1) > high)
        return 0;
    for (qsizetype k = 2; k < length; ++k) {
        if (at(i + k) < 0x80 || at(i + k) > 0xBF)
            return 0;
    }
    return length;
}

struct ProgramCall
{
    QString program;
    QStringList arguments;
};

ProgramCall openFolderCall(const QString &directory, AppLogHostPlatform host)
{
    const QString path = AppLogService::normalizePathForHostPlatform(directory, host);
    if (host == AppLogHostPlatform::windows)
        return {QStringLiteral("explorer"), {path}};
    return {QStringLiteral("xdg-open"), {path}};
}

// `normalized` is already in the host's path style.
ProgramCall revealFileCall(const QString &normalized, AppLogHostPlatform host)
{
    // The switch and the path form one argument, as in /select,C:\logs\app.log.
    if (host == AppLogHostPlatform::windows)
        return {QStringLiteral("explorer"), {QStringLiteral("/select,") + normalized}};
    // xdg-open has no way to select a file, so the folder that holds it is opened.
    return {QStringLiteral("xdg-open"), {QFileInfo(normalized).path()}};
}

QString initializedMessage(const QString &directory)
{
    return QStringLiteral("Log service initialized at ") + directory;
}

void printInitializeFailure(std::exception_ptr error)
{
    qDebug().noquote() << QStringLiteral("AppLogService.initialize failed; file logging disabled: ") +
                              describeException(error) + QLatin1Char('\n') + captureStackTrace(1);
}

std::runtime_error creationFailure(const QString &directory)
{
    return std::runtime_error(QStringLiteral("could not create %1").arg(directory).toStdString());
}

} // namespace

AppLogService::AppLogService(AppLogServiceOptions options)
    : m_options(std::move(options))
    , m_writer(std::make_unique<QThreadPool>())
{
    // Options left empty get a working default here, so later code calls them unchecked.
    // revealInFileManager gets none, and revealFile tests it before use.
    if (!m_options.supportDirectory)
        m_options.supportDirectory = defaultSupportDirectory;
    if (!m_options.runProcess)
        m_options.runProcess = [](const QString &program, const QStringList &arguments) {
            return runProcess(program, arguments);
        };
    if (!m_options.hostPlatform)
        m_options.hostPlatform = buildHostPlatform;
    if (!m_options.clock)
        m_options.clock = [] { return std::chrono::system_clock::now(); };
    // One thread: the entries are written one at a time, in the order they were queued.
    m_writer->setMaxThreadCount(1);
    // A negative timeout keeps the idle thread alive instead of starting a new one after each
    // pause.
    m_writer->setExpiryTimeout(-1);
    m_writer->setObjectName(QStringLiteral("AppLogWriter"));
}

AppLogService::~AppLogService()
{
    // The hooks capture this object, so they must be gone before it is; removing them first also
    // stops them adding entries while the queue drains.
    uninstallGlobalHandlers();
    m_writer->waitForDone();
}

AppLogService &AppLogService::instance()
{
    // Never destroyed: debug output and error hooks may still fire while the process ends.
    static AppLogService *const log = new AppLogService();
    return *log;
}

void AppLogService::setFileManagerRevealer(FileManagerRevealer revealer)
{
    m_options.revealInFileManager = std::move(revealer);
}

std::optional<QString> AppLogService::logsDirectory() const
{
    QMutexLocker lock(&m_queueMutex);
    // An empty directory stands for a log that is not initialized, or whose initialization failed.
    if (m_logsDirectory.isEmpty())
        return std::nullopt;
    return m_logsDirectory;
}

QCoro::Task<> AppLogService::initialize()
{
    // A call after a success does nothing. After a failure the directory is still empty, so a
    // further call tries again, and success turns file logging back on.
    if (logsDirectory())
        co_return;
    try {
        const QString root = m_options.supportDirectory();
        if (root.isEmpty())
            throw std::runtime_error("the platform has no application support directory");
        const QString directory =
            QDir::cleanPath(QDir(root).absoluteFilePath(QLatin1String(kLogsDirectoryName)));
        QFuture<bool> created;
        {
            // The lock covers the queueing alone. It must not be held across the co_await below,
            // where other threads still need it to log.
            QMutexLocker lock(&m_queueMutex);
            created = runOnWriter<bool>(*m_writer,
                                        [directory] { return privatefiles::makePrivatePath(directory); });
        }
        if (!co_await created)
            throw creationFailure(directory);
        {
            // Publishing the directory and queueing the early entries is one step under the lock:
            // another thread's entry either joins the buffer before it or is queued behind it, and
            // cannot overtake.
            QMutexLocker lock(&m_queueMutex);
            m_logsDirectory = directory;
            m_fileLoggingOff = false;
            queueEarlyEntries();
        }
        // log takes the mutex itself, so the block above has to end first.
        co_await log(initializedMessage(directory));
    } catch (...) {
        {
            // From here on enqueueEntry drops entries instead of buffering them, as nothing would
            // ever write them.
            QMutexLocker lock(&m_queueMutex);
            m_fileLoggingOff = true;
            m_earlyEntries.clear();
            m_earlyBytes = 0;
            m_droppedEarlyEntries = 0;
        }
        // Called with the mutex released: the failure is printed with qDebug, which the installed
        // message hook passes to enqueueEntry, and that locks the same mutex.
        printInitializeFailure(std::current_exception());
    }
}

// The caller must hold m_queueMutex, which guards the buffer, its counters and the directory.
void AppLogService::queueEarlyEntries()
{
    // The notice carries the present time, so it goes behind the buffered entries to keep the file
    // in timestamp order. It is added even when the buffer is at its bound.
    if (m_droppedEarlyEntries > 0)
        m_earlyEntries.append(
            formatEntry(m_options.clock(),
                        QStringLiteral("AppLogService: %1 entries logged before initialization "
                                       "were dropped (buffer full)")
                            .arg(m_droppedEarlyEntries),
                        {}));
    if (!m_earlyEntries.isEmpty())
        (void)runOnWriter<void>(*m_writer,
                                [directory = m_logsDirectory, entries = std::move(m_earlyEntries)] {
                                    for (const QByteArray &entry : entries)
                                        appendEntry(directory, entry);
                                });
    // A moved-from container is left in an unspecified state, so it is emptied explicitly.
    m_earlyEntries = {};
    m_earlyBytes = 0;
    m_droppedEarlyEntries = 0;
}

QCoro::Task<> AppLogService::log(QString message, QString stackTrace)
{
    // The entry is queued before the first suspension, so its place in the file depends on the
    // call and not on when the result is awaited.
    QFuture<void> written = enqueueEntry(message, stackTrace);
    co_await written;
}

QCoro::Task<> AppLogService::flushAndClose()
{
    QFuture<void> drained;
    {
        QMutexLocker lock(&m_queueMutex);
        // An empty task serves as a barrier: with one writer thread it runs only after everything
        // queued before it. The log still accepts entries afterwards.
        drained = runOnWriter<void>(*m_writer, [] {});
    }
    co_await drained;
}

QFuture<void> AppLogService::enqueueEntry(const QString &message, const QString &stackTrace)
{
    try {
        // Timestamp and queue position are taken together, so the file is in timestamp order.
        QMutexLocker lock(&m_queueMutex);
        QByteArray entry = formatEntry(m_options.clock(), message, stackTrace);
        if (!m_logsDirectory.isEmpty())
            return runOnWriter<void>(*m_writer, [directory = m_logsDirectory, entry = std::move(entry)] {
                appendEntry(directory, entry);
            });
        // Not initialised yet: kept for `initialize`, within a bound, since a process that never
        // initialises its log (a tool, a test) must not grow without end.
        if (!m_fileLoggingOff) {
            // With a bound of 100 bytes and 90 held, an entry of 10 is kept and one of 11 is
            // counted as dropped. A shorter one that follows may still fit.
            if (m_earlyBytes + entry.size() <= kMaxEarlyBytes) {
                m_earlyBytes += entry.size();
                m_earlyEntries.append(std::move(entry));
            } else {
                ++m_droppedEarlyEntries;
            }
        }
    } catch (...) {
        // Logging never fails its caller.
    }
    // Entries that were buffered, dropped or failed get a future that is already finished, so that
    // awaiting it returns at once.
    QPromise<void> settled;
    settled.start();
    settled.finish();
    return settled.future();
}

void AppLogService::waitForPendingWrites(int timeoutMs)
{
    // Blocks the calling thread until the queue is empty or the time is up; the caller is not told
    // which.
    m_writer->waitForDone(timeoutMs);
}

QCoro::Task<bool> AppLogService::openLogsFolder()
{
    const std::optional<QString> directory = logsDirectory();
    if (!directory)
        co_return false;
    try {
        const ProgramCall call = openFolderCall(*directory, m_options.hostPlatform());
        // Only exit code 0 counts as success; an exception while starting the program becomes
        // false.
        co_return co_await m_options.runProcess(call.program, call.arguments) == 0;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> AppLogService::revealFile(QString path)
{
    try {
        const AppLogHostPlatform host = m_options.hostPlatform();
        const QString normalized = normalizePathForHostPlatform(path, host);
        // On Linux the file manager's selection is the better answer; its folder is the fallback.
        if (host == AppLogHostPlatform::linuxDesktop && m_options.revealInFileManager &&
            co_await m_options.revealInFileManager(normalized))
            co_return true;
        const ProgramCall call = revealFileCall(normalized, host);
        co_return co_await m_options.runProcess(call.program, call.arguments) == 0;
    } catch (...) {
        co_return false;
    }
}

QByteArray AppLogService::formatEntry(std::chrono::system_clock::time_point time, const QString &message,
                                      const QString &stackTrace)
{
    // A message "ready" becomes, for example, [2024-03-05T10:20:30.123] ready, in local time and
    // without an offset.
    QByteArray entry = (QLatin1Char('[') + formatTimestamp(time) + QStringLiteral("] ") + message).toUtf8();
    if (!stackTrace.isEmpty())
        entry += '\n' + stackTrace.toUtf8();
    entry += '\n';
    // The limit covers the whole entry with its stack trace, so the end of the trace is the first
    // thing cut.
    return capEntryToMaxBytes(entry);
}

QString AppLogService::formatTimestamp(std::chrono::system_clock::time_point time)
{
    const qint64 micros =
        std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    qint64 millis = micros / 1000;
    qint64 microPart = micros % 1000;
    // Division rounds toward zero, so times before the epoch leave a negative remainder. For -1
    // microsecond, millis is 0 and the rest -1; this turns them into -1 and 999, which together
    // are the same instant.
    if (microPart < 0) {
        microPart += 1000;
        --millis;
    }
    QString text =
        QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    // The fraction has three digits, or six when microseconds remain. The padding matters: 123 ms
    // and 45 µs must read .123045, not .12345.
    if (microPart != 0)
        text += QStringLiteral("%1").arg(microPart, 3, 10, QLatin1Char('0'));
    return text;
}

QByteArray AppLogService::capEntryToMaxBytes(const QByteArray &entry)
{
    if (entry.size() <= kMaxEntryBytes)
        return entry;
    // sizeof counts the terminating zero of the literal, which is not written.
    constexpr qsizetype markerBytes = sizeof(kTruncationMarker) - 1;
    static_assert(kMaxEntryBytes > markerBytes);
    // The marker's room is taken off first, so the result never exceeds kMaxEntryBytes.
    return safeUtf8Prefix(entry, kMaxEntryBytes - markerBytes) + QByteArray(kTruncationMarker);
}

QByteArray AppLogService::safeUtf8Prefix(const QByteArray &utf8, qsizetype maximum)
{
    // The longest prefix that decodes as strict UTF-8: walk whole characters from the start and
    // stop before the first one that is malformed or would not fit.
    const qsizetype limit = std::clamp<qsizetype>(maximum, 0, utf8.size());
    qsizetype end = 0;
    // For "aé", the bytes 61 C3 A9, and a maximum of 2, the a moves `end` to 1; the é would reach
    // 3, so the result is "a" and no half character.
    while (end < limit) {
        const qsizetype length = utf8CharLength(utf8, end);
        if (length == 0 || end + length > limit)
            break;
        end += length;
    }
    return utf8.left(end);
}

QString AppLogService::normalizePathForHostPlatform(const QString &path, AppLogHostPlatform host)
{
    if (host != AppLogHostPlatform::windows)
        return QDir::cleanPath(path);
    // Windows rules applied by hand: this code also runs where '/' is the only separator.
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // cleanPath may fold the two leading slashes of a network path into one, so they are taken off
    // first and put back after: \\srv\a\.\b is cleaned as srv/a/./b and comes out as \\srv\a\b.
    const bool unc = unified.startsWith(QStringLiteral("//"));
    QString cleaned = QDir::cleanPath(unc ? unified.mid(2) : unified);
    if (unc)
        cleaned.prepend(QStringLiteral("//"));
    cleaned.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return cleaned;
}

void AppLogService::installGlobalHandlers()
{
    if (m_handlersInstalled)
        return;
    AppLogService *expected = nullptr;
    // The exchange succeeds for one log at a time, even when two threads try at once. It precedes
    // the hooks because the static ones find their log through this pointer.
    if (!installedLog.compare_exchange_strong(expected, this)) {
        qWarning("Another application log already holds the global hooks.");
        return;
    }
    m_handlersInstalled = true;

    m_previousMessageHandler = qInstallMessageHandler(&AppLogService::interceptedMessage);

    // The entry is queued before the previous handler runs, so it is kept even if that handler
    // does not return.
    m_previousErrorHandler = setErrorReportHandler([this](const ErrorReport &report) {
        (void)enqueueEntry(toolkitErrorMessage(report), report.stackTrace);
        if (m_previousErrorHandler)
            m_previousErrorHandler(report);
    });

    m_previousDetachedTaskHandler =
        setDetachedTaskErrorHandler([this](const QString &context, const QString &error) {
            (void)enqueueEntry(platformErrorMessage(error, context), {});
            if (m_previousDetachedTaskHandler)
                m_previousDetachedTaskHandler(context, error);
        });

    m_previousTerminateHandler = std::set_terminate(&AppLogService::interceptedTerminate);
    // The shared instance has no destructor run to drain its queue; Qt calls this routine when the
    // application object is destroyed.
    qAddPostRoutine(&AppLogService::drainAtExit);
}

void AppLogService::uninstallGlobalHandlers()
{
    if (!m_handlersInstalled)
        return;
    // Puts back the handlers found at installation, which also replaces any that others have set
    // since.
    qInstallMessageHandler(m_previousMessageHandler);
    setErrorReportHandler(m_previousErrorHandler);
    setDetachedTaskErrorHandler(m_previousDetachedTaskHandler);
    std::set_terminate(m_previousTerminateHandler);
    qRemovePostRoutine(&AppLogService::drainAtExit);
    // Cleared after the hooks are removed; from then on another log can install its own.
    installedLog.store(nullptr);
    m_handlersInstalled = false;
}

void AppLogService::interceptedMessage(QtMsgType type, const QMessageLogContext &context,
                                       const QString &message)
{
    AppLogService *log = installedLog.load();
    // The earlier handler runs first, so a message still reaches the console when it is not logged
    // below.
    if (const QtMessageHandler previous = log ? log->m_previousMessageHandler : nullptr)
        previous(type, context, message);
    else
        std::fputs(qPrintable(qFormatLogMessage(type, context, message) + QLatin1Char('\n')), stderr);
    // A message printed on this thread inside enqueueEntry stops here; going on would lock a mutex
    // the thread may already hold.
    if (!log || message.isEmpty() || handlingMessage)
        return;
    handlingMessage = true;
    (void)log->enqueueEntry(message, {});
    // The process aborts once this returns.
    if (type == QtFatalMsg)
        log->waitForPendingWrites(kDrainTimeoutMs);
    handlingMessage = false;
}

void AppLogService::interceptedTerminate()
{
    static std::atomic_flag entered = ATOMIC_FLAG_INIT;
    AppLogService *log = installedLog.load();
    std::terminate_handler previous = log ? log->m_previousTerminateHandler : nullptr;
    // The flag lets one call through. A second thread that terminates, or a failure while
    // describing the first error, goes straight to the previous handler.
    if (log && !entered.test_and_set()) {
        try {
            const std::exception_ptr error = std::current_exception();
            const QString description = error
                                            ? describeException(error)
                                            : QStringLiteral("terminate called without an active exception");
            (void)log->enqueueEntry(platformErrorMessage(description, {}), captureStackTrace(1));
            // The process is about to end: the entry has to be on disk first.
            log->waitForPendingWrites(kDrainTimeoutMs);
        } catch (...) {
        }
    }
    // A previous handler should not return; abort covers one that does, and the case of none.
    if (previous)
        previous();
    std::abort();
}

void AppLogService::drainAtExit()
{
    // Does nothing once the hooks are removed. The wait is bounded, so a stuck disk cannot hold up
    // the exit for longer than the timeout.
    if (AppLogService *log = installedLog.load())
        log->waitForPendingWrites(kDrainTimeoutMs);
}

} // namespace quillmere
