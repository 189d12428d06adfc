/*
 * Checks that keyboard chords keep the same meaning as they pass between Qt key codes, stored
 * JSON, on-screen labels and macOS menu arguments. Most checks are table-driven: a function ending
 * in _data fills rows, and the function of the same name without the suffix runs once per row. A
 * hand-written list of key numbers is the reference for the production key table and is compared
 * with it in both directions, so neither can change alone. Expected chords are built by one small
 * helper, and stored JSON text goes through another before it reaches the code under test.
 */
#include "shortcuts/app_shortcut.h"
#include "shortcuts/logical_key.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace quillmere;

namespace {

// The flags are positional in the order meta, control, alt, shift, the same order the braces pass
// on. They are plain bools, so a swapped pair still compiles and silently tests another chord. For
// example, chord('a', false, true) is Control with A, and the character 'a' becomes key number 97.
AppShortcut chord(LogicalKeyId key, bool meta = false, bool control = false, bool alt = false,
                  bool shift = false)
{
    return AppShortcut{key, meta, control, alt, shift};
}

// Turns text into the value that fromJson receives: "97" is parsed as "[97]" and gives the number
// 97, while "[97]" becomes "[[97]]" and gives an array. Malformed text would give an empty array,
// and at(0) on that is an undefined value, not a crash.
QJsonValue parse(const QByteArray &json)
{
    // Wrapping lets scalars through the document parser too.
    return QJsonDocument::fromJson("[" + json + "]").array().at(0);
}

// The key numbers are stored in users' preferences. This copy pins every one of them: a
// change to the table breaks the chords users have saved.
struct PinnedKey
{
    // Row label in the test output. It is separate from name because several Qt keys share a name:
    // Tab and Backtab are both called "Tab", yet a failure must show which one broke.
    const char *tag;
    int qtKey;
    // The ids listed for named keys have bit 32 set, as in 0x100000009 for Tab. Printable keys use
    // their Unicode code point, which stays below 0x110000, so the two groups cannot collide.
    quint64 id;
    const char *name;
};

// Several Qt keys may map to one id: Key_Meta, Key_Super_L and Key_Super_R share 0x100000106. Only
// the Qt key therefore identifies a row, not the id. Return and the numpad Enter, by contrast,
// have ids of their own and must stay distinct.
const QList<PinnedKey> &pinnedNamedKeys()
{
    // Static, so each call returns the same list. The search in keyTableHoldsOnlyPinnedKeys takes
    // begin() and end() from separate calls, which is valid only if both belong to one container.
    static const QList<PinnedKey> keys{
        {"Backspace", Qt::Key_Backspace, 0x100000008ULL, "Backspace"},
        {"Tab", Qt::Key_Tab, 0x100000009ULL, "Tab"},
        {"Backtab", Qt::Key_Backtab, 0x100000009ULL, "Tab"},
        {"Return", Qt::Key_Return, 0x10000000dULL, "Enter"},
        {"Escape", Qt::Key_Escape, 0x10000001bULL, "Escape"},
        {"Delete", Qt::Key_Delete, 0x10000007fULL, "Delete"},
        {"Shift", Qt::Key_Shift, 0x100000101ULL, "Shift"},
        {"Control", Qt::Key_Control, 0x100000102ULL, "Control"},
        {"AltGr", Qt::Key_AltGr, 0x100000103ULL, "Alt Graph"},
        {"CapsLock", Qt::Key_CapsLock, 0x100000104ULL, "Caps Lock"},
        {"Alt", Qt::Key_Alt, 0x100000105ULL, "Alt"},
        {"Meta", Qt::Key_Meta, 0x100000106ULL, "Meta"},
        {"Super_L", Qt::Key_Super_L, 0x100000106ULL, "Meta"},
        {"Super_R", Qt::Key_Super_R, 0x100000106ULL, "Meta"},
        {"Hyper_L", Qt::Key_Hyper_L, 0x100000107ULL, "Hyper"},
        {"Hyper_R", Qt::Key_Hyper_R, 0x100000107ULL, "Hyper"},
        {"NumLock", Qt::Key_NumLock, 0x10000010aULL, "Num Lock"},
        {"ScrollLock", Qt::Key_ScrollLock, 0x10000010cULL, "Scroll Lock"},
        {"Down", Qt::Key_Down, 0x100000301ULL, "Arrow Down"},
        {"Left", Qt::Key_Left, 0x100000302ULL, "Arrow Left"},
        {"Right", Qt::Key_Right, 0x100000303ULL, "Arrow Right"},
        {"Up", Qt::Key_Up, 0x100000304ULL, "Arrow Up"},
        {"End", Qt::Key_End, 0x100000305ULL, "End"},
        {"Home", Qt::Key_Home, 0x100000306ULL, "Home"},
        {"PageDown", Qt::Key_PageDown, 0x100000307ULL, "Page Down"},
        {"PageUp", Qt::Key_PageUp, 0x100000308ULL, "Page Up"},
        {"Clear", Qt::Key_Clear, 0x100000401ULL, "Clear"},
        {"Copy", Qt::Key_Copy, 0x100000402ULL, "Copy"},
        {"Cut", Qt::Key_Cut, 0x100000404ULL, "Cut"},
        {"Insert", Qt::Key_Insert, 0x100000407ULL, "Insert"},
        {"Paste", Qt::Key_Paste, 0x100000408ULL, "Paste"},
        {"Redo", Qt::Key_Redo, 0x100000409ULL, "Redo"},
        {"Undo", Qt::Key_Undo, 0x10000040aULL, "Undo"},
        {"Cancel", Qt::Key_Cancel, 0x100000504ULL, "Cancel"},
        {"Menu", Qt::Key_Menu, 0x100000505ULL, "Context Menu"},
        {"Execute", Qt::Key_Execute, 0x100000506ULL, "Execute"},
        {"Find", Qt::Key_Find, 0x100000507ULL, "Find"},
        {"Help", Qt::Key_Help, 0x100000508ULL, "Help"},
        {"Pause", Qt::Key_Pause, 0x100000509ULL, "Pause"},
        {"Play", Qt::Key_Play, 0x10000050aULL, "Play"},
        {"Select", Qt::Key_Select, 0x10000050cULL, "Select"},
        {"ZoomIn", Qt::Key_ZoomIn, 0x10000050dULL, "Zoom In"},
        {"ZoomOut", Qt::Key_ZoomOut, 0x10000050eULL, "Zoom Out"},
        {"MonBrightnessDown", Qt::Key_MonBrightnessDown, 0x100000601ULL, "Brightness Down"},
        {"MonBrightnessUp", Qt::Key_MonBrightnessUp, 0x100000602ULL, "Brightness Up"},
        {"Camera", Qt::Key_Camera, 0x100000603ULL, "Camera"},
        {"Eject", Qt::Key_Eject, 0x100000604ULL, "Eject"},
        {"LogOff", Qt::Key_LogOff, 0x100000605ULL, "Log Off"},
        {"PowerDown", Qt::Key_PowerDown, 0x100000606ULL, "Power"},
        {"PowerOff", Qt::Key_PowerOff, 0x100000607ULL, "Power Off"},
        {"Print", Qt::Key_Print, 0x100000608ULL, "Print Screen"},
        {"Hibernate", Qt::Key_Hibernate, 0x100000609ULL, "Hibernate"},
        {"Standby", Qt::Key_Standby, 0x10000060aULL, "Standby"},
        {"WakeUp", Qt::Key_WakeUp, 0x10000060bULL, "Wake Up"},
        {"Sleep", Qt::Key_Sleep, 0x10000060cULL, "Sleep"},
        {"F1", Qt::Key_F1, 0x100000801ULL, "F1"},
        {"F2", Qt::Key_F2, 0x100000802ULL, "F2"},
        {"F3", Qt::Key_F3, 0x100000803ULL, "F3"},
        {"F4", Qt::Key_F4, 0x100000804ULL, "F4"},
        {"F5", Qt::Key_F5, 0x100000805ULL, "F5"},
        {"F6", Qt::Key_F6, 0x100000806ULL, "F6"},
        {"F7", Qt::Key_F7, 0x100000807ULL, "F7"},
        {"F8", Qt::Key_F8, 0x100000808ULL, "F8"},
        {"F9", Qt::Key_F9, 0x100000809ULL, "F9"},
        {"F10", Qt::Key_F10, 0x10000080aULL, "F10"},
        {"F11", Qt::Key_F11, 0x10000080bULL, "F11"},
        {"F12", Qt::Key_F12, 0x10000080cULL, "F12"},
        {"F13", Qt::Key_F13, 0x10000080dULL, "F13"},
        {"F14", Qt::Key_F14, 0x10000080eULL, "F14"},
        {"F15", Qt::Key_F15, 0x10000080fULL, "F15"},
        {"F16", Qt::Key_F16, 0x100000810ULL, "F16"},
        {"F17", Qt::Key_F17, 0x100000811ULL, "F17"},
        {"F18", Qt::Key_F18, 0x100000812ULL, "F18"},
        {"F19", Qt::Key_F19, 0x100000813ULL, "F19"},
        {"F20", Qt::Key_F20, 0x100000814ULL, "F20"},
        {"F21", Qt::Key_F21, 0x100000815ULL, "F21"},
        {"F22", Qt::Key_F22, 0x100000816ULL, "F22"},
        {"F23", Qt::Key_F23, 0x100000817ULL, "F23"},
        {"F24", Qt::Key_F24, 0x100000818ULL, "F24"},
        {"F25", Qt::Key_F25, 0x100000819ULL, "F25"},
        {"F26", Qt::Key_F26, 0x10000081aULL, "F26"},
        {"F27", Qt::Key_F27, 0x10000081bULL, "F27"},
        {"F28", Qt::Key_F28, 0x10000081cULL, "F28"},
        {"F29", Qt::Key_F29, 0x10000081dULL, "F29"},
        {"F30", Qt::Key_F30, 0x10000081eULL, "F30"},
        {"F31", Qt::Key_F31, 0x10000081fULL, "F31"},
        {"F32", Qt::Key_F32, 0x100000820ULL, "F32"},
        {"F33", Qt::Key_F33, 0x100000821ULL, "F33"},
        {"F34", Qt::Key_F34, 0x100000822ULL, "F34"},
        {"F35", Qt::Key_F35, 0x100000823ULL, "F35"},
        {"MediaPlay", Qt::Key_MediaPlay, 0x100000a01ULL, "Media Play"},
        {"MediaPause", Qt::Key_MediaPause, 0x100000a02ULL, "Media Pause"},
        {"MediaTogglePlayPause", Qt::Key_MediaTogglePlayPause, 0x100000a03ULL, "Media Play Pause"},
        {"MediaStop", Qt::Key_MediaStop, 0x100000a04ULL, "Media Stop"},
        {"MediaNext", Qt::Key_MediaNext, 0x100000a05ULL, "Media Next"},
        {"MediaPrevious", Qt::Key_MediaPrevious, 0x100000a06ULL, "Media Previous"},
        {"MediaRecord", Qt::Key_MediaRecord, 0x100000a07ULL, "Media Record"},
        {"VolumeDown", Qt::Key_VolumeDown, 0x100000a08ULL, "Volume Down"},
        {"VolumeUp", Qt::Key_VolumeUp, 0x100000a09ULL, "Volume Up"},
        {"VolumeMute", Qt::Key_VolumeMute, 0x100000a0aULL, "Volume Mute"},
        {"Back", Qt::Key_Back, 0x100000c01ULL, "Browser Back"},
        {"Forward", Qt::Key_Forward, 0x100000c02ULL, "Browser Forward"},
        {"Refresh", Qt::Key_Refresh, 0x100000c03ULL, "Browser Refresh"},
        {"Stop", Qt::Key_Stop, 0x100000c04ULL, "Browser Stop"},
        {"Search", Qt::Key_Search, 0x100000c05ULL, "Browser Search"},
        {"Favorites", Qt::Key_Favorites, 0x100000c06ULL, "Browser Favorites"},
        {"HomePage", Qt::Key_HomePage, 0x100000c07ULL, "Browser Home"},
        {"Enter (numpad)", Qt::Key_Enter, 0x100000d0dULL, "Numpad Enter"},
    };
    return keys;
}

} // namespace

// Qt Test finds the tests through the meta-object, so they must be private slots. Column names and
// types set in a _data slot must match the QFETCH lines of its partner, because that link is
// looked up by name at run time and the compiler does not check it.
class TestAppShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<AppShortcut>("shortcut");
        QTest::addColumn<TargetPlatform>("platform");
        // String literals streamed into a QString column are read as UTF-8, so the symbols in the
        // rows below rely on this source being saved as UTF-8.
        QTest::addColumn<QString>("label");

        const auto linux = TargetPlatform::linuxDesktop;
        const auto windows = TargetPlatform::windows;
        const auto mac = TargetPlatform::macOS;
        // One chord, two styles: Windows joins words with "+", while macOS puts modifier symbols
        // straight before the key with no separator. The key itself is still spelled "Delete" in
        // both.
        const AppShortcut ctrlAltDelete = chord(LogicalKey::deleteKey, false, true, true);
        QTest::newRow("ctrl alt delete, windows") << ctrlAltDelete << windows << "Ctrl+Alt+Delete";
        QTest::newRow("ctrl alt delete, macOS") << ctrlAltDelete << mac << "⌃⌥Delete";
        // Control is printed first although meta comes first in the chord. The meta flag reads
        // "Super" on Linux and "Win" on Windows; the order of the parts is the same on both.
        QTest::newRow("all four, linux") << chord(LogicalKey::pageDown, true, true, true, true) << linux
                                         << "Ctrl+Super+Alt+Shift+Page Down";
        QTest::newRow("all four, windows") << chord(LogicalKey::pageDown, true, true, true, true) << windows
                                           << "Ctrl+Win+Alt+Shift+Page Down";
        // The symbols run control, option, shift, command, so meta comes last here, unlike in the
        // word labels above.
        QTest::newRow("all four, macOS") << chord('k', true, true, true, true) << mac << "⌃⌥⇧⌘K";
        QTest::newRow("iOS uses symbols")
            << chord('k', false, true, false, true) << TargetPlatform::iOS << "⌃⇧K";
        QTest::newRow("F5 alone") << chord(LogicalKey::functionKey(5)) << linux << "F5";
        // Labels may differ from the pinned key names: the name is "Escape" but the label is
        // "Esc", and "Arrow Left" is shown as "←".
        QTest::newRow("escape") << chord(LogicalKey::escape) << linux << "Esc";
        QTest::newRow("space") << chord(LogicalKey::space, false, true) << linux << "Ctrl+Space";
        QTest::newRow("arrow") << chord(LogicalKey::arrowLeft, false, true) << linux << "Ctrl+←";
        QTest::newRow("comma") << chord(',', false, true) << linux << "Ctrl+,";
        QTest::newRow("letter upper-cased") << chord('q', false, true) << linux << "Ctrl+Q";
        // 0xe9 is é, so upper-casing has to work beyond ASCII.
        QTest::newRow("accented letter") << chord(0xe9, false, false, true) << linux << "Alt+É";
        // The pinned name "Insert" is shown in capitals, whereas "Page Down" and "Delete" above
        // keep their mixed case. A change to the casing rule has to satisfy both kinds of row.
        QTest::newRow("named key upper-cased")
            << chord(LogicalKey::insert, false, true) << linux << "Ctrl+INSERT";
        // This id is not in the pinned table. The label still shows the modifiers and puts "?" in
        // place of the key.
        QTest::newRow("unknown key") << chord(0x1000fffffULL, false, true) << linux << "Ctrl+?";
    }

    void labels()
    {
        QFETCH(AppShortcut, shortcut);
        QFETCH(TargetPlatform, platform);
        QFETCH(QString, label);
        QCOMPARE(shortcut.label(platform), label);
    }

    void diagnosticsUseTheMacLabel()
    {
        // toString takes no platform and gives the symbol form wherever the test runs; the text in
        // brackets equals the iOS label of the same chord.
        QCOMPARE(chord('k', false, true, false, true).toString(), QStringLiteral("AppShortcut(⌃⇧K)"));
    }

    void equalityAndHash()
    {
        // Four entries go in and two are identical, so three remain. This needs equal chords to
        // hash alike, and the entry that differs only in shift to compare as different.
        QSet<AppShortcut> set{chord('a', false, true), chord('a', false, true),
                              chord('a', false, true, false, true), chord('b', false, true)};
        QCOMPARE(set.size(), 3);
        QVERIFY(chord('a', true) != chord('a', false, true));
    }

    void toJson()
    {
        const AppShortcut controlSpace = chord(LogicalKey::space, false, true);
        // Flags that are false are left out of the object, not written as false. The extra
        // parentheses keep the commas inside the braces from being read as separate macro
        // arguments.
        QCOMPARE(controlSpace.toJson(), (QJsonObject{{"key", 32}, {"control", true}}));
        // Comparing text also fixes the member order: key first, then the flags. QJsonObject sorts
        // its members by name, which would put "control" before "key", so the object comparison
        // above cannot check this.
        QCOMPARE(controlSpace.toJsonText(), QStringLiteral("{\"key\":32,\"control\":true}"));
        // F24 has id 0x100000818, which is 4294967296 + 2072 = 4294969368. That does not fit in 32
        // bits, so the number must stay 64 bits wide on the way out and back.
        const AppShortcut all = chord(LogicalKey::f24, true, true, true, true);
        QCOMPARE(all.toJsonText(),
                 QStringLiteral(
                     "{\"key\":4294969368,\"meta\":true,\"control\":true,\"alt\":true,\"shift\":true}"));
        QCOMPARE(AppShortcut::fromJson(all.toJson()), all);
        QCOMPARE(AppShortcut::fromJson(parse(all.toJsonText().toUtf8())), all);
    }

    // Values as they may sit in the preference store, written by us or damaged by hand.
    void fromStoredJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<AppShortcut>>("expected");

        // An empty optional of the exact column type. Streaming std::nullopt would pass a
        // different type from the one declared for the column.
        const std::optional<AppShortcut> nothing;
        QTest::newRow("plain key") << QByteArray("{\"key\":97}") << std::optional(chord('a'));
        QTest::newRow("all flags")
            << QByteArray("{\"key\":97,\"meta\":true,\"control\":true,\"alt\":true,\"shift\":true}")
            << std::optional(chord('a', true, true, true, true));
        // An explicit false reads the same as an absent flag, so both spellings load as equal
        // chords.
        QTest::newRow("false flags") << QByteArray("{\"key\":97,\"control\":false,\"shift\":false}")
                                     << std::optional(chord('a'));
        // A flag counts only when it is a JSON boolean. Text or a number in its place reads as
        // false, and the rest of the chord is kept instead of being rejected.
        QTest::newRow("flag given as text")
            << QByteArray("{\"key\":97,\"control\":\"true\"}") << std::optional(chord('a'));
        QTest::newRow("flag given as number")
            << QByteArray("{\"key\":97,\"alt\":1}") << std::optional(chord('a'));
        // 4294969345 is 0x100000801, the pinned id of F1.
        QTest::newRow("named key") << QByteArray("{\"key\":4294969345,\"shift\":true}")
                                   << std::optional(chord(LogicalKey::f1, false, false, false, true));
        // 4296015871 is 0x1000fffff, which has no row in the pinned table. Loading must keep it as
        // it is, so a chord with an unfamiliar key is not lost.
        QTest::newRow("unknown key survives")
            << QByteArray("{\"key\":4296015871}") << std::optional(chord(0x1000fffffULL));
        QTest::newRow("extra members ignored") << QByteArray("{\"key\":32,\"control\":true,\"note\":\"x\"}")
                                               << std::optional(chord(32, false, true));
        // The key is treated more strictly than the flags: unless it is a whole, non-negative
        // number in range, the whole chord is refused.
        QTest::newRow("key as text") << QByteArray("{\"key\":\"97\"}") << nothing;
        QTest::newRow("fractional key") << QByteArray("{\"key\":97.5}") << nothing;
        QTest::newRow("negative key") << QByteArray("{\"key\":-1}") << nothing;
        // Converting a double this large to a 64-bit integer is undefined in C++, so the range has
        // to be tested on the double before any conversion.
        QTest::newRow("huge key") << QByteArray("{\"key\":1e300}") << nothing;
        QTest::newRow("no key") << QByteArray("{\"control\":true}") << nothing;
        QTest::newRow("null key") << QByteArray("{\"key\":null}") << nothing;
        // From here on the stored value is not an object at all, and each such value gives no
        // chord.
        QTest::newRow("array") << QByteArray("[97]") << nothing;
        QTest::newRow("number") << QByteArray("97") << nothing;
        QTest::newRow("text") << QByteArray("\"Ctrl+A\"") << nothing;
        QTest::newRow("null") << QByteArray("null") << nothing;
    }

    void fromStoredJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<AppShortcut>, expected);
        QCOMPARE(AppShortcut::fromJson(parse(json)), expected);
    }

    void fromKeyPress_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<std::optional<AppShortcut>>("expected");

        // A modifier pressed by itself is not a chord. The pinned table does give Shift, Control
        // and Super ids, so the key lookup alone would not turn these presses away; fromKeyPress
        // has to.
        QTest::newRow("shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                     << std::optional<AppShortcut>();
        QTest::newRow("control alone") << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                       << std::optional<AppShortcut>();
        QTest::newRow("super alone") << int(Qt::Key_Super_L) << Qt::KeyboardModifiers(Qt::MetaModifier)
                                     << std::optional<AppShortcut>();
        QTest::newRow("unknown key") << int(Qt::Key_unknown) << Qt::KeyboardModifiers()
                                     << std::optional<AppShortcut>();
        // Qt reports the letter as Key_A with or without Shift. The chord stores the lower-case 97
        // and carries Shift only in its flag, so the id does not depend on the modifiers.
        QTest::newRow("shift A is key a") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                          << std::optional(chord('a', false, false, false, true));
        // Qt sends Shift+Tab as a key of its own. Giving Backtab the id of Tab, with the shift
        // flag kept, makes the chord equal to a plain Tab chord with shift set.
        QTest::newRow("shift tab arrives as backtab")
            << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << std::optional(chord(LogicalKey::tab, false, false, false, true));
        QTest::newRow("all modifiers")
            << int(Qt::Key_F5)
            << Qt::KeyboardModifiers(Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier |
                                     Qt::ShiftModifier)
            << std::optional(chord(LogicalKey::functionKey(5), true, true, true, true));
        // The keypad flag has no field in the chord, so Ctrl+1 is the same chord from either part
        // of the keyboard.
        QTest::newRow("keypad flag ignored")
            << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier)
            << std::optional(chord('1', false, true));
    }

    void fromKeyPress()
    {
        QFETCH(int, qtKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(std::optional<AppShortcut>, expected);
        QCOMPARE(AppShortcut::fromKeyPress(qtKey, modifiers), expected);
    }

    void macMenuArguments_data()
    {
        QTest::addColumn<std::optional<AppShortcut>>("shortcut");
        QTest::addColumn<QString>("keyEquivalent");
        QTest::addColumn<QStringList>("modifiers");

        QTest::newRow("command comma") << std::optional(chord(',', true)) << "," << QStringList{"command"};
        // The letter stays lower case even with shift set, because AppKit takes a capital key
        // equivalent to imply Shift. The list comparison depends on order, so command, control,
        // option, shift must come out in this sequence.
        QTest::newRow("letter is lower case") << std::optional(chord('k', true, true, true, true)) << "k"
                                              << QStringList{"command", "control", "option", "shift"};
        // AppKit names keys without a printable character by single private-use characters, so the
        // expected string is one character long.
        QTest::newRow("arrow up") << std::optional(chord(LogicalKey::arrowUp, true)) << QString(QChar(0xF700))
                                  << QStringList{"command"};
        QTest::newRow("page down") << std::optional(chord(LogicalKey::pageDown)) << QString(QChar(0xF72D))
                                   << QStringList{};
        QTest::newRow("F1") << std::optional(chord(LogicalKey::f1)) << QString(QChar(0xF704))
                            << QStringList{};
        // Function keys are consecutive: F1 is 0xF704, so F24 is 0xF704 + 23 = 0xF71B.
        QTest::newRow("F24") << std::optional(chord(LogicalKey::f24, false, false, false, true))
                             << QString(QChar(0xF71B)) << QStringList{"shift"};
        QTest::newRow("space") << std::optional(chord(LogicalKey::space, true)) << " "
                               << QStringList{"command"};
        // When the key has no equivalent, the modifiers are dropped as well: command is set here,
        // yet the expected list is empty.
        QTest::newRow("no equivalent: long label")
            << std::optional(chord(LogicalKey::escape, true)) << "" << QStringList{};
        QTest::newRow("no equivalent: unknown key")
            << std::optional(chord(0x1000fffffULL, true)) << "" << QStringList{};
        QTest::newRow("no chord") << std::optional<AppShortcut>() << "" << QStringList{};
    }

    void macMenuArguments()
    {
        QFETCH(std::optional<AppShortcut>, shortcut);
        QFETCH(QString, keyEquivalent);
        QFETCH(QStringList, modifiers);
        // A missing map entry also reads as an empty string or list, so the rows without an
        // equivalent hold whether the entries are empty or left out.
        const QVariantMap arguments = macMenuShortcutArguments(shortcut);
        QCOMPARE(arguments.value("keyEquivalent").toString(), keyEquivalent);
        QCOMPARE(arguments.value("modifiers").toStringList(), modifiers);
    }

    void pinnedKeyTable_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<QString>("name");

        // Printable keys: the lower-case code point; the name is the character itself.
        QTest::newRow("space") << int(Qt::Key_Space) << quint64(32) << " ";
        QTest::newRow("a") << int(Qt::Key_A) << quint64(97) << "a";
        QTest::newRow("z") << int(Qt::Key_Z) << quint64(122) << "z";
        QTest::newRow("0") << int(Qt::Key_0) << quint64(48) << "0";
        QTest::newRow("comma") << int(Qt::Key_Comma) << quint64(44) << ",";
        QTest::newRow("equal") << int(Qt::Key_Equal) << quint64(61) << "=";
        QTest::newRow("minus") << int(Qt::Key_Minus) << quint64(45) << "-";
        QTest::newRow("agrave") << int(Qt::Key_Agrave) << quint64(0xe0) << "à";
        // Given as a raw code point: 0x416 is the capital Ж, and its lower-case form ж is 0x436.
        // Lower-casing must therefore cover more than Latin letters.
        QTest::newRow("cyrillic zhe") << 0x416 << quint64(0x436) << "ж";
        // Adds the named keys to the same columns, so a new entry in the pinned list is tested
        // with no further change here.
        for (const PinnedKey &key : pinnedNamedKeys())
            QTest::newRow(key.tag) << key.qtKey << key.id << QString::fromLatin1(key.name);
    }

    void pinnedKeyTable()
    {
        QFETCH(int, qtKey);
        QFETCH(quint64, id);
        QFETCH(QString, name);
        QCOMPARE(logicalKeyForQtKey(qtKey), std::optional<LogicalKeyId>(id));
        // The name is looked up by id, not by Qt key, so keys that share an id must also share a
        // name, as Tab and Backtab do.
        QCOMPARE(printableKeyLabel(id), std::optional<QString>(name));
    }

    void keyTableHoldsOnlyPinnedKeys()
    {
        // A key added to the table is pinned above in the same change.
        const auto table = namedLogicalKeys();
        // The loop below visits only what the table holds and would not notice a dropped row; the
        // count does. The cast is there because QCOMPARE wants both sides to have the same type.
        QCOMPARE(qsizetype(table.size()), pinnedNamedKeys().size());
        for (const NamedLogicalKey &entry : table) {
            // Matches on the Qt key, since ids repeat: searching for 0x100000106 would stop at
            // Meta even for a Super_L entry.
            const auto pinned =
                std::find_if(pinnedNamedKeys().begin(), pinnedNamedKeys().end(),
                             [&entry](const PinnedKey &key) { return key.qtKey == entry.qtKey; });
            // On failure this leaves the test with the key's name as the message, so the end
            // iterator is not dereferenced on the next line. Keep the two checks in this order.
            QVERIFY2(pinned != pinnedNamedKeys().end(), entry.name);
            QCOMPARE(entry.id, pinned->id);
        }
        // Keys without an id give an empty optional and not a zero id. A dead key such as this
        // grave accent only modifies the next character, so it has no id either.
        QCOMPARE(logicalKeyForQtKey(Qt::Key_unknown), std::nullopt);
        QCOMPARE(logicalKeyForQtKey(Qt::Key_Dead_Grave), std::nullopt);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestAppShortcut)
#include "tst_app_shortcut.moc"
