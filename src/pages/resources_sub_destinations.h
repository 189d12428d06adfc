#pragma once

#include "models/pdf_document_type.h"
#include "navigation/app_destination.h"
#include "shortcuts/app_action.h"
#include "views/rail/navigation_rail_icon.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// One entry of the Resources hub: a web resource, a document, a command or the Support page.
struct ResourcesSubDestination
{
    enum class Kind { webView, pdf, action, support };

    ResourcesSubDestinationIndex index = ResourcesSubDestinationIndex::torvane;
    QString label; // also the title of its page
    NavigationRailIcon icon;
    NavigationRailIcon selectedIcon;
    Kind kind = Kind::webView;
    AppAction action = AppAction::torvane;
    // Web entries.
    NavigationLocation webViewDestinationIndex = NavigationLocation::torvane;
    QString url;
    QString errorTitle;
    QString errorDescription;
    // Document entries.
    std::optional<PdfDocumentType> document;
};

// The ten entries in index order, built once.
const QList<ResourcesSubDestination> &resourcesSubDestinations();

// Process-wide, for the run only: whether the hub's rail is extended. (Its selection is a
// ResourcesSelection.)
struct ResourcesHubSessionState
{
    static bool isSecondaryMenuExpanded;
};

// Whether the visible entry `index` begins a new group in the rail (boundaries before The
// Velloran, AI Assistant, the handbook and Open Logs Folder), given the previous visible entry.
bool startsResourcesGroup(std::optional<ResourcesSubDestinationIndex> previousVisible,
                          ResourcesSubDestinationIndex index);

} // namespace quillmere
