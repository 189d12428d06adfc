#include "views/status/download_size_text.h"

#include <cmath>

namespace quillmere {

QString formatDownloadSize(qint64 bytes)
{
    const double megabytes = double(bytes) / 1'000'000.0;
    if (megabytes >= 10)
        return QStringLiteral("%1 MB").arg(qint64(std::round(megabytes)));
    // Rounded on the tenths first, so 9.96 reads 10.0 and 2.54 reads 2.5.
    return QStringLiteral("%1 MB").arg(std::round(megabytes * 10) / 10, 0, 'f', 1);
}

} // namespace quillmere
