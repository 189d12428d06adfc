/*
 * Offers the reset of all settings as a button and as an app action, both leading to the same
 * confirmation coroutine. The coroutine opens a dialog, waits for its answer and only then looks
 * up the resetter and awaits the writes. The button follows the settings controllers and refreshes
 * its enabled state and tooltip on each change.
 */
#include "views/reset_all_settings_button.h"

#include "foundation/async.h"
#include "input/app_action_handlers.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/material_dialog.h"
#include "views/material/snackbar.h"
#include "views/material/text_view.h"
#include "views/settings_resetter_scope.h"

#include <QPointer>

namespace quillmere {

namespace {
const QString kLabel = QStringLiteral("Reset All Settings");
} // namespace

QCoro::Task<> confirmAndResetAllSettings(QWidget *context)
{
    auto *text =
        new TextView(QStringLiteral("Every setting will go back to its default value. Dark Mode will "
                                    "follow your system's appearance again."),
                     TextRole::bodyMedium);
    text->setWordWrap(true);
    text->setColorRole(&color::ColorScheme::onSurfaceVariant);
    MaterialDialog *ask = MaterialDialog::open(context, QStringLiteral("Reset all settings?"), text);
    ask->setObjectName(QStringLiteral("ResetAllSettingsDialog"));
    ask->addCloseAction(QStringLiteral("Cancel"), ButtonVariant::text, false);
    ask->addCloseAction(QStringLiteral("Reset"), ButtonVariant::filled, true);
    // The context may be destroyed while the dialog is open, so after the wait it is reached only
    // through this guard.
    const QPointer<QWidget> guard(context);
    const QVariant answer = co_await ask->result();
    // Only an explicit true goes on; Cancel gives false, and any other answer also ends here with
    // nothing changed.
    if (answer != QVariant(true) || !guard)
        co_return;
    if (Snackbar *message = Snackbar::current(guard))
        message->dismiss();
    // Named: the resetter lives in this frame while the writes are under way.
    const SettingsResetter resetter = settingsResetterOf(guard);
    co_await resetter.resetAll();
}

ResetAllSettingsButton::ResetAllSettingsButton(QWidget *parent)
    : IconButton(kIcon, kLabel, parent)
    , m_handlers(new AppActionHandlers(this, {}))
{
    setObjectName(QStringLiteral("reset-all-settings-button"));
    new AutoDismissTooltip(this, kLabel);
    const auto resetAll = [this] {
        startDetached(confirmAndResetAllSettings(this), QStringLiteral("while resetting all settings"));
    };
    m_handlers->setHandler(AppAction::resetAllSettings, resetAll);
    connect(this, &QAbstractButton::clicked, this, resetAll);
    // The controllers are looked up once, here, so the parent must already sit below the scopes
    // that publish them.
    for (Observable *controller : settingsResetterControllers(this))
        connect(controller, &Observable::changed, this, &ResetAllSettingsButton::refresh);
    // Comes last because refresh() uses the handlers and the tooltip created above.
    refresh();
}

void ResetAllSettingsButton::refresh()
{
    const std::optional<SettingsResetter> resetter = maybeSettingsResetterOf(this);
    // Without all five controllers there is no resetter, and the button stays disabled just as it
    // does when everything is at its default.
    const bool canReset = resetter && !resetter->isEverythingAtFactoryDefaults();
    setEnabled(canReset);
    m_handlers->setEnabled(canReset);
    const QString hint = KeyboardShortcutsScope.hintFor(this, AppAction::resetAllSettings, kLabel);
    AutoDismissTooltip::of(this)->setMessage(hint);
}

} // namespace quillmere
