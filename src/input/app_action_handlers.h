#pragma once

#include "shortcuts/app_action.h"
#include "input/app_action_dispatcher.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillmere {

using AppActionCallback = std::function<void()>;
using AppActionHandlerMap = QHash<AppAction, AppActionCallback>;

// The actions a view can perform. Attach one to the view (it becomes the view's child and
// lives as long as it); it registers with the nearest AppActionDispatcher above the view,
// now if the view is already in the tree, else when the view is reparented or first shown.
// Groups registered later are asked first, so a dialog's handlers win over the page's.
class AppActionHandlers : public QObject
{
    Q_OBJECT

public:
    AppActionHandlers(QWidget *view, AppActionHandlerMap handlers);
    ~AppActionHandlers() override;

    QWidget *view() const { return m_view; }
    AppActionDispatcher *dispatcher() const { return m_dispatcher; }

    // Read when a chord arrives, so the latest callbacks always run.
    void setHandlers(AppActionHandlerMap handlers) { m_handlers = std::move(handlers); }
    void setHandler(AppAction action, AppActionCallback callback);
    const AppActionHandlerMap &handlers() const { return m_handlers; }

    // A disabled group offers nothing.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Keep offering callbacks while the view is hidden (an inactive page of a stack).
    bool isActiveWhenHidden() const { return m_activeWhenHidden; }
    void setActiveWhenHidden(bool active) { m_activeWhenHidden = active; }

    // The callback for `action`, or none: the group must be enabled, its view alive, not
    // under a route that another covers, and visible unless active when hidden.
    AppActionCallback callbackFor(AppAction action) const;

    // Finds the nearest dispatcher again and moves the registration there if it changed.
    void updateRegistration();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_view;
    AppActionHandlerMap m_handlers;
    QPointer<AppActionDispatcher> m_dispatcher;
    bool m_enabled = true;
    bool m_activeWhenHidden = false;
};

} // namespace quillmere
