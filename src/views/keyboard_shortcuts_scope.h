#pragma once

#include "controllers/keyboard_shortcuts_controller.h"
#include "views/scope.h"

namespace quillmere {

// Publishes the shortcuts controller; the root view installs it outermost.
class KeyboardShortcutsScopeType : public Scope<KeyboardShortcutsController>
{
public:
    using Scope::Scope;

    // A tooltip for a control that runs `action`: "Back (Ctrl+←)", or the text unchanged
    // when the action has no chord or no controller is published above `context`.
    QString hintFor(const QWidget *context, AppAction action, const QString &text) const;
};

inline constexpr KeyboardShortcutsScopeType KeyboardShortcutsScope{"KeyboardShortcutsScope"};

} // namespace quillmere
