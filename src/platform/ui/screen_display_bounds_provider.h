#pragma once

#include "services/window_state_service.h"

namespace quillmere {

// The usable area of every screen the application sees, the primary screen first.
class ScreenDisplayBoundsProvider : public WindowDisplayBoundsProvider
{
public:
    QList<QRectF> getAvailableDisplayBounds() const override;
};

} // namespace quillmere
