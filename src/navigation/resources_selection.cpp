/*
 * Keeps the hub's selected entry per object and, in one variable shared by them, the run's last
 * pick, from which the default constructor starts.
 */
#include "navigation/resources_selection.h"

namespace quillmere {

namespace {
ResourcesSubDestinationIndex runLastSelected = ResourcesSubDestinationIndex::torvane;
} // namespace

ResourcesSelection::ResourcesSelection(QObject *parent)
    : ResourcesSelection(runLastSelected, parent)
{}

// An initial value given here does not become the run's last selection; only select() writes that.
ResourcesSelection::ResourcesSelection(ResourcesSubDestinationIndex initial, QObject *parent)
    : Observable(parent)
    , m_selected(initial == ResourcesSubDestinationIndex::openLogsFolder
                     ? ResourcesSubDestinationIndex::torvane
                     : initial)
{}

void ResourcesSelection::select(ResourcesSubDestinationIndex subDestination)
{
    if (subDestination == ResourcesSubDestinationIndex::openLogsFolder ||
        !resourcesSubDestinationFromIndex(toInt(subDestination)) || subDestination == m_selected)
        return;
    // Both values are set before listeners run, so lastSelected() already agrees with selected().
    m_selected = subDestination;
    runLastSelected = subDestination;
    notifyListeners();
}

ResourcesSubDestinationIndex ResourcesSelection::lastSelected()
{
    return runLastSelected;
}

} // namespace quillmere
