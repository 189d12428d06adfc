/*
 * Runs coroutines that nobody awaits and turns their exceptions into text. startDetached() wraps
 * the task in a coroutine that catches what it throws and passes the description to one
 * process-wide handler, or to the debug output while that handler is empty.
 */
#include "foundation/async.h"

#include <QDebug>

#include <exception>
#include <stdexcept>

namespace quillmere {

namespace {

DetachedTaskErrorHandler &detachedHandler()
{
    static DetachedTaskErrorHandler handler;
    return handler;
}

// Both parameters are taken by value so that they live in the coroutine frame, which can outlast
// the caller's own variables once the task suspends.
QCoro::Task<> awaitAndReport(QCoro::Task<> task, QString context)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const QString error = describeException(std::current_exception());
        if (const auto &handler = detachedHandler())
            handler(context, error);
        else
            qWarning().noquote() << "Unhandled error" << context << ":" << error;
    }
}

} // namespace

DetachedTaskErrorHandler setDetachedTaskErrorHandler(DetachedTaskErrorHandler handler)
{
    return std::exchange(detachedHandler(), std::move(handler));
}

void startDetached(QCoro::Task<> task, QString context)
{
    // QCoro tasks run eagerly; dropping the wrapper leaves the coroutine to finish on its own.
    (void)awaitAndReport(std::move(task), std::move(context));
}

QString describeException(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace quillmere
