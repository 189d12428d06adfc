#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

namespace quillmere {

// Receives the failures of tasks that nobody awaits. Until the application log installs
// its hook, failures go to the debug output. Returns the handler it replaced.
using DetachedTaskErrorHandler = std::function<void(const QString &context, const QString &error)>;
DetachedTaskErrorHandler setDetachedTaskErrorHandler(DetachedTaskErrorHandler handler);

// Starts a task without awaiting it. A failure is reported with the context text
// ("while refreshing ...") instead of vanishing inside the coroutine frame.
void startDetached(QCoro::Task<> task, QString context);

// Runs `change` once the current event has been handled ("after the frame"), provided
// `receiver` still exists then. The change itself re-checks whether it is still needed.
template<typename Receiver, typename F> void runAfterFrame(Receiver *receiver, F &&change)
{
    QPointer<Receiver> guard(receiver);
    QTimer::singleShot(0, receiver, [guard, change = std::forward<F>(change)]() mutable {
        if (guard)
            change();
    });
}

// Describes an exception caught in a coroutine or event handler.
QString describeException(std::exception_ptr error);

} // namespace quillmere
