#pragma once

#include "views/focus_node_capture.h"
#include "views/rail/navigation_rail_icon.h"

#include <QString>

#include <optional>

namespace quillmere {

// One destination of the overflow navigation rail.
struct OverflowNavigationRailDestination
{
    NavigationRailIcon icon;
    // Shown while selected; the plain icon when none.
    std::optional<NavigationRailIcon> selectedIcon;
    // Beside the icon when the rail is extended, and in the overflow menu.
    QString label;
    // Shown while the rail is collapsed.
    QString tooltip;
    // Begins a new group: extra space above it in the rail, a divider above it in the menu.
    bool startsGroup = false;
    // Told which widget takes the focus for this destination, once that is known.
    FocusTargetCallback onFocusNode;
};

} // namespace quillmere
