#pragma once

#include "shortcuts/app_action.h"

#include <QSet>

namespace quillmere {

// What the keyboard shortcuts dialog remembers for the rest of the run: the sections the user
// expanded (while no search is in force), so they are open again the next time. Nothing of it
// is stored.
class KeyboardShortcutsDialogSessionState
{
public:
    static KeyboardShortcutsDialogSessionState &instance();

    QSet<AppActionSection> expandedSections;

private:
    KeyboardShortcutsDialogSessionState() = default;
};

} // namespace quillmere
