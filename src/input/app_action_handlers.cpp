/*
 * Offers a view's action callbacks to the nearest dispatcher and keeps that registration current
 * as the view moves in the widget tree. The dispatcher asks callbackFor() when a chord arrives,
 * and an empty callback makes it go on to an older group. An event filter on the view repeats the
 * dispatcher lookup after a parent change or a show.
 */
#include "input/app_action_handlers.h"

#include "input/app_action_dispatcher.h"
#include "views/route_stack.h"

#include <QEvent>

namespace quillmere {

AppActionHandlers::AppActionHandlers(QWidget *view, AppActionHandlerMap handlers)
    : QObject(view)
    , m_view(view)
    , m_handlers(std::move(handlers))
{
    view->installEventFilter(this);
    updateRegistration();
}

AppActionHandlers::~AppActionHandlers()
{
    if (m_dispatcher)
        m_dispatcher->unregisterGroup(this);
}

void AppActionHandlers::setHandler(AppAction action, AppActionCallback callback)
{
    // An empty callback removes the entry, so the action counts as not offered.
    if (callback)
        m_handlers.insert(action, std::move(callback));
    else
        m_handlers.remove(action);
}

AppActionCallback AppActionHandlers::callbackFor(AppAction action) const
{
    if (!m_enabled || !m_view)
        return {};
    // Under an open dialog or popover the page's handlers offer nothing.
    if (const RouteStack *routes = RouteStackScope.maybeOf(m_view)) {
        const QWidget *route = routes->routeOf(m_view);
        if (route && route != routes->topmost())
            return {};
    }
    if (!m_activeWhenHidden && !m_view->isVisible())
        return {};
    return m_handlers.value(action);
}

void AppActionHandlers::updateRegistration()
{
    AppActionDispatcher *nearest = m_view ? AppActionDispatcherScope.maybeOf(m_view) : nullptr;
    // Returning early keeps the group's place in the dispatcher's list; registering again on each
    // show would move it ahead of newer groups.
    if (nearest == m_dispatcher)
        return;
    if (m_dispatcher)
        m_dispatcher->unregisterGroup(this);
    m_dispatcher = nearest;
    if (nearest)
        nearest->registerGroup(this);
}

bool AppActionHandlers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        updateRegistration();
    return QObject::eventFilter(watched, event);
}

} // namespace quillmere
