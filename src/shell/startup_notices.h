#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace quillmere {

// What the shell shows once after its first frame, in this order: the shortcut changes of a
// new release, then the update check. Each waits until the user is done with the one before;
// nothing more happens once the shell is gone.
QCoro::Task<> showStartupNotices(QWidget *shell);

// The update check's step at start-up: the update notice published above `shell` asks the
// release feed once (nothing without one).
QCoro::Task<> runStartupUpdateCheck(QWidget *shell);

} // namespace quillmere
