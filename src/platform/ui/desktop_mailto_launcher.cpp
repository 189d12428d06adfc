/*
 * Looks for a default mail handler first and passes the address on only when one is named.
 */
#include "platform/ui/desktop_mailto_launcher.h"

#include "platform/core/desktop_email_composer.h"
#include "platform/ui/external_url_launcher.h"

namespace quillmere {

QCoro::Task<bool> openMailtoAddress(QUrl address)
{
    if ((co_await defaultMailHandler()).isEmpty())
        co_return false;
    co_return co_await openUrlInExternalApplication(address);
}

} // namespace quillmere
