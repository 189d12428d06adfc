#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmere {

// Runs a program with its arguments (no shell) and yields its exit status once it has ended.
// Throws when the program cannot be started.
using ProcessRunner = std::function<QCoro::Task<int>(const QString &program, const QStringList &arguments)>;

// The real runner. A program that crashes yields -1; its standard output is discarded and its
// error output goes to ours.
QCoro::Task<int> runProcess(QString program, QStringList arguments);

struct ProcessOutput
{
    int exitStatus = 0;
    QByteArray standardOutput;

    bool operator==(const ProcessOutput &) const = default;
};

// As `runProcess`, keeping what the program wrote to its standard output.
QCoro::Task<ProcessOutput> runProcessForOutput(QString program, QStringList arguments);

// For launchers that may stay in the foreground for as long as the program they opened (a
// mail program started by its launcher): the exit status when the program ends within `grace`,
// otherwise nothing, and the program goes on running by itself. Throws when it cannot be
// started.
QCoro::Task<std::optional<int>> runProcessWithGrace(QString program, QStringList arguments,
                                                    std::chrono::milliseconds grace);

} // namespace quillmere
