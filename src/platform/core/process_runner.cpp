#include "platform/core/process_runner.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QProcess>
#include <QPromise>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quillmere {

QCoro::Task<int> runProcess(QString program, QStringList arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardInputFile(QProcess::nullDevice());

    // Filled by whichever comes first: the exit, or the failure to start (which may be reported
    // from inside start()). Empty means the program never ran.
    QPromise<std::optional<int>> outcome;
    QFuture<std::optional<int>> ended = outcome.future();
    outcome.start();
    QObject::connect(process.get(), &QProcess::finished, process.get(),
                     [&outcome](int exitCode, QProcess::ExitStatus status) {
                         outcome.addResult(
                             std::optional<int>(status == QProcess::NormalExit ? exitCode : -1));
                         outcome.finish();
                     });
    QObject::connect(process.get(), &QProcess::errorOccurred, process.get(),
                     [&outcome](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         outcome.addResult(std::optional<int>());
                         outcome.finish();
                     });
    process->start();

    const std::optional<int> status = co_await ended;
    if (!status)
        throw std::runtime_error(
            QStringLiteral("could not start %1: %2").arg(program, process->errorString()).toStdString());
    co_return *status;
}

} // namespace quillmere
