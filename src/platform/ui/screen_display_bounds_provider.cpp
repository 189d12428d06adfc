#include "platform/ui/screen_display_bounds_provider.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillmere {

QList<QRectF> ScreenDisplayBoundsProvider::getAvailableDisplayBounds() const
{
    QList<QRectF> areas;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        // Where the platform reports no usable area, the whole screen from the origin.
        areas.append(available.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(screen->size())) : QRectF(available));
    }
    return areas;
}

} // namespace quillmere
