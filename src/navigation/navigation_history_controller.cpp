/*
 * Moves an index through the list of visited locations and notifies listeners after each actual
 * move.
 */
#include "navigation/navigation_history_controller.h"

namespace quillmere {

NavigationHistoryController::NavigationHistoryController(QObject *parent)
    : Observable(parent)
{}

void NavigationHistoryController::navigateTo(NavigationLocation location)
{
    if (location == currentLocation())
        return;
    // From home, handbook, support at index 1, going to settings leaves home, handbook, settings
    // at index 2.
    m_entries.resize(m_index + 1);
    m_entries.append(location);
    m_index = m_entries.size() - 1;
    notifyListeners();
}

void NavigationHistoryController::goBack()
{
    if (!canGoBack())
        return;
    --m_index;
    notifyListeners();
}

void NavigationHistoryController::goForward()
{
    if (!canGoForward())
        return;
    ++m_index;
    notifyListeners();
}

} // namespace quillmere
