#pragma once

#include "shortcuts/app_shortcut.h"

#include <optional>

class QKeyEvent;

namespace quillmere {

// The chord a key press makes: only a first key-down (not a repeat, not a release) of a
// non-modifier key gives one. Used where a chord is recorded.
std::optional<AppShortcut> shortcutFromKeyEvent(const QKeyEvent &event);

// The chord of a key-down or key-repeat, for dispatch; nothing for releases and modifier keys.
std::optional<AppShortcut> chordOfKeyPress(const QKeyEvent &event);

} // namespace quillmere
