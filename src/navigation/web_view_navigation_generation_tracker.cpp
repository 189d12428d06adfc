#include "navigation/web_view_navigation_generation_tracker.h"

#include "navigation/navigation_history_controller.h"

namespace quillmere {

WebViewNavigationGenerationTracker::WebViewNavigationGenerationTracker(int currentLocation, QObject *parent)
    : QObject(parent)
    , m_activeLocation(currentLocation)
{
    for (int location = kFirstWebViewDestinationSeed; location <= kLastWebViewDestinationSeed; ++location)
        m_generations.insert(location, 0);
    if (isWebViewDestinationSeed(currentLocation))
        m_effectiveActiveWebLocation = currentLocation;
}

WebViewNavigationGenerationTracker::~WebViewNavigationGenerationTracker()
{
    detach();
}

bool WebViewNavigationGenerationTracker::isWebViewDestinationSeed(int location)
{
    return location >= kFirstWebViewDestinationSeed && location <= kLastWebViewDestinationSeed;
}

std::optional<int> WebViewNavigationGenerationTracker::leave(int previous, int next)
{
    if (previous == next || !isWebViewDestinationSeed(previous))
        return std::nullopt;
    ++m_generations[previous];
    return previous;
}

std::optional<int> WebViewNavigationGenerationTracker::handleActiveDestinationChanged(int location)
{
    const std::optional<int> left = leave(m_activeLocation, location);
    m_activeLocation = location;
    return left;
}

std::optional<int>
WebViewNavigationGenerationTracker::handleEffectiveActiveDestinationChanged(std::optional<int> location)
{
    if (location && !isWebViewDestinationSeed(*location))
        location.reset();
    std::optional<int> left;
    if (m_effectiveActiveWebLocation && m_effectiveActiveWebLocation != location) {
        // "None" as the new value still leaves the previous page; -1 is never a web location.
        left = leave(*m_effectiveActiveWebLocation, location.value_or(-1));
    }
    m_effectiveActiveWebLocation = location;
    return left;
}

void WebViewNavigationGenerationTracker::attach(NavigationHistoryController *history,
                                                LeftLocationCallback onLeft)
{
    detach();
    if (!history)
        return;
    m_history = history;
    m_onLeft = std::move(onLeft);
    m_activeLocation = history->currentLocation();
    m_historyConnection = connect(history, &NavigationHistoryController::changed, this, [this] {
        if (!m_history)
            return;
        const std::optional<int> left = handleActiveDestinationChanged(m_history->currentLocation());
        if (left && m_onLeft)
            m_onLeft(*left);
    });
}

void WebViewNavigationGenerationTracker::detach()
{
    if (m_historyConnection)
        disconnect(m_historyConnection);
    m_historyConnection = {};
    m_history = nullptr;
    m_onLeft = nullptr;
}

} // namespace quillmere
