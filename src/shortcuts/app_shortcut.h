#pragma once

#include "foundation/target_platform.h"
#include "shortcuts/logical_key.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quillmere {

// One key chord: a non-modifier key and the state of the four modifier keys.
struct AppShortcut
{
    LogicalKeyId key = 0;
    bool meta = false; // Command on macOS, Windows key on Windows, Super on Linux
    bool control = false;
    bool alt = false; // Option on macOS
    bool shift = false;

    bool operator==(const AppShortcut &) const = default;

    // The chord of a key press given as a Qt key code and modifiers: nothing for a modifier
    // key or a key outside the key table. Qt's Control means Command on macOS, so there the
    // two are swapped back.
    static std::optional<AppShortcut> fromKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);

    // "Ctrl+Alt+Shift+Page Down" (Super or Win for meta), or "⌃⌥⇧⌘K" on Apple platforms.
    QString label(TargetPlatform platform = currentTargetPlatform()) const;

    // {"key": 32, "control": true}: a flag appears only when it is set.
    QJsonObject toJson() const;
    // The same as compact JSON text with the members in that fixed order.
    QString toJsonText() const;
    // Nothing unless `value` is an object whose "key" is a non-negative integer; a flag is
    // set only by exactly true. Unknown key numbers are kept so they survive a save.
    static std::optional<AppShortcut> fromJson(const QJsonValue &value);

    // "AppShortcut(⌃⇧K)", for diagnostics.
    QString toString() const;
};

size_t qHash(const AppShortcut &shortcut, size_t seed = 0) noexcept;

// The label of a key inside a chord: "←", "Space", "Esc"..., else its printable label in
// upper case, else "?".
QString keyLabel(LogicalKeyId key);

// The character the macOS menu bar uses for a key, or nothing.
std::optional<QString> macKeyEquivalent(LogicalKeyId key);

// {"keyEquivalent": text, "modifiers": ["command", "control", "option", "shift"]}; a missing
// chord or a key without equivalent gives {"keyEquivalent": "", "modifiers": []}.
QVariantMap macMenuShortcutArguments(const std::optional<AppShortcut> &shortcut);

} // namespace quillmere
