/*
 * Runs programs without a shell and turns the signals of QProcess into a future that a coroutine
 * can await. Each public function prepares the process, sets up an OutcomeWatch and only then
 * starts the program, since a failure may be signalled from inside start(). A failed start becomes
 * an exception and a crash becomes -1. The coroutine owns the process, except that
 * runProcessWithGrace hands a program still running to a process-wide set. The signals and the
 * timer need a running event loop.
 */
#include "platform/core/process_runner.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QSet>
#include <QTimer>

#include <array>
#include <memory>
#include <stdexcept>

namespace quillmere {

namespace {

enum class Ending { exited, crashed, failedToStart, stillRunning };

struct Outcome
{
    Ending ending = Ending::exited;
    // Counts only with Ending::exited; exitStatusOf gives -1 for the other endings.
    int exitCode = 0;
};

// Settles once, with whichever comes first: the exit, the failure to start (which may be
// reported from inside start()), or the end of the grace period when there is one.
class OutcomeWatch
{
public:
    explicit OutcomeWatch(QProcess *process, std::optional<std::chrono::milliseconds> grace = std::nullopt)
        : m_promise(std::make_shared<QPromise<Outcome>>())
    {
        m_promise->start();
        auto promise = m_promise;
        // Holds the promise by shared pointer and not the watch itself. The first call wins: with
        // a grace of 5000 ms and an exit after 4990 ms the exit is recorded, and a timeout that
        // still arrives finds the future finished.
        auto settle = [promise](Outcome outcome) {
            if (promise->future().isFinished())
                return;
            promise->addResult(outcome);
            promise->finish();
        };
        m_connections[0] = QObject::connect(
            process, &QProcess::finished, process, [settle](int exitCode, QProcess::ExitStatus status) {
                settle({status == QProcess::NormalExit ? Ending::exited : Ending::crashed, exitCode});
            });
        // A program that failed to start never emits finished, so this is its only report. Other
        // errors are passed over: after a crash finished still follows and settles the outcome.
        m_connections[1] =
            QObject::connect(process, &QProcess::errorOccurred, process, [settle](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    settle({Ending::failedToStart, 0});
            });
        if (grace) {
            auto *timer = new QTimer(process);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, timer, [settle] { settle({Ending::stillRunning, 0}); });
            // The grace period begins here, before start(), so the time taken to launch counts
            // towards it.
            timer->start(*grace);
            m_timer = timer;
        }
    }

    // A program that goes on running keeps nothing of the watch.
    ~OutcomeWatch()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
        // The timer is a child of the process; had the process gone first, the QPointer would be
        // null and the delete would do nothing.
        delete m_timer.data();
    }

    OutcomeWatch(const OutcomeWatch &) = delete;
    OutcomeWatch &operator=(const OutcomeWatch &) = delete;

    QFuture<Outcome> future() const { return m_promise->future(); }

private:
    std::shared_ptr<QPromise<Outcome>> m_promise;
    std::array<QMetaObject::Connection, 2> m_connections;
    QPointer<QTimer> m_timer;
};

// The handles of programs that went on running after their grace period, until each ends.
// Never destroyed: at exit the programs still running are left to run, since destroying a
// QProcess kills its program, and a mail program must outlive this one.
QSet<QProcess *> &programsRunningOnTheirOwn()
{
    static auto *const programs = new QSet<QProcess *>;
    return *programs;
}

void prepare(QProcess &process, const QString &program, const QStringList &arguments, bool keepOutput)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Output that nobody will read goes to the null device, so it neither piles up in memory nor
    // ties a program left running to a pipe of ours.
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    // A program that reads its input meets the end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
}

std::runtime_error startFailure(const QString &program, const QProcess &process)
{
    return std::runtime_error(
        QStringLiteral("could not start %1: %2").arg(program, process.errorString()).toStdString());
}

int exitStatusOf(const Outcome &outcome)
{
    return outcome.ending == Ending::exited ? outcome.exitCode : -1;
}

} // namespace

// The parameters are taken by value because the coroutine outlives the call expression, and
// `program` is needed again after the await for the error text.
QCoro::Task<int> runProcess(QString program, QStringList arguments)
{
    auto process = std::make_unique<QProcess>();
    prepare(*process, program, arguments, false);
    // Declared after the process, so it is destroyed first and disconnects while the process still
    // exists.
    OutcomeWatch watch(process.get());
    process->start();
    const Outcome outcome = co_await watch.future();
    if (outcome.ending == Ending::failedToStart)
        throw startFailure(program, *process);
    co_return exitStatusOf(outcome);
}

QCoro::Task<ProcessOutput> runProcessForOutput(QString program, QStringList arguments)
{
    auto process = std::make_unique<QProcess>();
    prepare(*process, program, arguments, true);
    OutcomeWatch watch(process.get());
    process->start();
    const Outcome outcome = co_await watch.future();
    if (outcome.ending == Ending::failedToStart)
        throw startFailure(program, *process);
    // QProcess has buffered the output up to the end, so one read takes it all, including what a
    // crashed program wrote before it died.
    co_return ProcessOutput{exitStatusOf(outcome), process->readAllStandardOutput()};
}

QCoro::Task<std::optional<int>> runProcessWithGrace(QString program, QStringList arguments,
                                                    std::chrono::milliseconds grace)
{
    auto process = std::make_unique<QProcess>();
    prepare(*process, program, arguments, false);
    // Optional so that the watch can be ended by hand before the process changes owner.
    std::optional<OutcomeWatch> watch;
    watch.emplace(process.get(), grace);
    process->start();
    const Outcome outcome = co_await watch->future();
    // Disconnects the signals and deletes the timer now, so that a program left running carries
    // only the handler connected below.
    watch.reset();
    if (outcome.ending == Ending::stillRunning) {
        // It may have ended while this task waited to resume.
        if (process->state() == QProcess::NotRunning)
            co_return std::nullopt;
        // Destroying the handle at the end of the coroutine would kill the program, so ownership
        // passes to the set and the finished handler. Nothing is awaited between the state check
        // and the connect, so the event loop cannot deliver the end of the program unnoticed in
        // between.
        QProcess *running = process.release();
        programsRunningOnTheirOwn().insert(running);
        QObject::connect(running, &QProcess::finished, running, [running] {
            programsRunningOnTheirOwn().remove(running);
            // The handler runs inside a signal of this very object, so the deletion has to wait
            // for the event loop.
            running->deleteLater();
        });
        co_return std::nullopt;
    }
    if (outcome.ending == Ending::failedToStart)
        throw startFailure(program, *process);
    co_return exitStatusOf(outcome);
}

} // namespace quillmere
