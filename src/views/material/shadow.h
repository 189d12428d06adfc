#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

class QPainter;

namespace quillmere {

// Blurs an image in place (three box passes, close to a gaussian of `sigma`).
void blurImage(QImage &image, qreal sigma);

// Paints the soft shadow of `shape` in the painter's current coordinates. `blurRadius`
// follows the Material convention (sigma = radius * 0.57735 + 0.5).
void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal blurRadius,
                 const QPointF &offset = {});

} // namespace quillmere
