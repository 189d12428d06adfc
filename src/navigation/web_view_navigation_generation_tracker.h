#pragma once

#include "navigation/web_view_destination_navigation_state.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace quillmere {

class NavigationHistoryController;

// Numbers the visits of each web resource location (100 to 105). Leaving a web location
// raises its generation, so that a navigation state its page reported during an earlier visit
// can be told apart from a fresh one and dropped.
class WebViewNavigationGenerationTracker : public QObject
{
    Q_OBJECT

public:
    using LeftLocationCallback = std::function<void(NavigationLocation location)>;

    static constexpr NavigationLocation kFirstWebViewDestinationSeed = NavigationLocation::torvaneClassroom;
    static constexpr NavigationLocation kLastWebViewDestinationSeed = NavigationLocation::marrowbyConcepts;

    // Starts at `currentLocation` with every generation at 0.
    explicit WebViewNavigationGenerationTracker(NavigationLocation currentLocation,
                                                QObject *parent = nullptr);
    ~WebViewNavigationGenerationTracker() override;

    static bool isWebViewDestinationSeed(NavigationLocation location);
    bool isWebViewDestinationIndex(NavigationLocation location) const
    {
        return isWebViewDestinationSeed(location);
    }

    // Location -> generation for the six web locations.
    const WebViewPageGenerations &generations() const { return m_generations; }
    // 0 for a location that is not a web location.
    int generationFor(NavigationLocation location) const { return m_generations.value(location, 0); }

    NavigationLocation activeLocation() const { return m_activeLocation; }
    std::optional<NavigationLocation> effectiveActiveWebLocation() const
    {
        return m_effectiveActiveWebLocation;
    }

    // The active location becomes `location`. When that leaves a web location, its
    // generation rises and it is returned.
    std::optional<NavigationLocation> handleActiveDestinationChanged(NavigationLocation location);
    // The same for the web location that is effectively shown (none outside the web pages).
    std::optional<NavigationLocation>
    handleEffectiveActiveDestinationChanged(std::optional<NavigationLocation> location);

    // Follows `history`: every change runs handleActiveDestinationChanged with the current
    // location and reports a left location to `onLeft`. Detaches from any earlier history.
    void attach(NavigationHistoryController *history, LeftLocationCallback onLeft);
    void detach();
    bool isAttached() const { return !m_history.isNull(); }

private:
    std::optional<NavigationLocation> leave(NavigationLocation previous,
                                            std::optional<NavigationLocation> next);

    WebViewPageGenerations m_generations;
    NavigationLocation m_activeLocation;
    std::optional<NavigationLocation> m_effectiveActiveWebLocation;
    QPointer<NavigationHistoryController> m_history;
    QMetaObject::Connection m_historyConnection;
    LeftLocationCallback m_onLeft;
};

} // namespace quillmere
