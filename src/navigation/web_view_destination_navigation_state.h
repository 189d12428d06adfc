#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace quillmere {

// What a web view page reports to the shell about its own history.
struct WebViewDestinationNavigationState
{
    int destinationIndex = 0;
    int generation = 0;
    bool canGoBack = false;
    bool canGoForward = false;
    std::function<QCoro::Task<>()> goBack;
    std::function<QCoro::Task<>()> goForward;
};

using WebViewNavigationStateCallback = std::function<void(const WebViewDestinationNavigationState &)>;

} // namespace quillmere
