#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace quillmere::test {

// Runs a task to completion on the test's event loop, rethrows its failure and yields its
// result. A task still running after `timeoutMs` fails the test (and, when it has a result,
// throws, since there is none to give).
template<typename T> T awaitTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    bool done = false;
    std::exception_ptr failure;
    std::optional<Stored> result;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, timeoutMs); }();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>) {
        if (!result)
            throw std::runtime_error("the task did not finish in time");
        return std::move(*result);
    }
}

} // namespace quillmere::test
