#pragma once

#include "shortcuts/app_action.h"

#include <QString>

namespace quillmere {

// A chord a new release took from one of the user's actions.
struct ShortcutUpdateNotice
{
    AppShortcut chord;
    AppAction owner;  // holds the chord now
    AppAction action; // lost it
    // true: the user's own chord of `action` is now locked by `owner`; false: a built-in chord
    // of `action` is held by the user's chord of `owner`.
    bool locked = false;

    // "general.home|general.settings|{"key":32,"control":true}": what the shown-notices list
    // stores.
    QString id() const
    {
        return actionId(action) + QLatin1Char('|') + actionId(owner) + QLatin1Char('|') + chord.toJsonText();
    }

    bool operator==(const ShortcutUpdateNotice &) const = default;
};

} // namespace quillmere
