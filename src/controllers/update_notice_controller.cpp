/*
 * Tracks one newer release and whether its notice is skipped or dismissed. check() fills in the
 * release, which skip() needs; dismissal is independent and stays in memory.
 */
#include "controllers/update_notice_controller.h"

#include "services/update_check_service.h"

namespace quillmere {

UpdateNoticeController::UpdateNoticeController(UpdateCheckService *service, QObject *parent)
    : Observable(parent)
    , m_service(service)
{}

QCoro::Task<> UpdateNoticeController::check()
{
    if (!m_service)
        co_return;
    // The controller may be destroyed during the await. `self` must be tested first afterwards,
    // before any member is read.
    const QPointer<UpdateNoticeController> self(this);
    const std::optional<AppRelease> release = co_await m_service->findNewerRelease();
    if (!self || !release || !m_service)
        co_return;
    m_release = release;
    m_skipped = m_service->isSkipped(*release);
    notifyListeners();
}

QCoro::Task<> UpdateNoticeController::skip()
{
    if (!m_release)
        co_return;
    m_skipped = true;
    notifyListeners();
    if (m_service)
        co_await m_service->skip(*m_release);
}

void UpdateNoticeController::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    notifyListeners();
}

} // namespace quillmere
