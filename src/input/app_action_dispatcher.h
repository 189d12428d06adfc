#pragma once

#include "shortcuts/app_action.h"
#include "views/scope.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;

namespace quillmere {

class AppActionHandlers;
class KeyboardShortcutsController;

// Turns key presses into actions. It watches every key press of the application before the
// focused widget sees it, asks the controller which actions the chord runs and runs the
// callback of the newest handler group that offers one. Chords nobody handles, and chords a
// focused text field needs, go on to the focused widget.
class AppActionDispatcher : public QObject
{
    Q_OBJECT

public:
    explicit AppActionDispatcher(KeyboardShortcutsController &controller, QObject *parent = nullptr);
    ~AppActionDispatcher() override;

    KeyboardShortcutsController &controller() const { return m_controller; }

    // True when the chord belongs to a focused text field: editing keys, plain typing (with
    // or without Shift), AltGr characters (Control+Alt) and Control with a clipboard key.
    static bool isReservedForText(const AppShortcut &chord);
    // Whether the focused object edits text (Qt's input-method answer), so the chords
    // reserved for text reach it.
    static bool focusIsInEditableText();
    // Whether the focused object claims this key press through Qt's shortcut override.
    static bool focusClaimsKey(const QKeyEvent &event);

    // Handles a key-down or key-repeat; true when it ran (or swallowed) an action.
    bool dispatchKeyPress(const QKeyEvent &event);

    // Oldest first; maintained by the groups themselves.
    QList<AppActionHandlers *> groups() const;
    void registerGroup(AppActionHandlers *group);
    void unregisterGroup(AppActionHandlers *group);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardShortcutsController &m_controller;
    QList<QPointer<AppActionHandlers>> m_groups;
};

inline constexpr Scope<AppActionDispatcher> AppActionDispatcherScope{"AppActionDispatcherScope"};

} // namespace quillmere
