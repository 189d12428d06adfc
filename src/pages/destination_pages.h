#pragma once

#include "navigation/web_view_destination_navigation_state.h"
#include "platform/core/package_info.h"

#include <QHash>
#include <QWidget>

namespace quillmere {

// Builds the page of root destination `index`. Every builder takes the same arguments
// (the shell passes them for every index); this one needs none beyond the index.
// Throws std::invalid_argument("Unknown destination index: N") outside 0 to 9.
QWidget *buildPageForDestination(int index, int activeDestinationIndex,
                                 const QHash<int, int> &webViewPageGenerations,
                                 const WebViewNavigationStateCallback &onWebViewNavigationStateChanged,
                                 PackageInfoReader readPackageInfo = &quillmere::readPackageInfo);

} // namespace quillmere
