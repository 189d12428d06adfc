/*
 * Runs two start-up steps in turn, stopping if the shell disappears between them.
 */
#include "shell/startup_notices.h"

#include "views/dialogs/shortcut_update_notice_dialog.h"
#include "views/update/update_notice_scope.h"

#include <QPointer>
#include <QWidget>

namespace quillmere {

QCoro::Task<> runStartupUpdateCheck(QWidget *shell)
{
    co_await checkForNewerRelease(shell);
}

QCoro::Task<> showStartupNotices(QWidget *shell)
{
    // The shell can be destroyed while the coroutine is suspended; the QPointer then reads null.
    QPointer<QWidget> alive(shell);
    co_await showNewShortcutUpdateNotices(shell);
    if (!alive)
        co_return;
    co_await runStartupUpdateCheck(alive);
}

} // namespace quillmere
