#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace quillmere {

// Lets at most one launch of an outside application through per interval, so that a page that
// keeps asking (a mail program opened in a loop) gets one answer, not a stream of windows.
class ExternalLaunchThrottle
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit ExternalLaunchThrottle(std::chrono::milliseconds interval = std::chrono::seconds(1),
                                    Clock clock = &std::chrono::steady_clock::now);

    // True, and the interval starts again, when the last launch let through is at least one
    // interval ago.
    bool tryLaunch();

private:
    std::chrono::milliseconds m_interval;
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_lastLaunch;
};

} // namespace quillmere
