#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <vector>

namespace quillmere {

// Coroutines waiting until a condition they check holds. resumeAll() wakes every waiter from
// the event loop, never inside the call, so it is safe from code that is about to destroy
// what a waiter uses, and a waiter is resumed at most once per suspension. (QCoro's signal
// awaiter is not suitable when the signal may fire twice before the first delivery.)
//
//     while (!ready) co_await waiters.wait();
//
// A coroutine must not wait on an instance that is destroyed before resumeAll() runs.
class AsyncWaiters
{
public:
    struct Awaiter
    {
        AsyncWaiters &waiters;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { waiters.m_handles.push_back(handle); }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{*this}; }

    void resumeAll()
    {
        std::vector<std::coroutine_handle<>> handles;
        handles.swap(m_handles);
        for (std::coroutine_handle<> handle : handles) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    }

    bool hasWaiters() const { return !m_handles.empty(); }

private:
    std::vector<std::coroutine_handle<>> m_handles;
};

} // namespace quillmere
