#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillmere {

// Runs a program with its arguments (no shell) and yields its exit status once it has ended.
// Throws when the program cannot be started.
using ProcessRunner = std::function<QCoro::Task<int>(const QString &program, const QStringList &arguments)>;

// The real runner. A program that crashes yields -1; its standard output is discarded and its
// error output goes to ours.
QCoro::Task<int> runProcess(QString program, QStringList arguments);

} // namespace quillmere
