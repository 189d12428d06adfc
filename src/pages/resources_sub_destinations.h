#pragma once

#include "models/pdf_document_type.h"
#include "shortcuts/app_action.h"
#include "views/navigation_rail_icon.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// One entry of the Resources hub: a web resource, a document, a command or the Support page.
struct ResourcesSubDestination
{
    enum class Kind { webView, pdf, action, support };

    int index = 0;
    QString label; // also the title of its page
    NavigationRailIcon icon;
    NavigationRailIcon selectedIcon;
    Kind kind = Kind::webView;
    AppAction action = AppAction::torvane;
    // Web entries.
    int webViewDestinationIndex = 0;
    QString url;
    QString errorTitle;
    QString errorDescription;
    // Document entries.
    std::optional<PdfDocumentType> document;
};

// The ten entries in index order, built once.
const QList<ResourcesSubDestination> &resourcesSubDestinations();

// Process-wide, for the run only: the hub's last selection (shared with the shell) and
// whether its rail is extended.
struct ResourcesHubSessionState
{
    static int lastSelectedSubDestinationIndex;
    static bool isSecondaryMenuExpanded;
};

// Whether the visible entry at `index` begins a new group in the rail (boundaries before 2,
// 5, 6 and 8), given the index of the previous visible entry.
bool startsResourcesGroup(std::optional<int> previousVisibleIndex, int index);

} // namespace quillmere
