#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace quillmere {

// Lets at most one launch of an outside application through per interval, so that a page that
// keeps asking (a mail program opened in a loop) gets one answer, not a stream of windows.
// Defined here, inline: the web engine module, which is its user, carries its own copy instead
// of needing the program to export it.
class ExternalLaunchThrottle
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit ExternalLaunchThrottle(std::chrono::milliseconds interval = std::chrono::seconds(1),
                                    Clock clock = &std::chrono::steady_clock::now)
        : m_interval(interval)
        , m_clock(std::move(clock))
    {}

    // True, and the interval starts again, when the last launch let through is at least one
    // interval ago.
    bool tryLaunch()
    {
        const auto now = m_clock();
        if (m_lastLaunch && now - *m_lastLaunch < m_interval)
            return false;
        m_lastLaunch = now;
        return true;
    }

private:
    std::chrono::milliseconds m_interval;
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_lastLaunch;
};

} // namespace quillmere
