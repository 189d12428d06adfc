#pragma once

#include "navigation/web_view_destination_navigation_state.h"
#include "platform/core/package_info.h"

#include <QHash>
#include <QWidget>

namespace quillmere {

// Builds the page of root destination `index`. Every builder takes the same arguments
// (the shell passes them for every index); this one needs none beyond the index.
// Throws std::invalid_argument("Unknown destination index: N") outside the table.
QWidget *buildPageForDestination(RootDestination index, RootDestination activeDestinationIndex,
                                 const WebViewPageGenerations &webViewPageGenerations,
                                 const WebViewNavigationStateCallback &onWebViewNavigationStateChanged,
                                 PackageInfoReader readPackageInfo = &quillmere::readPackageInfo);

} // namespace quillmere
