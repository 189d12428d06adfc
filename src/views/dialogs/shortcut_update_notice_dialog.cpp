/*
 * Tells the user which shortcuts a new release has changed and, on request, leads on to the
 * shortcuts dialog. showNewShortcutUpdateNotices() takes the new notices from the controller,
 * waits for the answer of the notice dialog and then opens the second dialog on the sections of
 * the actions named. The widget only lays out the sentences that describe() makes; the answers
 * come from the two buttons added in open().
 */
#include "views/dialogs/shortcut_update_notice_dialog.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "views/dialogs/keyboard_shortcuts_dialog.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/material_dialog.h"
#include "views/material/text_view.h"

#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace quillmere {

QString ShortcutUpdateNoticeDialog::describe(const ShortcutUpdateNotice &notice)
{
    const QString chord = notice.chord.label();
    // The roles of the two actions depend on this flag. When locked, `owner` has the chord for
    // good and `action` has lost it; otherwise `action` has it as a new default that does not take
    // effect, because the user's choice for `owner` wins.
    if (notice.locked)
        return chord + QStringLiteral(" is now reserved for ") + actionLabel(notice.owner) +
               QStringLiteral(", so it no longer runs ") + actionLabel(notice.action) + QLatin1Char('.');
    return actionLabel(notice.action) + QStringLiteral(" now uses ") + chord +
           QStringLiteral(" by default, but you gave it to ") + actionLabel(notice.owner) +
           QStringLiteral(", which keeps it.");
}

ShortcutUpdateNoticeDialog::ShortcutUpdateNoticeDialog(const QList<ShortcutUpdateNotice> &notices,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_notices(notices)
{
    setObjectName(QStringLiteral("ShortcutUpdateNotices"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The gaps are added by hand instead, as they differ: 12 below the introduction and 8 below
    // each notice.
    column->setSpacing(0);
    const auto paragraph = [this](const QString &text) {
        auto *view = new TextView(text, TextRole::bodyMedium, this);
        view->setWordWrap(true);
        view->setColorRole(&color::ColorScheme::onSurfaceVariant);
        return view;
    };
    column->addWidget(paragraph(
        QStringLiteral("This version of the app uses some of your keyboard shortcuts for other actions:")));
    column->addSpacing(12);
    for (const ShortcutUpdateNotice &notice : notices) {
        TextView *item = paragraph(QStringLiteral("•  ") + describe(notice));
        item->setObjectName(QStringLiteral("ShortcutUpdateNotice"));
        column->addWidget(item);
        column->addSpacing(8);
    }
}

MaterialDialog *ShortcutUpdateNoticeDialog::open(QWidget *context, const QList<ShortcutUpdateNotice> &notices)
{
    MaterialDialog *dialog = MaterialDialog::open(context, QStringLiteral("Keyboard shortcuts changed"),
                                                  new ShortcutUpdateNoticeDialog(notices));
    dialog->setObjectName(QStringLiteral("ShortcutUpdateNoticeDialog"));
    dialog->setContentWidth(kContentWidth);
    dialog->addCloseAction(QStringLiteral("Keyboard Shortcuts…"), ButtonVariant::text, kOpenShortcuts);
    dialog->addCloseAction(QStringLiteral("OK"), ButtonVariant::filled, kDone);
    return dialog;
}

QCoro::Task<> showNewShortcutUpdateNotices(QWidget *context)
{
    // `context` can be destroyed while the dialog is open, so after the wait only this guarded
    // pointer may be used.
    QPointer<QWidget> alive(context);
    KeyboardShortcutsController *controller = KeyboardShortcutsScope.maybeOf(context);
    if (!controller)
        co_return;
    // Taking them records them as shown, whatever the user answers.
    const QList<ShortcutUpdateNotice> notices = controller->takeNewUpdateNotices();
    // Checked before anything is opened, so a start without new notices shows no dialog.
    if (notices.isEmpty())
        co_return;
    const QVariant answer = co_await ShortcutUpdateNoticeDialog::open(context, notices)->result();
    // OK, or closing the dialog in another way, ends here; only the shortcuts button goes on.
    if (answer != QVariant(ShortcutUpdateNoticeDialog::kOpenShortcuts) || !alive)
        co_return;
    // Being a set, it holds a section once however many notices name it. Both actions count, since
    // the user may want to change either one.
    QSet<AppActionSection> sections;
    for (const ShortcutUpdateNotice &notice : notices)
        sections << actionSection(notice.owner) << actionSection(notice.action);
    co_await showKeyboardShortcutsDialog(alive, sections);
}

} // namespace quillmere
