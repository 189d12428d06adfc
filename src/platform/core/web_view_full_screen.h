#pragma once

namespace quillmere {

// Whether pages in embedded web views may take the whole screen for a video. Start-up sets it
// once from the stored setting, so a change made in Settings applies at the next start.
void setWebViewFullScreenAllowed(bool allowed);
bool isWebViewFullScreenAllowed();

} // namespace quillmere
