#pragma once

#include <exception>
#include <memory>

namespace quillmere {

// Thrown where a coroutine resumes after the object it works for was destroyed: it unwinds the
// coroutines without touching the object. Not a std::exception, so that no handler takes it for
// a failure to report; a `catch (...)` lets it through before it touches the object.
struct ServiceDestroyed
{};

inline bool isServiceDestroyed(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceDestroyed &) {
        return true;
    } catch (...) {
        return false;
    }
}

// A coroutine's hold on its object's life, taken before its first suspension: the frame keeps
// it, and the object may be gone when the coroutine resumes.
class LifetimeGuard
{
public:
    explicit LifetimeGuard(std::shared_ptr<const bool> alive)
        : m_alive(std::move(alive))
    {}

    bool isAlive() const { return *m_alive; }
    // After every co_await: stop here when the object is gone.
    void ensureAlive() const
    {
        if (!*m_alive)
            throw ServiceDestroyed{};
    }

private:
    std::shared_ptr<const bool> m_alive;
};

// The object's side: its destructor calls `end()` first, and every coroutine that resumes after
// that finds it ended, whatever it waited for (the network, a timer, a worker thread).
class ServiceLifetime
{
public:
    ServiceLifetime() = default;
    ServiceLifetime(const ServiceLifetime &) = delete;
    ServiceLifetime &operator=(const ServiceLifetime &) = delete;

    void end() { *m_alive = false; }
    LifetimeGuard guard() const { return LifetimeGuard(m_alive); }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillmere
