/*
 * Translates Qt key codes into stable key numbers, and those numbers back into labels. The work is
 * split by number range: codes that are Unicode characters are converted by calculation, while
 * named keys are looked up in one constant table that serves both directions. logicalKeyForQtKey
 * is the way in from a key press. printableKeyLabel takes its result or a number read from
 * storage, so it also has to answer for numbers that no key has. Nothing here changes after
 * start-up, so the functions can be called in any order.
 */
#include "shortcuts/logical_key.h"

#include <QChar>
#include <Qt>

#include <array>

namespace quillmere {

namespace {

using namespace LogicalKey;

// Fixed once: these numbers are stored in users' preferences.
constexpr std::array kNamedKeys = {
    NamedLogicalKey{Qt::Key_Backspace, backspace, "Backspace"},
    NamedLogicalKey{Qt::Key_Tab, tab, "Tab"},
    NamedLogicalKey{Qt::Key_Backtab, tab, "Tab"}, // Shift+Tab arrives as Backtab
    NamedLogicalKey{Qt::Key_Return, enter, "Enter"},
    NamedLogicalKey{Qt::Key_Escape, escape, "Escape"},
    NamedLogicalKey{Qt::Key_Delete, deleteKey, "Delete"},

    NamedLogicalKey{Qt::Key_Shift, shift, "Shift"},
    NamedLogicalKey{Qt::Key_Control, control, "Control"},
    NamedLogicalKey{Qt::Key_AltGr, altGraph, "Alt Graph"},
    NamedLogicalKey{Qt::Key_CapsLock, capsLock, "Caps Lock"},
    NamedLogicalKey{Qt::Key_Alt, alt, "Alt"},
    NamedLogicalKey{Qt::Key_Meta, meta, "Meta"},
    NamedLogicalKey{Qt::Key_Super_L, meta, "Meta"},
    NamedLogicalKey{Qt::Key_Super_R, meta, "Meta"},
    NamedLogicalKey{Qt::Key_Hyper_L, hyper, "Hyper"},
    NamedLogicalKey{Qt::Key_Hyper_R, hyper, "Hyper"},
    NamedLogicalKey{Qt::Key_NumLock, numLock, "Num Lock"},
    NamedLogicalKey{Qt::Key_ScrollLock, scrollLock, "Scroll Lock"},

    NamedLogicalKey{Qt::Key_Down, arrowDown, "Arrow Down"},
    NamedLogicalKey{Qt::Key_Left, arrowLeft, "Arrow Left"},
    NamedLogicalKey{Qt::Key_Right, arrowRight, "Arrow Right"},
    NamedLogicalKey{Qt::Key_Up, arrowUp, "Arrow Up"},
    NamedLogicalKey{Qt::Key_End, end, "End"},
    NamedLogicalKey{Qt::Key_Home, home, "Home"},
    NamedLogicalKey{Qt::Key_PageDown, pageDown, "Page Down"},
    NamedLogicalKey{Qt::Key_PageUp, pageUp, "Page Up"},

    NamedLogicalKey{Qt::Key_Clear, 0x100000401ULL, "Clear"},
    NamedLogicalKey{Qt::Key_Copy, 0x100000402ULL, "Copy"},
    NamedLogicalKey{Qt::Key_Cut, 0x100000404ULL, "Cut"},
    NamedLogicalKey{Qt::Key_Insert, insert, "Insert"},
    NamedLogicalKey{Qt::Key_Paste, 0x100000408ULL, "Paste"},
    NamedLogicalKey{Qt::Key_Redo, 0x100000409ULL, "Redo"},
    NamedLogicalKey{Qt::Key_Undo, 0x10000040aULL, "Undo"},

    NamedLogicalKey{Qt::Key_Cancel, 0x100000504ULL, "Cancel"},
    NamedLogicalKey{Qt::Key_Menu, 0x100000505ULL, "Context Menu"},
    NamedLogicalKey{Qt::Key_Execute, 0x100000506ULL, "Execute"},
    NamedLogicalKey{Qt::Key_Find, 0x100000507ULL, "Find"},
    NamedLogicalKey{Qt::Key_Help, 0x100000508ULL, "Help"},
    NamedLogicalKey{Qt::Key_Pause, 0x100000509ULL, "Pause"},
    NamedLogicalKey{Qt::Key_Play, 0x10000050aULL, "Play"},
    NamedLogicalKey{Qt::Key_Select, 0x10000050cULL, "Select"},
    NamedLogicalKey{Qt::Key_ZoomIn, 0x10000050dULL, "Zoom In"},
    NamedLogicalKey{Qt::Key_ZoomOut, 0x10000050eULL, "Zoom Out"},

    NamedLogicalKey{Qt::Key_MonBrightnessDown, 0x100000601ULL, "Brightness Down"},
    NamedLogicalKey{Qt::Key_MonBrightnessUp, 0x100000602ULL, "Brightness Up"},
    NamedLogicalKey{Qt::Key_Camera, 0x100000603ULL, "Camera"},
    NamedLogicalKey{Qt::Key_Eject, 0x100000604ULL, "Eject"},
    NamedLogicalKey{Qt::Key_LogOff, 0x100000605ULL, "Log Off"},
    NamedLogicalKey{Qt::Key_PowerDown, 0x100000606ULL, "Power"},
    NamedLogicalKey{Qt::Key_PowerOff, 0x100000607ULL, "Power Off"},
    NamedLogicalKey{Qt::Key_Print, 0x100000608ULL, "Print Screen"},
    NamedLogicalKey{Qt::Key_Hibernate, 0x100000609ULL, "Hibernate"},
    NamedLogicalKey{Qt::Key_Standby, 0x10000060aULL, "Standby"},
    NamedLogicalKey{Qt::Key_WakeUp, 0x10000060bULL, "Wake Up"},
    NamedLogicalKey{Qt::Key_Sleep, 0x10000060cULL, "Sleep"},

    NamedLogicalKey{Qt::Key_F1, functionKey(1), "F1"},
    NamedLogicalKey{Qt::Key_F2, functionKey(2), "F2"},
    NamedLogicalKey{Qt::Key_F3, functionKey(3), "F3"},
    NamedLogicalKey{Qt::Key_F4, functionKey(4), "F4"},
    NamedLogicalKey{Qt::Key_F5, functionKey(5), "F5"},
    NamedLogicalKey{Qt::Key_F6, functionKey(6), "F6"},
    NamedLogicalKey{Qt::Key_F7, functionKey(7), "F7"},
    NamedLogicalKey{Qt::Key_F8, functionKey(8), "F8"},
    NamedLogicalKey{Qt::Key_F9, functionKey(9), "F9"},
    NamedLogicalKey{Qt::Key_F10, functionKey(10), "F10"},
    NamedLogicalKey{Qt::Key_F11, functionKey(11), "F11"},
    NamedLogicalKey{Qt::Key_F12, functionKey(12), "F12"},
    NamedLogicalKey{Qt::Key_F13, functionKey(13), "F13"},
    NamedLogicalKey{Qt::Key_F14, functionKey(14), "F14"},
    NamedLogicalKey{Qt::Key_F15, functionKey(15), "F15"},
    NamedLogicalKey{Qt::Key_F16, functionKey(16), "F16"},
    NamedLogicalKey{Qt::Key_F17, functionKey(17), "F17"},
    NamedLogicalKey{Qt::Key_F18, functionKey(18), "F18"},
    NamedLogicalKey{Qt::Key_F19, functionKey(19), "F19"},
    NamedLogicalKey{Qt::Key_F20, functionKey(20), "F20"},
    NamedLogicalKey{Qt::Key_F21, functionKey(21), "F21"},
    NamedLogicalKey{Qt::Key_F22, functionKey(22), "F22"},
    NamedLogicalKey{Qt::Key_F23, functionKey(23), "F23"},
    NamedLogicalKey{Qt::Key_F24, functionKey(24), "F24"},
    NamedLogicalKey{Qt::Key_F25, functionKey(25), "F25"},
    NamedLogicalKey{Qt::Key_F26, functionKey(26), "F26"},
    NamedLogicalKey{Qt::Key_F27, functionKey(27), "F27"},
    NamedLogicalKey{Qt::Key_F28, functionKey(28), "F28"},
    NamedLogicalKey{Qt::Key_F29, functionKey(29), "F29"},
    NamedLogicalKey{Qt::Key_F30, functionKey(30), "F30"},
    NamedLogicalKey{Qt::Key_F31, functionKey(31), "F31"},
    NamedLogicalKey{Qt::Key_F32, functionKey(32), "F32"},
    NamedLogicalKey{Qt::Key_F33, functionKey(33), "F33"},
    NamedLogicalKey{Qt::Key_F34, functionKey(34), "F34"},
    NamedLogicalKey{Qt::Key_F35, functionKey(35), "F35"},

    NamedLogicalKey{Qt::Key_MediaPlay, 0x100000a01ULL, "Media Play"},
    NamedLogicalKey{Qt::Key_MediaPause, 0x100000a02ULL, "Media Pause"},
    NamedLogicalKey{Qt::Key_MediaTogglePlayPause, 0x100000a03ULL, "Media Play Pause"},
    NamedLogicalKey{Qt::Key_MediaStop, 0x100000a04ULL, "Media Stop"},
    NamedLogicalKey{Qt::Key_MediaNext, 0x100000a05ULL, "Media Next"},
    NamedLogicalKey{Qt::Key_MediaPrevious, 0x100000a06ULL, "Media Previous"},
    NamedLogicalKey{Qt::Key_MediaRecord, 0x100000a07ULL, "Media Record"},
    NamedLogicalKey{Qt::Key_VolumeDown, 0x100000a08ULL, "Volume Down"},
    NamedLogicalKey{Qt::Key_VolumeUp, 0x100000a09ULL, "Volume Up"},
    NamedLogicalKey{Qt::Key_VolumeMute, 0x100000a0aULL, "Volume Mute"},

    NamedLogicalKey{Qt::Key_Back, 0x100000c01ULL, "Browser Back"},
    NamedLogicalKey{Qt::Key_Forward, 0x100000c02ULL, "Browser Forward"},
    NamedLogicalKey{Qt::Key_Refresh, 0x100000c03ULL, "Browser Refresh"},
    NamedLogicalKey{Qt::Key_Stop, 0x100000c04ULL, "Browser Stop"},
    NamedLogicalKey{Qt::Key_Search, 0x100000c05ULL, "Browser Search"},
    NamedLogicalKey{Qt::Key_Favorites, 0x100000c06ULL, "Browser Favorites"},
    NamedLogicalKey{Qt::Key_HomePage, 0x100000c07ULL, "Browser Home"},

    NamedLogicalKey{Qt::Key_Enter, numpadEnter, "Numpad Enter"},
};

// Qt's key codes below this are Unicode code points; named keys start here.
constexpr int kQtSpecialKeyBase = 0x01000000;

// Both directions ask this function, so a character key accepted from a press also has a label.
bool isLabelledCodePoint(LogicalKeyId key)
{
    // Turns away the control characters on both sides of the printable ASCII range and anything
    // past the last Unicode code point. Space, 0x20, passes.
    if (key < 0x20 || (key >= 0x7f && key <= 0x9f) || key > 0x10ffff)
        return false;
    // The cast to 32 bits must come after the range test: 0x100000041 would otherwise shrink to
    // 0x41 and look like the letter A. Surrogates, 0xD800 to 0xDFFF, are halves of UTF-16 pairs
    // and not characters on their own.
    return !QChar::isSurrogate(char32_t(key));
}

} // namespace

// The span views the constant table itself, so it stays valid for the whole run and nothing is
// copied. An id may occur in several rows, as meta does in three, so only qtKey identifies a row.
std::span<const NamedLogicalKey> namedLogicalKeys()
{
    return kNamedKeys;
}

std::optional<LogicalKeyId> logicalKeyForQtKey(int qtKey)
{
    // Character keys need no table row: Qt::Key_A is 0x41, its lower case is 0x61, and that is the
    // id. A code below 0x20 skips this branch and finds no row in the table either.
    if (qtKey >= 0x20 && qtKey < kQtSpecialKeyBase) {
        // Qt reports letters upper-case whatever the shift state; chords name the key.
        const LogicalKeyId key = QChar::toLower(char32_t(qtKey));
        if (isLabelledCodePoint(key))
            return key;
        // Trying the table from here would be pointless, since the Qt codes in it start at
        // kQtSpecialKeyBase. A code such as 0x110000, inside this range but past Unicode, ends
        // here.
        return std::nullopt;
    }
    // Each Qt code has one row; it is the ids that repeat. Tab and Backtab both give tab, so
    // Shift+Tab becomes the tab key with the shift flag set. Return and the keypad's Enter have
    // separate ids and so make different chords.
    for (const NamedLogicalKey &entry : kNamedKeys) {
        if (entry.qtKey == qtKey)
            return entry.id;
    }
    return std::nullopt;
}

// fromKeyPress relies on this to refuse a modifier pressed alone. It compares ids after
// translation, so the left and right Super keys are both covered by meta.
bool isModifierKey(LogicalKeyId key)
{
    switch (key) {
    case LogicalKey::shift:
    case LogicalKey::control:
    case LogicalKey::alt:
    case LogicalKey::meta:
    case LogicalKey::altGraph:
    case LogicalKey::hyper:
    case LogicalKey::capsLock:
    // No table row yields fn, so a Qt key press cannot bring it here, but a number from another
    // source can.
    case LogicalKey::fn:
        return true;
    default:
        return false;
    }
}

// A range test is enough because the ids are consecutive: functionKey(24) is 0x100000801 + 23 =
// 0x100000818, which is f24. F25 to F35 have table rows and names but give false here, which keeps
// them out of the macOS function key mapping.
bool isFunctionKey(LogicalKeyId key)
{
    return key >= LogicalKey::f1 && key <= LogicalKey::f24;
}

// keyLabel and macKeyEquivalent change the case themselves, so the label is returned as it stands:
// 97 gives "a".
std::optional<QString> printableKeyLabel(LogicalKeyId key)
{
    // The named plane starts at 2^32, above all Unicode code points, so the two kinds of number
    // cannot collide. Values from 0x110000 up to the plane belong to neither and give nothing.
    if (key < LogicalKey::namedPlane) {
        if (!isLabelledCodePoint(key))
            return std::nullopt;
        const char32_t codePoint = char32_t(key);
        // The length is passed because a lone code point has no terminator. A character above
        // 0xFFFF comes back as two QChars, so size() on the result does not count characters.
        return QString::fromUcs4(&codePoint, 1);
    }
    // Without a table row for fn, the loop below would not find its name.
    if (key == LogicalKey::fn)
        return QStringLiteral("Fn");
    // The first row with the id wins. Rows that share an id carry the same name, so their order
    // does not affect the label; keep it so when adding an alias.
    for (const NamedLogicalKey &entry : kNamedKeys) {
        if (entry.id == key)
            return QString::fromLatin1(entry.name);
    }
    // A number in the named plane that has no row ends here, and keyLabel then shows "?".
    return std::nullopt;
}

} // namespace quillmere
