#pragma once

#include "foundation/observable.h"
#include "models/app_release.h"
#include "services/update_check_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

namespace quillmere {


// What the user chose in the "New Version Available" dialog.
enum class UpdateAvailableChoice { download, cancel, skip };

// The notice of a newer release for this run: the release the check found, whether the user
// skips it (remembered across runs) and whether they dismissed it (this run only).
class UpdateNoticeController : public Observable
{
    Q_OBJECT

public:
    // Without a service nothing is ever checked, and the notice stays empty.
    explicit UpdateNoticeController(UpdateCheckService *service, QObject *parent = nullptr);

    UpdateCheckService *service() const { return m_service; }
    const std::optional<AppRelease> &release() const { return m_release; }
    bool isSkipped() const { return m_skipped; }
    bool isDismissed() const { return m_dismissed; }

    // Asks the service once; a newer release found is kept with its skipped state.
    QCoro::Task<> check();
    // Hides the notice for good (for this release): at once, then remembered.
    QCoro::Task<> skip();
    // Hides the notice for the rest of the run.
    void dismiss();

private:
    QPointer<UpdateCheckService> m_service;
    std::optional<AppRelease> m_release;
    bool m_skipped = false;
    bool m_dismissed = false;
};

} // namespace quillmere
