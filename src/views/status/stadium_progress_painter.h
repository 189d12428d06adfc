#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

#include <optional>
#include <utility>

class QPainter;

namespace quillmere {

// Paints download progress as a stroke along a stadium (a rounded pill) around an icon:
// determinate from the top centre clockwise, or a quarter-length segment travelling round.
class StadiumProgressPainter
{
public:
    static constexpr qreal kWidth = 54;
    static constexpr qreal kHeight = 30;
    static constexpr qreal kStrokeWidth = 2;

    std::optional<qreal> progress; // 0..1, or none for indeterminate
    qreal phase = 0;               // the animation's value, 0..1
    QColor color;
    QColor trackColor;

    // The stadium centred in a paint area of `size` (it may extend beyond it): from the middle of
    // the top edge clockwise, the right end's arc, the bottom edge, the left end's arc, closed.
    static QPainterPath outlineFor(const QSizeF &size);

    // The stretches of an outline of `length` to stroke in the progress colour, as (from, to)
    // distances along it. The indeterminate segment wraps past the start.
    static QList<std::pair<qreal, qreal>> strokedRanges(std::optional<qreal> progress, qreal phase,
                                                        qreal length);

    // The part of `path` between two distances along it.
    static QPainterPath section(const QPainterPath &path, qreal from, qreal to);

    void paint(QPainter &painter, const QSizeF &size) const;

    // A new painter needs a repaint when anything it paints from differs.
    bool shouldRepaint(const StadiumProgressPainter &previous) const;
};

} // namespace quillmere
