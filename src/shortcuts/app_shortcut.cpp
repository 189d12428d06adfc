/*
 * Turns key presses and stored JSON into chords, and chords into labels, JSON and menu arguments.
 * Key numbers enter through logicalKeyForQtKey or keyFromJson, and both ways in answer bad input
 * with an empty optional, which the caller must test before use. The modifier flags have one
 * meaning on all platforms, because fromKeyPress undoes Qt's macOS swap before the chord leaves
 * it. Labels are looked up in specialKeyLabel first and in the key table after it.
 */
#include "shortcuts/app_shortcut.h"

#include <QStringList>

#include <cmath>

namespace quillmere {

namespace {

// keyLabel upper-cases what it takes from the key table, so the keys listed here are the ones that
// keep a symbol or mixed case: without its entry Page Up would read "PAGE UP" and space would be a
// bare blank.
std::optional<QString> specialKeyLabel(LogicalKeyId key)
{
    switch (key) {
    case LogicalKey::arrowLeft:
        return QStringLiteral("←");
    case LogicalKey::arrowRight:
        return QStringLiteral("→");
    case LogicalKey::arrowUp:
        return QStringLiteral("↑");
    case LogicalKey::arrowDown:
        return QStringLiteral("↓");
    case LogicalKey::space:
        return QStringLiteral("Space");
    case LogicalKey::escape:
        return QStringLiteral("Esc");
    case LogicalKey::enter:
        return QStringLiteral("Enter");
    case LogicalKey::tab:
        return QStringLiteral("Tab");
    case LogicalKey::backspace:
        return QStringLiteral("Backspace");
    case LogicalKey::deleteKey:
        return QStringLiteral("Delete");
    case LogicalKey::pageUp:
        return QStringLiteral("Page Up");
    case LogicalKey::pageDown:
        return QStringLiteral("Page Down");
    case LogicalKey::home:
        return QStringLiteral("Home");
    case LogicalKey::end:
        return QStringLiteral("End");
    default:
        return std::nullopt;
    }
}

// The menu system's private-use characters for function and navigation keys.
std::optional<char16_t> macFunctionKeyCharacter(LogicalKeyId key)
{
    switch (key) {
    case LogicalKey::arrowUp:
        return 0xF700;
    case LogicalKey::arrowDown:
        return 0xF701;
    case LogicalKey::arrowLeft:
        return 0xF702;
    case LogicalKey::arrowRight:
        return 0xF703;
    case LogicalKey::deleteKey:
        return 0xF728;
    case LogicalKey::home:
        return 0xF729;
    case LogicalKey::end:
        return 0xF72B;
    case LogicalKey::pageUp:
        return 0xF72C;
    case LogicalKey::pageDown:
        return 0xF72D;
    default:
        break;
    }
    // Mapping by offset works because both number ranges are consecutive: F5 is 4 past f1 and
    // gives 0xF708. F25 and above fail isFunctionKey and get nothing.
    if (isFunctionKey(key))
        return char16_t(0xF704 + (key - LogicalKey::f1));
    return std::nullopt;
}

// Stored key numbers must be whole and non-negative; 2^53 bounds what a JSON number keeps
// exactly.
std::optional<LogicalKeyId> keyFromJson(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 32.5 fails because trunc gives 32. The sign has to be tested before the conversion below,
    // since an unsigned id would turn -1 into a huge number.
    if (!std::isfinite(number) || number < 0 || number > 9007199254740992.0 || std::trunc(number) != number)
        return std::nullopt;
    return LogicalKeyId(value.toInteger());
}

} // namespace

std::optional<AppShortcut> AppShortcut::fromKeyPress(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const std::optional<LogicalKeyId> key = logicalKeyForQtKey(qtKey);
    // Pressing Shift alone also arrives with a key code of its own; it is dropped here, so a chord
    // has a key besides its modifiers.
    if (!key || isModifierKey(*key))
        return std::nullopt;
    AppShortcut chord;
    chord.key = *key;
    chord.meta = modifiers.testFlag(Qt::MetaModifier);
    chord.control = modifiers.testFlag(Qt::ControlModifier);
#if defined(Q_OS_MACOS)
    // For Command+K Qt sets ControlModifier, so control is true before this swap and meta after
    // it. It must follow both reads and run once.
    std::swap(chord.meta, chord.control);
#endif
    chord.alt = modifiers.testFlag(Qt::AltModifier);
    chord.shift = modifiers.testFlag(Qt::ShiftModifier);
    return chord;
}

QString AppShortcut::label(TargetPlatform platform) const
{
    if (isApplePlatform(platform)) {
        QString text;
        if (control)
            text += QStringLiteral("⌃");
        if (alt)
            text += QStringLiteral("⌥");
        if (shift)
            text += QStringLiteral("⇧");
        if (meta)
            text += QStringLiteral("⌘");
        return text + keyLabel(key);
    }
    // Joining at the end leaves no stray plus when there are no modifiers: "K" alone,
    // "Ctrl+Shift+K" with two.
    QStringList parts;
    if (control)
        parts << QStringLiteral("Ctrl");
    if (meta)
        parts << (platform == TargetPlatform::windows ? QStringLiteral("Win") : QStringLiteral("Super"));
    if (alt)
        parts << QStringLiteral("Alt");
    if (shift)
        parts << QStringLiteral("Shift");
    parts << keyLabel(key);
    return parts.join(QLatin1Char('+'));
}

QJsonObject AppShortcut::toJson() const
{
    QJsonObject json{{QStringLiteral("key"), qint64(key)}};
    if (meta)
        json.insert(QStringLiteral("meta"), true);
    if (control)
        json.insert(QStringLiteral("control"), true);
    if (alt)
        json.insert(QStringLiteral("alt"), true);
    if (shift)
        json.insert(QStringLiteral("shift"), true);
    return json;
}

QString AppShortcut::toJsonText() const
{
    // QJsonObject sorts its members by name and would put "alt" before "key", so the text is
    // assembled by hand. ShortcutUpdateNotice::id embeds it in stored ids: a change of order or
    // spacing would make old ids stop matching.
    QString text = QStringLiteral("{\"key\":") + QString::number(key);
    if (meta)
        text += QStringLiteral(",\"meta\":true");
    if (control)
        text += QStringLiteral(",\"control\":true");
    if (alt)
        text += QStringLiteral(",\"alt\":true");
    if (shift)
        text += QStringLiteral(",\"shift\":true");
    return text + QLatin1Char('}');
}

std::optional<AppShortcut> AppShortcut::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    // A missing "key" reads as an undefined value, which keyFromJson refuses like any other
    // non-number.
    const std::optional<LogicalKeyId> key = keyFromJson(json.value(QStringLiteral("key")));
    if (!key)
        return std::nullopt;
    // A missing flag and one of another type, such as 1 or "true", both read as false; the chord
    // itself is still accepted.
    const auto flag = [&json](const char *name) {
        const QJsonValue entry = json.value(QLatin1String(name));
        return entry.isBool() && entry.toBool();
    };
    AppShortcut chord;
    chord.key = *key;
    chord.meta = flag("meta");
    chord.control = flag("control");
    chord.alt = flag("alt");
    chord.shift = flag("shift");
    return chord;
}

QString AppShortcut::toString() const
{
    return QStringLiteral("AppShortcut(") + label(TargetPlatform::macOS) + QLatin1Char(')');
}

size_t qHash(const AppShortcut &shortcut, size_t seed) noexcept
{
    // Each flag has its own bit, so control with shift gives 2 + 8 = 10 and no other combination
    // does. Equal chords must hash alike, so hash only fields that operator== compares.
    const uint flags = (shortcut.meta ? 1u : 0u) | (shortcut.control ? 2u : 0u) | (shortcut.alt ? 4u : 0u) |
                       (shortcut.shift ? 8u : 0u);
    return qHashMulti(seed, shortcut.key, flags);
}

QString keyLabel(LogicalKeyId key)
{
    if (std::optional<QString> special = specialKeyLabel(key))
        return *special;
    if (std::optional<QString> printable = printableKeyLabel(key))
        return printable->toUpper();
    return QStringLiteral("?");
}

std::optional<QString> macKeyEquivalent(LogicalKeyId key)
{
    if (const std::optional<char16_t> character = macFunctionKeyCharacter(key))
        return QString(QChar(*character));
    // Space is answered here because the trimmed() test below would reject its label as blank.
    if (key == LogicalKey::space)
        return QStringLiteral(" ");
    const std::optional<QString> printable = printableKeyLabel(key);
    // Names such as "Enter" are longer than one character and give no equivalent. Counting in
    // UCS-4 lets a character that takes two QChars pass as one.
    if (!printable || printable->toUcs4().size() != 1 || printable->trimmed().isEmpty())
        return std::nullopt;
    // AppKit reads an upper-case equivalent as including Shift; lower case leaves Shift to the
    // modifier list.
    return printable->toLower();
}

QVariantMap macMenuShortcutArguments(const std::optional<AppShortcut> &shortcut)
{
    // Both a missing chord and a key without an equivalent leave this empty, so passing the next
    // test also proves that `shortcut` holds a value.
    const std::optional<QString> equivalent = shortcut ? macKeyEquivalent(shortcut->key) : std::nullopt;
    if (!equivalent)
        return {{QStringLiteral("keyEquivalent"), QString()}, {QStringLiteral("modifiers"), QStringList()}};
    QStringList modifiers;
    if (shortcut->meta)
        modifiers << QStringLiteral("command");
    if (shortcut->control)
        modifiers << QStringLiteral("control");
    if (shortcut->alt)
        modifiers << QStringLiteral("option");
    if (shortcut->shift)
        modifiers << QStringLiteral("shift");
    return {{QStringLiteral("keyEquivalent"), *equivalent}, {QStringLiteral("modifiers"), modifiers}};
}

} // namespace quillmere
