/*
 * Hands every caller the same session object, built on the first call.
 */
#include "shortcuts/keyboard_shortcuts_dialog_session_state.h"

namespace quillmere {

KeyboardShortcutsDialogSessionState &KeyboardShortcutsDialogSessionState::instance()
{
    static KeyboardShortcutsDialogSessionState state;
    return state;
}

} // namespace quillmere
