#include "shell/startup_notices.h"

#include "views/shortcut_update_notice_dialog.h"

#include <QPointer>
#include <QWidget>

namespace quillmere {

QCoro::Task<> runStartupUpdateCheck(QWidget *)
{
    // The update notice controller's check goes here.
    co_return;
}

QCoro::Task<> showStartupNotices(QWidget *shell)
{
    QPointer<QWidget> alive(shell);
    co_await showNewShortcutUpdateNotices(shell);
    if (!alive)
        co_return;
    co_await runStartupUpdateCheck(alive);
}

} // namespace quillmere
