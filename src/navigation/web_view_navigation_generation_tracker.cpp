/*
 * Keeps a visit number for each web location and raises it when that location is left. Two views
 * of the current location are followed separately, the active one and the effectively shown one;
 * both go through leave() and raise the same counters. While attached, changes of the history
 * drive the active one and a left location is passed to the callback.
 */
#include "navigation/web_view_navigation_generation_tracker.h"

#include "navigation/navigation_history_controller.h"

namespace quillmere {

WebViewNavigationGenerationTracker::WebViewNavigationGenerationTracker(NavigationLocation currentLocation,
                                                                       QObject *parent)
    : QObject(parent)
    , m_activeLocation(currentLocation)
{
    // The loop runs over the integer values with both ends included, so the web locations must
    // stay consecutive in the enumeration.
    for (int location = toInt(kFirstWebViewDestinationSeed); location <= toInt(kLastWebViewDestinationSeed);
         ++location)
        m_generations.insert(NavigationLocation(location), 0);
    if (isWebViewDestinationSeed(currentLocation))
        m_effectiveActiveWebLocation = currentLocation;
}

WebViewNavigationGenerationTracker::~WebViewNavigationGenerationTracker()
{
    detach();
}

bool WebViewNavigationGenerationTracker::isWebViewDestinationSeed(NavigationLocation location)
{
    return location >= kFirstWebViewDestinationSeed && location <= kLastWebViewDestinationSeed;
}

std::optional<NavigationLocation>
WebViewNavigationGenerationTracker::leave(NavigationLocation previous, std::optional<NavigationLocation> next)
{
    // An empty next never equals a location, so going to no page counts as leaving. Staying put,
    // or coming from a location outside the web range, raises nothing.
    if (previous == next || !isWebViewDestinationSeed(previous))
        return std::nullopt;
    ++m_generations[previous];
    return previous;
}

std::optional<NavigationLocation>
WebViewNavigationGenerationTracker::handleActiveDestinationChanged(NavigationLocation location)
{
    const std::optional<NavigationLocation> left = leave(m_activeLocation, location);
    m_activeLocation = location;
    return left;
}

std::optional<NavigationLocation> WebViewNavigationGenerationTracker::handleEffectiveActiveDestinationChanged(
    std::optional<NavigationLocation> location)
{
    // A location outside the web range is treated as none, so m_effectiveActiveWebLocation only
    // ever holds a web location.
    if (location && !isWebViewDestinationSeed(*location))
        location.reset();
    std::optional<NavigationLocation> left;
    // "None" as the new value still leaves the previous page.
    if (m_effectiveActiveWebLocation && m_effectiveActiveWebLocation != location)
        left = leave(*m_effectiveActiveWebLocation, location);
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
    // Taken over directly rather than through handleActiveDestinationChanged(), so attaching
    // raises no generation and reports nothing.
    m_activeLocation = history->currentLocation();
    m_historyConnection = connect(history, &NavigationHistoryController::changed, this, [this] {
        if (!m_history)
            return;
        const std::optional<NavigationLocation> left =
            handleActiveDestinationChanged(m_history->currentLocation());
        // The generation has already risen here, so a callback that reads generationFor() sees the
        // new number.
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
