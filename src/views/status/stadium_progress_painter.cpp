/*
 * Computes a pill-shaped path and strokes parts of it to show progress. paint() draws the whole
 * outline as a track, asks strokedRanges() which stretches of its length to colour, and has
 * section() cut each one out. Distances count from the path's first point, so the start and
 * direction chosen in outlineFor() decide where progress begins and which way it moves.
 */
#include "views/status/stadium_progress_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillmere {

QPainterPath StadiumProgressPainter::outlineFor(const QSizeF &size)
{
    const qreal radius = kHeight / 2;
    // The box keeps its size whatever the area: in 24 x 24 it runs from (-15, -3) to (39, 27).
    const QRectF box(QPointF((size.width() - kWidth) / 2, (size.height() - kHeight) / 2),
                     QSizeF(kWidth, kHeight));
    const qreal leftCentre = box.left() + radius;
    const qreal rightCentre = box.right() - radius;
    QPainterPath path;
    path.moveTo(box.center().x(), box.top());
    path.lineTo(rightCentre, box.top());
    // Qt's angles run counter-clockwise from three o'clock: from the top (90°) clockwise to the
    // bottom, then from the bottom (270°) clockwise to the top.
    path.arcTo(QRectF(rightCentre - radius, box.top(), 2 * radius, 2 * radius), 90, -180);
    path.lineTo(leftCentre, box.bottom());
    path.arcTo(QRectF(leftCentre - radius, box.top(), 2 * radius, 2 * radius), 270, -180);
    // Joins the end of the left arc to the start in the middle, the last 12 of the top edge.
    path.closeSubpath();
    return path;
}

QList<std::pair<qreal, qreal>> StadiumProgressPainter::strokedRanges(std::optional<qreal> progress,
                                                                     qreal phase, qreal length)
{
    if (progress) {
        // Zero or less leaves the bare track; more than 1 is cut to the full length.
        if (*progress > 0)
            return {{0, std::clamp(*progress, qreal(0), qreal(1)) * length}};
        return {};
    }
    // At phase 0.9 of a length of 100 the segment runs from 90 to 115, which becomes (90, 100) and
    // (0, 15).
    const qreal start = phase * length;
    const qreal end = start + 0.25 * length;
    QList<std::pair<qreal, qreal>> ranges{{start, std::min(length, end)}};
    if (end > length)
        ranges.append({0, end - length});
    return ranges;
}

QPainterPath StadiumProgressPainter::section(const QPainterPath &path, qreal from, qreal to)
{
    QPainterPath out;
    const qreal length = path.length();
    if (length <= 0 || to <= from)
        return out;
    from = std::clamp(from, qreal(0), length);
    to = std::clamp(to, qreal(0), length);
    // Sampled about every half pixel: smooth at the sizes the icon is drawn.
    const int steps = std::max(1, int(std::ceil((to - from) * 2)));
    for (int i = 0; i <= steps; ++i) {
        const qreal at = from + (to - from) * i / steps;
        // Along curves the percent does not grow evenly with distance, so the distance is
        // converted first.
        const QPointF point = path.pointAtPercent(path.percentAtLength(at));
        if (i == 0)
            out.moveTo(point);
        else
            out.lineTo(point);
    }
    return out;
}

void StadiumProgressPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QPainterPath outline = outlineFor(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(trackColor, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(outline);
    const qreal length = outline.length();
    // Drawn second, so the progress colour covers the track beneath it.
    painter.setPen(QPen(color, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const auto &[from, to] : strokedRanges(progress, phase, length))
        painter.drawPath(section(outline, from, to));
    painter.restore();
}

bool StadiumProgressPainter::shouldRepaint(const StadiumProgressPainter &previous) const
{
    // Compares exactly. The size takes no part, as paint() is handed it on each call.
    return progress != previous.progress || phase != previous.phase || color != previous.color ||
           trackColor != previous.trackColor;
}

} // namespace quillmere
