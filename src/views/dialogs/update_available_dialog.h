#pragma once

#include "controllers/update_notice_controller.h"
#include "platform/ui/external_url_launcher.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace quillmere {

// "New Version Available" for the controller's release, over `context`'s window, and what
// the choice does: Download dismisses the notice and opens the release's download page in
// the browser (`launcher`; empty: the desktop's), Cancel dismisses it, Skip This Version (offered
// only while the release is not skipped) skips it. Closed otherwise, it changes nothing and
// answers none. Nothing opens without a release.
QCoro::Task<std::optional<UpdateAvailableChoice>>
showUpdateAvailableDialog(QWidget *context, UpdateNoticeController &controller,
                          ExternalUrlLauncher launcher = {});

} // namespace quillmere
