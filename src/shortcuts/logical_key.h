#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

namespace quillmere {

// A key as chords and the stored shortcut overrides name it. Printable keys are the
// lower-case Unicode code point of their character (space 32, "a" 97); named keys live in
// the 0x100000000 plane. The numbers are stored in users' preferences: never change one.
using LogicalKeyId = quint64;

namespace LogicalKey {

inline constexpr LogicalKeyId namedPlane = 0x100000000ULL;

constexpr LogicalKeyId character(char32_t lowerCaseCodePoint)
{
    return lowerCaseCodePoint;
}

inline constexpr LogicalKeyId space = 0x20;

inline constexpr LogicalKeyId backspace = 0x100000008ULL;
inline constexpr LogicalKeyId tab = 0x100000009ULL;
inline constexpr LogicalKeyId enter = 0x10000000dULL;
inline constexpr LogicalKeyId escape = 0x10000001bULL;
inline constexpr LogicalKeyId deleteKey = 0x10000007fULL;

inline constexpr LogicalKeyId shift = 0x100000101ULL;
inline constexpr LogicalKeyId control = 0x100000102ULL;
inline constexpr LogicalKeyId altGraph = 0x100000103ULL;
inline constexpr LogicalKeyId capsLock = 0x100000104ULL;
inline constexpr LogicalKeyId alt = 0x100000105ULL;
inline constexpr LogicalKeyId meta = 0x100000106ULL;
inline constexpr LogicalKeyId hyper = 0x100000107ULL;
inline constexpr LogicalKeyId fn = 0x100000108ULL;
inline constexpr LogicalKeyId numLock = 0x10000010aULL;
inline constexpr LogicalKeyId scrollLock = 0x10000010cULL;

inline constexpr LogicalKeyId arrowDown = 0x100000301ULL;
inline constexpr LogicalKeyId arrowLeft = 0x100000302ULL;
inline constexpr LogicalKeyId arrowRight = 0x100000303ULL;
inline constexpr LogicalKeyId arrowUp = 0x100000304ULL;
inline constexpr LogicalKeyId end = 0x100000305ULL;
inline constexpr LogicalKeyId home = 0x100000306ULL;
inline constexpr LogicalKeyId pageDown = 0x100000307ULL;
inline constexpr LogicalKeyId pageUp = 0x100000308ULL;

inline constexpr LogicalKeyId insert = 0x100000407ULL;

// F1 to F35 are consecutive from 0x100000801.
inline constexpr LogicalKeyId f1 = 0x100000801ULL;
inline constexpr LogicalKeyId f24 = 0x100000818ULL;
constexpr LogicalKeyId functionKey(int number)
{
    return f1 + LogicalKeyId(number - 1);
}

inline constexpr LogicalKeyId numpadEnter = 0x100000d0dULL;

} // namespace LogicalKey

// One row of the fixed table of named keys: the Qt key code, its logical key and the key's
// name (its printable label).
struct NamedLogicalKey
{
    int qtKey;
    LogicalKeyId id;
    const char *name;
};

// Every named key the input layer knows, in a fixed order. Several Qt keys may share one
// logical key (Backtab is Tab; Super and Meta are Meta).
std::span<const NamedLogicalKey> namedLogicalKeys();

// The logical key of a Qt key code (Qt::Key), or nothing for keys outside the table.
std::optional<LogicalKeyId> logicalKeyForQtKey(int qtKey);

// Shift, Control, Alt, Meta and the lock keys: never the key of a chord.
bool isModifierKey(LogicalKeyId key);

bool isFunctionKey(LogicalKeyId key); // F1 to F24

// The key's own label: the character it produces (as typed, not upper-cased) or its name
// ("F5", "Escape"); nothing for a number no key has.
std::optional<QString> printableKeyLabel(LogicalKeyId key);

} // namespace quillmere
