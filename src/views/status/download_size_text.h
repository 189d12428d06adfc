#pragma once

#include <QString>
#include <QtGlobal>

namespace quillmere {

// A byte count in decimal megabytes: one decimal below 10 MB ("2.5 MB", "10.0 MB" for 9.96),
// whole numbers from 10 MB on, halves away from zero ("13 MB" for 12.5).
QString formatDownloadSize(qint64 bytes);

} // namespace quillmere
