/*
 * An icon button that sets its tooltip through refreshTooltip, once when built and again on each
 * change the shortcuts controller reports. A click starts showAboutAppDialog as a detached task,
 * with the button as its context.
 */
#include "views/dialogs/about_app_button.h"

#include "foundation/async.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/auto_dismiss_tooltip.h"

#include <QEvent>

namespace quillmere {

AboutAppButton::AboutAppButton(QWidget *parent)
    : IconButton(kIcon, QStringLiteral("About Quillmere"), parent)
{
    setObjectName(QStringLiteral("about-app-button"));
    // Has to exist before refreshTooltip runs, which fetches it through AutoDismissTooltip::of.
    new AutoDismissTooltip(this, QStringLiteral("About Quillmere"));
    refreshTooltip();
    if (KeyboardShortcutsController *shortcuts = KeyboardShortcutsScope.maybeOf(this))
        connect(shortcuts, &Observable::changed, this, &AboutAppButton::refreshTooltip);
    connect(this, &QAbstractButton::clicked, this, [this] {
        startDetached(showAboutAppDialog(this), QStringLiteral("while showing the About dialog"));
    });
}

void AboutAppButton::refreshTooltip()
{
    const QString hint =
        KeyboardShortcutsScope.hintFor(this, AppAction::about, QStringLiteral("About Quillmere"));
    AutoDismissTooltip::of(this)->setMessage(hint);
}

} // namespace quillmere
