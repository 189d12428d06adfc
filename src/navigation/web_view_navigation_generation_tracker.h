#pragma once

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
    using LeftLocationCallback = std::function<void(int location)>;

    static constexpr int kFirstWebViewDestinationSeed = 100;
    static constexpr int kLastWebViewDestinationSeed = 105;

    // Starts at `currentLocation` with every generation at 0.
    explicit WebViewNavigationGenerationTracker(int currentLocation, QObject *parent = nullptr);
    ~WebViewNavigationGenerationTracker() override;

    static bool isWebViewDestinationSeed(int location);
    bool isWebViewDestinationIndex(int location) const { return isWebViewDestinationSeed(location); }

    // Location -> generation for the six web locations.
    const QHash<int, int> &generations() const { return m_generations; }
    // 0 for a location that is not a web location.
    int generationFor(int location) const { return m_generations.value(location, 0); }

    int activeLocation() const { return m_activeLocation; }
    std::optional<int> effectiveActiveWebLocation() const { return m_effectiveActiveWebLocation; }

    // The active location becomes `location`. When that leaves a web location, its
    // generation rises and it is returned.
    std::optional<int> handleActiveDestinationChanged(int location);
    // The same for the web location that is effectively shown (none outside the web pages).
    std::optional<int> handleEffectiveActiveDestinationChanged(std::optional<int> location);

    // Follows `history`: every change runs handleActiveDestinationChanged with the current
    // location and reports a left location to `onLeft`. Detaches from any earlier history.
    void attach(NavigationHistoryController *history, LeftLocationCallback onLeft);
    void detach();
    bool isAttached() const { return !m_history.isNull(); }

private:
    std::optional<int> leave(int previous, int next);

    QHash<int, int> m_generations;
    int m_activeLocation;
    std::optional<int> m_effectiveActiveWebLocation;
    QPointer<NavigationHistoryController> m_history;
    QMetaObject::Connection m_historyConnection;
    LeftLocationCallback m_onLeft;
};

} // namespace quillmere
