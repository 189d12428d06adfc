#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace quillmere {

// Shows one file selected in the desktop's file manager; false when no file manager took the
// request. The desktop adapter lives with the platform code that may talk to the session bus.
using FileManagerRevealer = std::function<QCoro::Task<bool>(const QString &filePath)>;

} // namespace quillmere
