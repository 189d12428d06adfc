/*
 * Drives the real shortcuts dialog with simulated clicks and key presses and grabs the window
 * after each step. For each window size a new root view is built from the same overrides, and the
 * dialog, the searches, the recorder takes, the reset question and the notice follow one another
 * in it, so each step starts from what the one before left. The expanded sections live in a
 * session object shared by both passes, which is set before the dialog opens and cleared at the
 * end.
 */
#include "keyboard_shortcuts_shots.h"
#include "shot_support.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "shell/my_app.h"
#include "shortcuts/keyboard_shortcuts_dialog_session_state.h"
#include "views/dialogs/keyboard_shortcuts_dialog.h"
#include "views/dialogs/shortcut_recorder_dialog.h"
#include "views/dialogs/shortcut_update_notice_dialog.h"
#include "views/material/app_search_field.h"
#include "views/material/icon_button.h"
#include "views/material/material_dialog.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <cstdio>
#include <memory>

namespace quillmere {

namespace {

void save(QWidget &widget, const QDir &dir, const QString &name)
{
    saveShot(widget, dir, name, 120);
}

// The third flag after the key is Alt, so alt('j') is Alt+J; in kCtrlQ the second one stands for
// Ctrl.
AppShortcut alt(char c)
{
    return AppShortcut{LogicalKey::character(char32_t(c)), false, false, true, false};
}

const AppShortcut kCtrlQ{LogicalKey::character('q'), false, true, false, false};

// Closes whatever the start-up left open (a notice), so each shot starts from the window.
void closeDialogs(QWidget &root)
{
    QTest::qWait(50);
    // Dialogs can lie over one another, so openOver is asked again after each one closes; the wait
    // lets the closing take effect before the next look.
    while (MaterialDialog *open = MaterialDialog::openOver(&root)) {
        open->done();
        QTest::qWait(20);
    }
}

} // namespace

void saveKeyboardShortcutsShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                                const std::function<MyApp *(ThemeMode, ShortcutOverrides)> &makeRoot)
{
    // Settings and About share Alt+J (a conflict); Home keeps Ctrl+Q, which Quit holds built in.
    const ShortcutOverrides overrides{
        {AppAction::settings, {AppShortcut{LogicalKey::character(','), false, true}, alt('j')}},
        {AppAction::about, {alt('i'), alt('j')}},
        {AppAction::home, {alt('h'), kCtrlQ}}};
    KeyboardShortcutsDialogSessionState &session = KeyboardShortcutsDialogSessionState::instance();

    for (const QSize size : {QSize(1280, 800), QSize(600, 560)}) {
        // The size ends the file name, for example "dark-1280x800", so the second pass doesn't
        // overwrite the first.
        const QString tail = QStringLiteral("%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height());
        std::unique_ptr<MyApp> root(makeRoot(mode, overrides));
        root->resize(size);
        root->show();
        closeDialogs(*root);

        // Set before open, and again for each size, because the session outlives the window and
        // the last pass has expanded all sections.
        session.expandedSections = {AppActionSection::general};
        MaterialDialog *dialog = KeyboardShortcutsDialog::open(root.get());
        auto *shortcuts = static_cast<KeyboardShortcutsDialog *>(dialog->content());
        save(*root, dir, QStringLiteral("shortcuts-dialog-list-") + tail);

        QTest::keyClicks(shortcuts->searchField()->input(), QStringLiteral("zoom"));
        save(*root, dir, QStringLiteral("shortcuts-dialog-search-name-") + tail);

        shortcuts->toggleSearchByShortcut();
        save(*root, dir, QStringLiteral("shortcuts-dialog-search-waiting-") + tail);
        QTest::keyClick(shortcuts->keyCaptureTarget(), Qt::Key_F, Qt::ControlModifier);
        save(*root, dir, QStringLiteral("shortcuts-dialog-search-shortcut-") + tail);
        // The second toggle leaves the search by chord, which would otherwise still be on while
        // the recorder takes run.
        shortcuts->toggleSearchByShortcut();

        // The recorder over the list, with each kind of message.
        struct Take
        {
            const char *name;
            // Key_unknown stands for no key press, which leaves the recorder waiting.
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        // The takes are recorded for Home and depend on the overrides above: Alt+H is already
        // Home's own, Alt+J belongs to Settings and About, and Ctrl+Q is held by Quit.
        const Take takes[] = {
            {"waiting", Qt::Key_unknown, {}},
            {"refused", Qt::Key_K, Qt::NoModifier},
            {"reserved-key", Qt::Key_Tab, Qt::NoModifier},
            {"locked", Qt::Key_Q, Qt::ControlModifier},
            {"already", Qt::Key_H, Qt::AltModifier},
            {"reassign", Qt::Key_J, Qt::AltModifier},
            {"text-field", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier},
            {"fine", Qt::Key_F5, Qt::NoModifier},
        };
        for (const Take &take : takes) {
            // The task is kept but not awaited: the recorder must be open when the call returns,
            // since the next statement looks it up as the open dialog.
            QCoro::Task<> recording = shortcuts->recordShortcut(AppAction::home, std::nullopt);
            auto *recorder =
                qobject_cast<ShortcutRecorderDialog *>(MaterialDialog::openOver(root.get())->content());
            if (take.key != Qt::Key_unknown)
                QTest::keyClick(recorder, take.key, take.modifiers);
            save(*root, dir, QStringLiteral("shortcuts-recorder-%1-%2").arg(QLatin1String(take.name), tail));
            MaterialDialog::openOver(root.get())->done();
            // The recorder has to be gone before the next take, or openOver could find the old
            // one.
            QTest::qWait(20);
        }

        // Everything expanded, scrolled to a conflict and to a chord that no longer works.
        shortcuts->expandAllButton()->click();
        if (auto *list = shortcuts->findChild<QScrollArea *>(QStringLiteral("ShortcutsList")))
            list->ensureWidgetVisible(shortcuts->actionRow(AppAction::lastPage), 0, 0);
        save(*root, dir, QStringLiteral("shortcuts-dialog-expanded-") + tail);

        // The question is only shown, not confirmed; closeDialogs then closes it along with the
        // list.
        shortcuts->resetAllButton()->click();
        save(*root, dir, QStringLiteral("shortcuts-dialog-reset-") + tail);
        closeDialogs(*root);

        // The notice, with both kinds of sentence.
        const QList<ShortcutUpdateNotice> notices{
            {alt('h'), AppAction::pdfNavigation, AppAction::home, false},
            {kCtrlQ, AppAction::quit, AppAction::settings, true},
        };
        ShortcutUpdateNoticeDialog::open(root.get(), notices);
        save(*root, dir, QStringLiteral("shortcut-update-notice-") + tail);
        closeDialogs(*root);
    }
    // The session is a single shared instance, so sections left expanded would show in dialogs
    // opened later in the same run.
    session.expandedSections.clear();
}

} // namespace quillmere
