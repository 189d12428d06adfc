#include "platform/core/web_view_controller.h"

#include "foundation/async_waiters.h"

#include <QTimer>

#include <memory>

namespace quillmere {

namespace {

// One script's value on its way from the engine's callback to the awaiting coroutine. The
// callback may come at once, after the time-out, or never (the page went away).
struct ScriptReply
{
    std::optional<QVariant> value;
    bool finished = false;
    AsyncWaiters waiters;

    void finish(std::optional<QVariant> result)
    {
        if (finished)
            return;
        value = std::move(result);
        finished = true;
        waiters.resumeAll();
    }
};

} // namespace

QCoro::Task<std::optional<NativeMediaState>> WebViewController::pauseMediaNatively()
{
    co_return std::nullopt;
}

namespace {

QCoro::Task<std::optional<QVariant>> evaluate(QPointer<WebViewController> controller, QString statement,
                                              std::chrono::milliseconds timeout, bool navigationWorld)
{
    if (!controller)
        co_return std::nullopt;
    const auto reply = std::make_shared<ScriptReply>();
    // Owned by this frame: the time-out and the page's end stop mattering once it returns.
    const auto watch = std::make_unique<QTimer>();
    watch->setSingleShot(true);
    QObject::connect(watch.get(), &QTimer::timeout, [reply] { reply->finish(std::nullopt); });
    QObject::connect(controller, &QObject::destroyed, watch.get(), [reply] { reply->finish(std::nullopt); });
    watch->start(timeout);
    WebViewController::ScriptCallback callback = [reply](const QVariant &value) { reply->finish(value); };
    if (navigationWorld)
        controller->runNavigationScript(statement, std::move(callback));
    else
        controller->runJavaScript(statement, std::move(callback));
    while (!reply->finished)
        co_await reply->waiters.wait();
    co_return reply->value;
}

} // namespace

QCoro::Task<std::optional<QVariant>> evaluateJavaScript(QPointer<WebViewController> controller,
                                                        QString statement, std::chrono::milliseconds timeout)
{
    return evaluate(std::move(controller), std::move(statement), timeout, false);
}

QCoro::Task<std::optional<QVariant>> evaluateNavigationScript(QPointer<WebViewController> controller,
                                                              QString statement,
                                                              std::chrono::milliseconds timeout)
{
    return evaluate(std::move(controller), std::move(statement), timeout, true);
}

} // namespace quillmere
