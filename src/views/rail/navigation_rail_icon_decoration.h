#pragma once

#include "theme/app_theme.h"

#include <QObject>
#include <QRectF>

class QPainter;

namespace quillmere {

// Something drawn with a rail icon, such as a progress outline or a badge. It may paint
// beyond the icon's 24 px box; it says when it has to be painted again.
class NavigationRailIconDecoration : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void paintBelow(QPainter &, const QRectF & /*iconBox*/, const AppTheme &) const {}
    virtual void paintAbove(QPainter &, const QRectF & /*iconBox*/, const AppTheme &) const {}

Q_SIGNALS:
    void changed();
};

} // namespace quillmere
