#pragma once

#include "views/scope.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quillmere {

// The main window's stack of routes: the base route (the window's content) and the modal
// overlays above it (dialogs, popovers, menus). Action handlers ask whether their widget
// belongs to the topmost route before they run.
class RouteStack : public QObject
{
    Q_OBJECT

public:
    explicit RouteStack(QWidget *baseRoute, QObject *parent = nullptr);

    // Pushes an overlay. It leaves the stack when it is closed or destroyed, or on pop().
    void push(QWidget *overlay);
    void remove(QWidget *overlay);
    void pop();

    int depth() const;
    QWidget *topmost() const;
    // The route `widget` belongs to (its nearest ancestor that is a route), or null.
    QWidget *routeOf(const QWidget *widget) const;
    bool isInTopmostRoute(const QWidget *widget) const;
    // True when a route covers the one `widget` belongs to.
    bool isCovered(const QWidget *widget) const { return !isInTopmostRoute(widget); }

Q_SIGNALS:
    void changed();
    // An overlay came on top, and an overlay left the stack (closed, removed or destroyed;
    // in the last case only its address is left).
    void routePushed(QWidget *overlay);
    void routeRemoved(QObject *overlay);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_routes;
    void prune();
};

inline constexpr Scope<RouteStack> RouteStackScope{"RouteStackScope"};

} // namespace quillmere
