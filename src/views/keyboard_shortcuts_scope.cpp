/*
 * Gets a tooltip's wording from the controller found for the context, and keeps the plain text
 * when there is none.
 */
#include "views/keyboard_shortcuts_scope.h"

namespace quillmere {

QString KeyboardShortcutsScopeType::hintFor(const QWidget *context, AppAction action,
                                            const QString &text) const
{
    if (const KeyboardShortcutsController *controller = maybeOf(context))
        return controller->hintFor(action, text);
    return text;
}

} // namespace quillmere
