/*
 * Turns key press events into chords: the recording variant drops auto-repeats, then shares the
 * dispatch variant's path, which accepts first presses and repeats alike.
 */
#include "input/key_event_shortcut.h"

#include <QKeyEvent>

namespace quillmere {

std::optional<AppShortcut> shortcutFromKeyEvent(const QKeyEvent &event)
{
    if (event.isAutoRepeat())
        return std::nullopt;
    return chordOfKeyPress(event);
}

std::optional<AppShortcut> chordOfKeyPress(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return std::nullopt;
    return AppShortcut::fromKeyPress(event.key(), event.modifiers());
}

} // namespace quillmere
