#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace quillmere {

// Asks the desktop's file manager, over the session bus (org.freedesktop.FileManager1), to
// show `filePath` selected. False when there is no bus, no file manager serves the interface or
// it refuses the request.
QCoro::Task<bool> showItemInFileManager(QString filePath);

} // namespace quillmere
