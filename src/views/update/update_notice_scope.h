#pragma once

#include "controllers/update_notice_controller.h"
#include "views/scope.h"

namespace quillmere {

// Publishes the update notice of this run; the root view installs it below the shortcuts.
inline constexpr Scope<UpdateNoticeController> UpdateNoticeScope{"UpdateNoticeScope"};

// The update check of this run, for the notice published above `context` (none: nothing).
// The shell runs it once after its first frame, after the shortcut update notices.
QCoro::Task<> checkForNewerRelease(QWidget *context);

} // namespace quillmere
