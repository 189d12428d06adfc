#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>

namespace quillmere::test {

// Runs a task to completion on the test's event loop and rethrows its failure.
template<typename T> void awaitTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    bool done = false;
    std::exception_ptr failure;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    QTRY_VERIFY_WITH_TIMEOUT(done, timeoutMs);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace quillmere::test
