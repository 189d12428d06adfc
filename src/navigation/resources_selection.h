#pragma once

#include "foundation/observable.h"
#include "navigation/app_destination.h"

namespace quillmere {

// The Resources hub's selected entry, owned once: the shell moves it when a location names a
// Resources place, the hub when the user picks an entry, and both follow its changes. Its value
// outlives a hub for the run (a hub built later opens where the last one was); nothing of it
// is stored.
class ResourcesSelection : public Observable
{
    Q_OBJECT

public:
    // Starts at the run's last selection.
    explicit ResourcesSelection(QObject *parent = nullptr);
    ResourcesSelection(ResourcesSubDestinationIndex initial, QObject *parent = nullptr);

    ResourcesSubDestinationIndex selected() const { return m_selected; }
    // "Open Logs Folder" is a command, never a selection: it is refused.
    void select(ResourcesSubDestinationIndex subDestination);

    // The last selection of the run, for selections made later.
    static ResourcesSubDestinationIndex lastSelected();

private:
    ResourcesSubDestinationIndex m_selected;
};

} // namespace quillmere
