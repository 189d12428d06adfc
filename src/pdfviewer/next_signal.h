#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <memory>

namespace quillmere {

// Awaits the next emission of a signal, or the sender's destruction, and resumes once, from
// the event loop. Unlike QCoro's signal awaiter, a signal fired several times before the
// first delivery resumes the waiter once, and a sender that goes away does not leave the
// waiter hanging: it resumes and re-checks what it waited for.
template<typename Sender, typename Signal> auto nextSignal(Sender *sender, Signal signal)
{
    struct Awaiter
    {
        Sender *sender;
        Signal signal;

        bool await_ready() const noexcept { return sender == nullptr; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            struct State
            {
                std::coroutine_handle<> handle;
                QMetaObject::Connection emitted;
                QMetaObject::Connection destroyed;
                bool fired = false;
            };
            auto state = std::make_shared<State>();
            state->handle = handle;
            auto fire = [state] {
                if (state->fired)
                    return;
                state->fired = true;
                QObject::disconnect(state->emitted);
                QObject::disconnect(state->destroyed);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle = state->handle] { handle.resume(); },
                    Qt::QueuedConnection);
            };
            QObject *context = QCoreApplication::instance();
            state->emitted = QObject::connect(sender, signal, context, fire);
            state->destroyed = QObject::connect(sender, &QObject::destroyed, context, fire);
        }
        void await_resume() const noexcept {}
    };
    return Awaiter{sender, signal};
}

} // namespace quillmere
