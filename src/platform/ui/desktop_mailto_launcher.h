#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

namespace quillmere {

// Opens a mailto address with the desktop's URL handler. False when the desktop has no default
// mail program: the handler would report success for an address that nothing can open.
QCoro::Task<bool> openMailtoAddress(QUrl address);

} // namespace quillmere
