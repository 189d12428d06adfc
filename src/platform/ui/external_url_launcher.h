#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

#include <functional>

namespace quillmere {

// Opens an address in an application outside Quillmere (the browser for web addresses) and
// answers whether one took it.
using ExternalUrlLauncher = std::function<QCoro::Task<bool>(QUrl url)>;

// The desktop's own handler for the address.
QCoro::Task<bool> openUrlInExternalApplication(QUrl url);

} // namespace quillmere
