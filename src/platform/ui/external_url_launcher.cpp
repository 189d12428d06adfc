/*
 * Turns an invalid address down before the desktop's handler is asked.
 */
#include "platform/ui/external_url_launcher.h"

#include <QDesktopServices>

namespace quillmere {

QCoro::Task<bool> openUrlInExternalApplication(QUrl url)
{
    co_return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace quillmere
