/*
 * Checks that the global handlers of AppLogService put Qt messages, reported errors, exceptions
 * from event handlers, failures of detached tasks and an uncaught exception into the log file.
 * Three of the tests first install a recording handler, then put the log's handler over it, to see
 * that both receive what is raised. The log is initialized before its handlers are installed, and
 * its file is read below a temporary directory that init replaces for each test. An uncaught
 * exception ends the process, so that test starts this same program again, and main turns it into
 * the failing child when an environment variable is set.
 */
#include "bootstrap/quillmere_application.h"
#include "foundation/async.h"
#include "foundation/error_report.h"
#include "services/app_log_service.h"

#include "task_test_support.h"

#include <QCoro/QCoroTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <stdexcept>

using namespace quillmere;

namespace {

// Carries the child's log directory. That it is set at all is what makes main run the child
// instead of the tests.
constexpr char kTerminateChildVariable[] = "QUILLMERE_TEST_TERMINATE_LOG_ROOT";

// A global, because a Qt message handler is a plain function pointer and cannot capture a list.
QStringList capturedMessages;
// Runs on whichever thread logs and takes no lock, so a test must wait for its worker thread
// before it reads the list.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages << message;
}

// A file that cannot be opened reads as empty, so a polling check simply tries again until the log
// exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

AppLogServiceOptions optionsFor(const QString &root)
{
    AppLogServiceOptions options;
    // Captures the path by value: the callback outlives this call, and callers pass a temporary
    // string.
    options.supportDirectory = [root] { return root; };
    return options;
}

// Throws from its event handler, as a faulty view would.
class ThrowingObject : public QObject
{
    Q_OBJECT

public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};

// The child process of `uncaughtExceptionIsLoggedBeforeTheProcessEnds`.
[[noreturn]] void runTerminateChild(const QString &root)
{
    // Needs the application object, since waitFor runs an event loop until the log is ready. The
    // throw then leaves main with nothing to catch it, which ends the process through
    // std::terminate.
    AppLogService log(optionsFor(root));
    QCoro::waitFor(log.initialize());
    log.installGlobalHandlers();
    throw std::runtime_error("nobody caught this");
}

} // namespace

class TestAppLogGlobalHandlers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        capturedMessages.clear();
        // Replacing the pointer also deletes the last test's directory, so line counts in the log
        // cover one test only.
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
    }

    void debugPrintsReachTheLogAndThePreviousHandler()
    {
        // Installed before the log's handler, which makes captureMessage the previous handler that
        // the log has to pass messages on to and later restore.
        const QtMessageHandler testRunnerHandler = qInstallMessageHandler(captureMessage);
        {
            AppLogService log(optionsFor(m_temp->path()));
            test::awaitTask(log.initialize());
            log.installGlobalHandlers();
            // A second call must change nothing. If it chained the handler to itself or wrote
            // twice, the counts of 1 below would fail.
            log.installGlobalHandlers();
            QVERIFY(log.globalHandlersInstalled());

            qDebug() << "[PdfDownload] checking the cache";
            std::unique_ptr<QThread> worker(
                QThread::create([] { qWarning("written from a worker thread"); }));
            worker->start();
            // The worker has to finish before the log closes and before the captured list is read.
            QVERIFY(worker->wait(10000));
            test::awaitTask(log.flushAndClose());
            QCOMPARE(capturedMessages,
                     QStringList({"[PdfDownload] checking the cache", "written from a worker thread"}));
            const QByteArray content = readFile(currentFile());
            // The leading "] " and the closing newline pin the message to the whole end of its
            // line, with nothing added.
            QCOMPARE(content.count("] [PdfDownload] checking the cache\n"), 1);
            QCOMPARE(content.count("] written from a worker thread\n"), 1);
        }
        // Gone with the log: the previous handler is back and alone.
        QVERIFY(qInstallMessageHandler(testRunnerHandler) == &captureMessage);
    }

    void reportedErrorsReachTheLogAndThePreviousHook()
    {
        // Declared outside the inner block because the hook is still called after the log has been
        // destroyed.
        QList<ErrorReport> previousReports;
        const ErrorReportHandler original = setErrorReportHandler(
            [&previousReports](const ErrorReport &report) { previousReports << report; });
        {
            AppLogService log(optionsFor(m_temp->path()));
            test::awaitTask(log.initialize());
            log.installGlobalHandlers();
            log.installGlobalHandlers();

            const ErrorReport report{"malformed manifest", "#0 parseManifest\n#1 refresh",
                                     "while refreshing The Vantorel Handbook PDF cache"};
            reportError(report);
            test::awaitTask(log.flushAndClose());
            // One report in means exactly one out, although the handlers were installed twice.
            QCOMPARE(previousReports, QList<ErrorReport>{report});
            QVERIFY(
                readFile(currentFile())
                    .contains("] Toolkit error while refreshing The Vantorel Handbook PDF cache: malformed "
                              "manifest\n#0 parseManifest\n#1 refresh\n"));
        }
        // The log is gone here, so this report reaches the recording hook alone and brings its
        // total from 1 to 2.
        reportError({"after", {}, {}});
        QCOMPARE(previousReports.size(), 2);
        // The hook refers to a local list and must be taken out before the function returns.
        setErrorReportHandler(original);
    }

    void exceptionsEscapingEventHandlersAreReported()
    {
        AppLogService log(optionsFor(m_temp->path()));
        test::awaitTask(log.initialize());
        log.installGlobalHandlers();

        ThrowingObject thrower;
        // Through the event loop, which goes on afterwards.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Polls while the event loop delivers the posted event. The closing "\n#" shows that a
        // stack trace follows the message.
        QTRY_VERIFY(
            readFile(currentFile())
                .contains("] Toolkit error while handling User for ThrowingObject: handler failed\n#"));
        // Sent directly: the sender sees the event as not handled.
        QEvent direct(QEvent::User);
        // The event lives on the stack, as sendEvent does not take ownership, while postEvent
        // above does and needs one from the heap.
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &direct));
        test::awaitTask(log.flushAndClose());
        // One entry comes from the posted event and one from the sent event.
        QCOMPARE(readFile(currentFile()).count("Toolkit error while handling User"), 2);
    }

    void detachedTaskFailuresAreLogged()
    {
        QStringList previous;
        const DetachedTaskErrorHandler original =
            setDetachedTaskErrorHandler([&previous](const QString &context, const QString &error) {
                previous << context + QLatin1Char('|') + error;
            });
        {
            AppLogService log(optionsFor(m_temp->path()));
            test::awaitTask(log.initialize());
            log.installGlobalHandlers();

            startDetached(
                []() -> QCoro::Task<> {
                    // Suspends first, so the failure comes from the event loop after startDetached
                    // has returned. The lambda captures nothing, so the coroutine can go on once
                    // the lambda itself is gone.
                    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                    throw std::runtime_error("store write failed");
                }(),
                QStringLiteral("while saving the theme"));
            QTRY_COMPARE(previous, QStringList{"while saving the theme|store write failed"});
            test::awaitTask(log.flushAndClose());
            QVERIFY(
                readFile(currentFile())
                    .contains("] Unhandled platform error: store write failed (while saving the theme)\n"));
        }
        setDetachedTaskErrorHandler(original);
    }

    void uncaughtExceptionIsLoggedBeforeTheProcessEnds()
    {
        QProcess child;
        // Starts from the full environment, so the child keeps the settings this process runs
        // with.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kTerminateChildVariable), m_temp->path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // An ordinary exit would mean that the exception had been caught somewhere.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QByteArray content = readFile(currentFile());
        QVERIFY2(content.contains("] Unhandled platform error: nobody caught this\n#0 "),
                 content.constData());
        // The platform's own report still follows.
        QVERIFY(child.readAllStandardError().contains("nobody caught this"));
    }

private:
    QString currentFile() const { return m_temp->filePath(QStringLiteral("logs/quillmere.log")); }

    std::unique_ptr<QTemporaryDir> m_temp;
};

int main(int argc, char *argv[])
{
    // Set before the application exists, so that standard paths looked up from then on are the
    // test ones.
    QStandardPaths::setTestModeEnabled(true);
    QuillmereApplication app(argc, argv);
    // Checked before the tests run, or the child would run them too and start children of its own.
    if (qEnvironmentVariableIsSet(kTerminateChildVariable))
        runTerminateChild(qEnvironmentVariable(kTerminateChildVariable));
    TestAppLogGlobalHandlers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_log_global_handlers.moc"
