#include "views/update/update_notice_scope.h"

#include <QPointer>

namespace quillmere {

QCoro::Task<> checkForNewerRelease(QWidget *context)
{
    // The controller lives with the root view; it may go while the check runs.
    const QPointer<UpdateNoticeController> controller =
        context ? UpdateNoticeScope.maybeOf(context) : nullptr;
    if (controller)
        co_await controller->check();
}

} // namespace quillmere
