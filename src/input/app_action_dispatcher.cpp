#include "input/app_action_dispatcher.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "foundation/async.h"
#include "input/app_action_handlers.h"
#include "input/key_event_shortcut.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>

namespace quillmere {

namespace {

bool isTextEditingKey(LogicalKeyId key)
{
    switch (key) {
    case LogicalKey::arrowLeft:
    case LogicalKey::arrowRight:
    case LogicalKey::arrowUp:
    case LogicalKey::arrowDown:
    case LogicalKey::home:
    case LogicalKey::end:
    case LogicalKey::pageUp:
    case LogicalKey::pageDown:
    case LogicalKey::backspace:
    case LogicalKey::deleteKey:
        return true;
    default:
        return false;
    }
}

bool isClipboardKey(LogicalKeyId key)
{
    switch (key) {
    case LogicalKey::character('a'):
    case LogicalKey::character('c'):
    case LogicalKey::character('v'):
    case LogicalKey::character('x'):
    case LogicalKey::character('y'):
    case LogicalKey::character('z'):
        return true;
    default:
        return false;
    }
}

// Set while the dispatcher asks the focused object about a key, so that its own question is
// not taken for a key press of the user.
bool probing = false;

// Runs a callback inside a task, so a failure is reported like any detached task's instead
// of unwinding through the event filter.
QCoro::Task<> runCallback(AppActionCallback callback)
{
    callback();
    co_return;
}

} // namespace

AppActionDispatcher::AppActionDispatcher(KeyboardShortcutsController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    qApp->installEventFilter(this);
}

AppActionDispatcher::~AppActionDispatcher()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool AppActionDispatcher::isReservedForText(const AppShortcut &chord)
{
    if (isTextEditingKey(chord.key))
        return true;
    if (!chord.control && !chord.alt && !chord.meta)
        return true;
    if (chord.control && chord.alt)
        return true;
    return chord.control && isClipboardKey(chord.key);
}

bool AppActionDispatcher::focusIsInEditableText()
{
    // Qt's own answer: every text element (native fields, an editable element of a web page)
    // enables the input method while it has the focus; read-only fields say so besides.
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImReadOnly);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool() && !query.value(Qt::ImReadOnly).toBool();
}

bool AppActionDispatcher::focusClaimsKey(const QKeyEvent &event)
{
    // A focused editor that wants a key for itself accepts the shortcut override Qt sends
    // before any shortcut runs (Qt WebEngine does so for the keys of an editable element).
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QKeyEvent override(QEvent::ShortcutOverride, event.key(), event.modifiers(), event.nativeScanCode(),
                       event.nativeVirtualKey(), event.nativeModifiers(), event.text(), event.isAutoRepeat(),
                       event.count());
    override.ignore();
    probing = true;
    QCoreApplication::sendEvent(focus, &override);
    probing = false;
    return override.isAccepted();
}

bool AppActionDispatcher::dispatchKeyPress(const QKeyEvent &event)
{
    const std::optional<AppShortcut> chord = chordOfKeyPress(event);
    if (!chord)
        return false;
    const QList<AppAction> actions = m_controller.actionsDispatchedBy(*chord);
    if (actions.isEmpty())
        return false;
    if (focusIsInEditableText() && isReservedForText(*chord))
        return false;
    if (focusClaimsKey(event))
        return false;
    for (AppAction action : actions) {
        // The walk ends before the callback runs: a callback may open a dialog and so
        // change the list of groups.
        AppActionCallback callback;
        for (auto it = m_groups.crbegin(); it != m_groups.crend() && !callback; ++it) {
            if (*it)
                callback = (*it)->callbackFor(action);
        }
        if (!callback)
            continue;
        if (!event.isAutoRepeat() || isRepeatable(action))
            startDetached(runCallback(std::move(callback)),
                          QStringLiteral("while running ") + toString(action));
        return true; // a held chord of an action that does not repeat is swallowed
    }
    return false;
}

QList<AppActionHandlers *> AppActionDispatcher::groups() const
{
    QList<AppActionHandlers *> live;
    for (const auto &group : m_groups) {
        if (group)
            live.append(group);
    }
    return live;
}

void AppActionDispatcher::registerGroup(AppActionHandlers *group)
{
    m_groups.removeAll(nullptr);
    if (!m_groups.contains(group))
        m_groups.append(group);
}

void AppActionDispatcher::unregisterGroup(AppActionHandlers *group)
{
    m_groups.removeAll(group);
    m_groups.removeAll(nullptr);
}

bool AppActionDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Key events reach the focus widget through its window first; acting on the widget
    // delivery only keeps one decision per press. A press the focused widget ignores travels
    // on to its parents and comes by again, with the same answer.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !probing) {
        if (dispatchKeyPress(*static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillmere
