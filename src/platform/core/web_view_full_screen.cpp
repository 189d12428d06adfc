/*
 * Keeps one process-wide flag that reads false until the setter has run.
 */
#include "platform/core/web_view_full_screen.h"

namespace quillmere {

namespace {
bool fullScreenAllowed = false;
} // namespace

void setWebViewFullScreenAllowed(bool allowed)
{
    fullScreenAllowed = allowed;
}

bool isWebViewFullScreenAllowed()
{
    return fullScreenAllowed;
}

} // namespace quillmere
