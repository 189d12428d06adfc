/*
 * Keeps the base route and the overlays above it in order, and tells which of them a widget
 * belongs to. Overlays are watched through an event filter and their destroyed signal, so they
 * drop out when hidden or deleted without the caller doing anything. Entries are guarded pointers
 * and may read null.
 */
#include "views/route_stack.h"

#include <QEvent>

namespace quillmere {

RouteStack::RouteStack(QWidget *baseRoute, QObject *parent)
    : QObject(parent)
{
    m_routes.append(baseRoute);
}

void RouteStack::push(QWidget *overlay)
{
    if (!overlay || m_routes.contains(overlay))
        return;
    m_routes.append(overlay);
    overlay->installEventFilter(this);
    // Guarded pointers are already cleared when destroyed is emitted, so prune() finds the entry
    // by its null; the address serves only to identify it.
    connect(overlay, &QObject::destroyed, this, [this](QObject *gone) {
        prune();
        Q_EMIT routeRemoved(gone);
        Q_EMIT changed();
    });
    Q_EMIT routePushed(overlay);
    Q_EMIT changed();
}

void RouteStack::remove(QWidget *overlay)
{
    if (!overlay || overlay == m_routes.constFirst())
        return;
    if (m_routes.removeAll(overlay) > 0) {
        overlay->removeEventFilter(this);
        // Without this, an overlay deleted after its removal would be reported as removed a second
        // time.
        disconnect(overlay, nullptr, this, nullptr);
        Q_EMIT routeRemoved(overlay);
        Q_EMIT changed();
    }
}

void RouteStack::pop()
{
    // Dead entries go first, so that the last one is a live overlay; the base route is never
    // popped.
    prune();
    if (m_routes.size() > 1)
        remove(m_routes.constLast());
}

int RouteStack::depth() const
{
    int live = 0;
    for (const auto &route : m_routes)
        live += route ? 1 : 0;
    return live;
}

QWidget *RouteStack::topmost() const
{
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

QWidget *RouteStack::routeOf(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        for (const auto &route : m_routes) {
            if (route == w)
                return route;
        }
    }
    return nullptr;
}

bool RouteStack::isInTopmostRoute(const QWidget *widget) const
{
    // A widget under no route gives false here, and so counts as covered.
    QWidget *route = routeOf(widget);
    return route && route == topmost();
}

bool RouteStack::eventFilter(QObject *watched, QEvent *event)
{
    // A closed (hidden) overlay no longer covers anything.
    if (event->type() == QEvent::Hide) {
        if (auto *w = qobject_cast<QWidget *>(watched))
            remove(w);
    }
    return QObject::eventFilter(watched, event);
}

void RouteStack::prune()
{
    // Stops at 1 to keep the base route's slot even when it is null, and runs backwards so that
    // removals do not shift entries still to be checked.
    for (qsizetype i = m_routes.size() - 1; i >= 1; --i) {
        if (!m_routes.at(i))
            m_routes.removeAt(i);
    }
}

} // namespace quillmere
