/*
 * Spaces out launches by remembering when the last one was let through; a refused request does not
 * restart the interval.
 */
#include "platform/core/external_launch_throttle.h"

namespace quillmere {

ExternalLaunchThrottle::ExternalLaunchThrottle(std::chrono::milliseconds interval, Clock clock)
    : m_interval(interval)
    , m_clock(std::move(clock))
{}

bool ExternalLaunchThrottle::tryLaunch()
{
    const auto now = m_clock();
    if (m_lastLaunch && now - *m_lastLaunch < m_interval)
        return false;
    m_lastLaunch = now;
    return true;
}

} // namespace quillmere
