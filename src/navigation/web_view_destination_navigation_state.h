#pragma once

#include "navigation/app_destination.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>

#include <functional>

namespace quillmere {

class WebViewController;
class WebViewNavigationController;
class WebViewZoomTarget;

// What a web view page reports to the shell: where its own history stands and the objects
// through which the shell's tools reach the page. The references are absent without an
// embedded web view, and turn null when the page that owns them goes away.
struct WebViewDestinationNavigationState
{
    // The web resource location (100 to 105) of the page.
    NavigationLocation destinationIndex = NavigationLocation::torvane;
    // The visit the report belongs to; the shell drops reports of an earlier visit.
    int generation = 0;
    bool canGoBack = false;
    bool canGoForward = false;
    // Move the web view through its own history; they do nothing without a web view.
    std::function<QCoro::Task<>()> goBack;
    std::function<QCoro::Task<>()> goForward;
    QPointer<WebViewNavigationController> navigationController;
    QPointer<WebViewZoomTarget> zoomTarget;
    QPointer<WebViewController> controller;
};

// Location -> visit number of the six web resource locations.
using WebViewPageGenerations = QHash<NavigationLocation, int>;

using WebViewNavigationStateCallback = std::function<void(const WebViewDestinationNavigationState &)>;

} // namespace quillmere
