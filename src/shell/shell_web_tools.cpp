/*
 * Opens the search and zoom popover for the web page whose state the callback returns, and wraps
 * the scroll steps of the web actions in coroutines. State is fetched anew on each opening, and
 * nothing opens unless both the navigation controller and the zoom target exist.
 */
#include "shell/shell_web_tools.h"

#include "navigation/web_view_destination_navigation_state.h"
#include "navigation/web_view_navigation_controller.h"
#include "navigation/web_view_zoom_target.h"
#include "views/material/icon_button.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/web/web_view_navigation_popover_body.h"

namespace quillmere {

ShellWebTools::ShellWebTools(IconButton *navigationButton, ActiveState activeState, QObject *parent)
    : QObject(parent)
    , m_navigationButton(navigationButton)
    , m_activeState(std::move(activeState))
{}

std::optional<ShellWebTools::ActiveNavigation> ShellWebTools::activeNavigation() const
{
    const WebViewDestinationNavigationState *state = m_activeState();
    // Callers may use both pointers of a returned value unchecked, since either one being null
    // gives nullopt.
    if (!state || !state->navigationController || !state->zoomTarget)
        return std::nullopt;
    return ActiveNavigation{state->navigationController, state->zoomTarget};
}

void ShellWebTools::openNavigation()
{
    if (!m_navigationButton->isVisible())
        return;
    openNavigationAt(m_navigationButton);
}

void ShellWebTools::openNavigationAt(QWidget *anchor)
{
    const std::optional<ActiveNavigation> active = activeNavigation();
    if (!active)
        return;
    m_navigationPopover = openWebViewNavigationPopover(anchor, active->navigation, active->zoomTarget);
}

PdfNavigationPopoverRoute *ShellWebTools::navigationPopover() const
{
    return m_navigationPopover;
}

// The callable is taken by value so that it lives in the coroutine frame until the awaited scroll
// has finished.
QCoro::Task<> runBackwardWebStep(std::function<QCoro::Task<>()> scroll)
{
    co_await scroll();
}

QCoro::Task<> runForwardWebStep(std::function<QCoro::Task<>()> scroll)
{
    co_await scroll();
}

} // namespace quillmere
