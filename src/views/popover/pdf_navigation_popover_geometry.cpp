/*
 * Turns an anchor rectangle, a content size and a window size into the place and shape of a
 * popover. compute() runs the free functions in a fixed order: cap the content, add the arrow
 * strip, choose the side, find the panel's offset, then place body and arrow inside the panel. The
 * panel is in window coordinates, the body and arrow in panel coordinates, so they move with it.
 * PdfNavigationPopoverPath takes the arrow and body rectangles and lists the outline as steps,
 * which draw() replays into a QPainterPath. Nothing here keeps state between calls; results depend
 * on the arguments and, for the path, its corner radius.
 */
#include "views/popover/pdf_navigation_popover_geometry.h"

#include <QtMath>

namespace quillmere {

namespace {

using Side = PdfNavigationPopoverSide;
using Step = PopoverOutlineStep;
constexpr qreal kArrow = PdfNavigationPopoverMetrics::kArrowHeight;
// The margin is tied to the arrow's depth, so changing kArrowHeight also moves panels relative to
// the window's edges.
constexpr qreal kMargin = PdfNavigationPopoverMetrics::kArrowHeight;
constexpr qreal kHalfArrowWidth = PdfNavigationPopoverMetrics::kArrowWidth / 2;

// Centred on the anchor when half the panel fits on both sides, else 12 from the edge the
// anchor is near.
qreal crossAxisOffset(qreal anchorStart, qreal anchorEnd, qreal panelExtent, qreal windowExtent)
{
    // With a panel 200 wide in a window of 800, an anchor from 300 to 340 gives 220 (centred), one
    // from 50 to 90 gives 12, and one from 740 to 780 gives 588. The test uses the anchor's edges
    // rather than its centre, so a centred panel stays inside the window.
    const qreal half = panelExtent / 2;
    if (anchorStart > half && windowExtent - anchorEnd > half)
        return anchorStart + (anchorEnd - anchorStart) / 2 - half;
    // When neither half fits, this test comes first, so the near edge wins.
    if (anchorStart < half)
        return kMargin;
    return windowExtent - kMargin - panelExtent;
}

Step move(QPointF p)
{
    return {Step::Kind::moveTo, {}, p};
}

Step line(QPointF p)
{
    return {Step::Kind::lineTo, {}, p};
}

Step quad(QPointF c, QPointF e)
{
    return {Step::Kind::quadTo, c, e};
}

} // namespace

QSizeF pdfNavigationPopoverContentMaximum(PdfNavigationPopoverSide preferred, const QSizeF &window)
{
    // Beyond the arrow strip, the panel keeps 12 from both edges across the arrow's axis, so
    // a narrow window never cuts it off.
    const QSizeF room = isVerticalSide(preferred)
                            ? QSizeF(window.width() - 2 * kMargin, window.height() - kArrow)
                            : QSizeF(window.width() - kArrow, window.height() - 2 * kMargin);
    // A window smaller than the strip and margins would give a negative size; it becomes 0
    // instead.
    return room.expandedTo(QSizeF(0, 0));
}

// Only the axis of `preferred` matters: a popover that flips to the opposite side has the same
// size, so the size can be worked out before the side is known.
QSizeF pdfNavigationPopoverPanelSize(PdfNavigationPopoverSide preferred, const QSizeF &content)
{
    return isVerticalSide(preferred) ? QSizeF(content.width(), content.height() + kArrow)
                                     : QSizeF(content.width() + kArrow, content.height());
}

PdfNavigationPopoverSide pdfNavigationPopoverEffectiveSide(PdfNavigationPopoverSide preferred,
                                                           const QRectF &anchor, const QSizeF &panel,
                                                           const QSizeF &window)
{
    // The panel's extent already includes the arrow strip. For a panel 212 high, `top` holds from
    // an anchor top of 224 and flips at 223; in a window 600 high, `bottom` holds for an anchor
    // bottom of 375 and flips at 376.
    switch (preferred) {
    case Side::top:
        return anchor.top() >= panel.height() + kMargin ? Side::top : Side::bottom;
    case Side::bottom:
        return window.height() > anchor.bottom() + panel.height() + kMargin ? Side::bottom : Side::top;
    case Side::left:
        return anchor.left() >= panel.width() + kMargin ? Side::left : Side::right;
    case Side::right:
        return window.width() > anchor.right() + panel.width() + kMargin ? Side::right : Side::left;
    }
    return preferred;
}

QPointF pdfNavigationPopoverPanelOffset(PdfNavigationPopoverSide effective, const QRectF &anchor,
                                        const QSizeF &panel, const QSizeF &window)
{
    // The panel touches the anchor with no gap, since the arrow strip inside the panel provides
    // the distance between anchor and body.
    switch (effective) {
    case Side::top:
    case Side::bottom: {
        const qreal x = crossAxisOffset(anchor.left(), anchor.right(), panel.width(), window.width());
        return {x, effective == Side::bottom ? anchor.bottom() : anchor.top() - panel.height()};
    }
    case Side::left:
    case Side::right: {
        const qreal y = crossAxisOffset(anchor.top(), anchor.bottom(), panel.height(), window.height());
        return {effective == Side::right ? anchor.right() : anchor.left() - panel.width(), y};
    }
    }
    return {};
}

PdfNavigationPopoverLayout PdfNavigationPopoverLayout::compute(PdfNavigationPopoverSide preferred,
                                                               const QRectF &anchor, const QSizeF &content,
                                                               const QSizeF &window)
{
    // Content of 500 x 100 in a 400 x 300 window opening below becomes 376 x 100. An invalid size,
    // which Qt gives as -1 x -1, becomes 0 x 0.
    const QSizeF body =
        content.boundedTo(pdfNavigationPopoverContentMaximum(preferred, window)).expandedTo(QSizeF(0, 0));
    const QSizeF panelSize = pdfNavigationPopoverPanelSize(preferred, body);
    PdfNavigationPopoverLayout layout;
    layout.side = pdfNavigationPopoverEffectiveSide(preferred, anchor, panelSize, window);
    const QPointF offset = pdfNavigationPopoverPanelOffset(layout.side, anchor, panelSize, window);
    layout.panel = QRectF(offset, panelSize);
    // For bottom and right the arrow strip comes before the body, so the body is pushed past it;
    // for top and left the strip follows the body.
    const QPointF bodyOffset = layout.side == Side::bottom  ? QPointF(0, kArrow)
                               : layout.side == Side::right ? QPointF(kArrow, 0)
                                                            : QPointF(0, 0);
    layout.body = QRectF(bodyOffset, body);
    // The arrow points at the anchor's centre line, wherever the panel had to go.
    const qreal ax = anchor.left() + anchor.width() / 2 - kHalfArrowWidth - offset.x();
    const qreal ay = anchor.top() + anchor.height() / 2 - kHalfArrowWidth - offset.y();
    const qreal arrowWidth = PdfNavigationPopoverMetrics::kArrowWidth;
    // With an anchor from 50 to 90 and the panel at x = 12, ax is 46: the tip lies at 58 in the
    // panel, which is 70 in the window, the anchor's centre. The arrow may reach past the body
    // here, even to negative values; steps() narrows it when the outline is built.
    switch (layout.side) {
    case Side::bottom:
        layout.arrow = QRectF(ax, 0, arrowWidth, kArrow);
        layout.scaleOrigin = QPointF(ax + kHalfArrowWidth, 0);
        break;
    case Side::top:
        layout.arrow = QRectF(ax, body.height(), arrowWidth, kArrow);
        layout.scaleOrigin = QPointF(ax + kHalfArrowWidth, panelSize.height());
        break;
    case Side::right:
        layout.arrow = QRectF(0, ay, kArrow, arrowWidth);
        layout.scaleOrigin = QPointF(0, ay + kHalfArrowWidth);
        break;
    case Side::left:
        layout.arrow = QRectF(body.width(), ay, kArrow, arrowWidth);
        layout.scaleOrigin = QPointF(panelSize.width(), ay + kHalfArrowWidth);
        break;
    }
    return layout;
}

PdfNavigationPopoverLayout PdfNavigationPopoverLayout::snapped() const
{
    PdfNavigationPopoverLayout out = *this;
    const QPointF whole(qRound(panel.left()), qRound(panel.top()));
    // The arrow and tip move opposite to the panel. A panel going from 10.4 to 10 shifts an arrow
    // at 46 to 46.4, so it stays at 56.4 in the window. The body keeps its offset in the panel and
    // so moves with it.
    const QPointF shift = panel.topLeft() - whole;
    out.panel.moveTopLeft(whole);
    out.arrow.translate(shift);
    out.scaleOrigin += shift;
    return out;
}

QRegion pdfNavigationPopoverBodyMask(const QSize &size, qreal radius)
{
    QRegion region(QRect(QPoint(0, 0), size));
    // Stopping at half the height keeps the top and bottom cuts from overlapping. y also stays
    // below the radius, so a radius of 0 runs no rows and never divides by zero.
    const int rows = qMin(qCeil(radius), size.height() / 2);
    for (int y = 0; y < rows; ++y) {
        // The curve from (r, 0) through the corner (0, 0) to (0, r) is x = r (1 - sqrt(v / r))^2
        // at height v; the row from y to y + 1 is wholly inside right of its value at y.
        const qreal root = 1 - qSqrt(y / radius);
        // Rounding up drops pixels the curve only partly covers. A radius of 8 gives insets of 8,
        // 4, 2, 2, 1, 1, 1 and 1 from the outer row inwards.
        const int inset = qMin(qCeil(radius * root * root), size.width() / 2);
        if (inset <= 0)
            continue;
        for (const int row : {y, size.height() - 1 - y}) {
            region -= QRect(0, row, inset, 1);
            region -= QRect(size.width() - inset, row, inset, 1);
        }
    }
    return region;
}

QList<PopoverOutlineStep> PdfNavigationPopoverPath::steps(PdfNavigationPopoverSide side, const QRectF &R,
                                                          const QRectF &B) const
{
    const qreal r = m_radius;
    const qreal cx = R.left() + R.width() / 2;
    const qreal cy = R.top() + R.height() / 2;
    // The arrow's base stays on the straight part of the edge: next to a corner (a panel
    // pushed to the window's edge, its anchor close to that edge) it narrows on that side
    // instead of running into the curve, where the outline would fold back on itself.
    const auto along = [r](qreal value, qreal start, qreal end) {
        // An edge shorter than two radii has no straight part, and qBound needs its minimum not to
        // exceed its maximum, so the point goes to the middle of the edge.
        return start + r <= end - r ? qBound(start + r, value, end - r) : (start + end) / 2;
    };
    // A base cut at the corner ends where the edge's straight part begins: no line of length 0.
    const auto withoutRepeats = [](QList<Step> list) {
        // Going backwards keeps the indices still to be visited valid after a removal. The opening
        // moveTo at index 0 is never removed.
        for (qsizetype i = list.size() - 1; i > 0; --i) {
            if (list.at(i).kind == Step::Kind::lineTo && list.at(i).end == list.at(i - 1).end)
                list.removeAt(i);
        }
        return list;
    };
    // The tip is clamped separately because a narrowed base is no longer centred on it. On a body
    // edge from 0 to 376 with radius 8, an arrow from -9 to 15 gets a base from 8 to 15 and its
    // tip at 8, not at 11.5.
    if (isVerticalSide(side)) {
        const qreal left = along(R.left(), B.left(), B.right());
        const qreal right = along(R.right(), B.left(), B.right());
        const QRectF clamped(QPointF(left, R.top()), QPointF(right, R.bottom()));
        if (clamped != R)
            return withoutRepeats(steps(side, clamped, B, along(cx, B.left(), B.right())));
    } else {
        const qreal top = along(R.top(), B.top(), B.bottom());
        const qreal bottom = along(R.bottom(), B.top(), B.bottom());
        const QRectF clamped(QPointF(R.left(), top), QPointF(R.right(), bottom));
        if (clamped != R)
            return withoutRepeats(steps(side, clamped, B, along(cy, B.top(), B.bottom())));
    }
    return steps(side, R, B, isVerticalSide(side) ? cx : cy);
}

QList<PopoverOutlineStep> PdfNavigationPopoverPath::steps(PdfNavigationPopoverSide side, const QRectF &R,
                                                          const QRectF &B, qreal tip) const
{
    const qreal r = m_radius;
    // Both names hold the same value; each case uses the one that runs along its edge.
    const qreal cx = tip;
    const qreal cy = tip;
    const Step close{Step::Kind::close, {}, {}};
    // Each case goes from one end of the arrow's base over the tip to the other end, then round
    // the body's corners. The last stretch back to the base is left to the close step.
    switch (side) {
    case Side::bottom:
        return {move({R.left(), R.bottom()}),
                line({cx, R.top()}),
                line({R.right(), R.bottom()}),
                line({B.right() - r, B.top()}),
                quad({B.right(), B.top()}, {B.right(), B.top() + r}),
                line({B.right(), B.bottom() - r}),
                quad({B.right(), B.bottom()}, {B.right() - r, B.bottom()}),
                line({B.left() + r, B.bottom()}),
                quad({B.left(), B.bottom()}, {B.left(), B.bottom() - r}),
                line({B.left(), B.top() + r}),
                quad({B.left(), B.top()}, {B.left() + r, B.top()}),
                close};
    case Side::top:
        return {move({R.left(), R.top()}),
                line({cx, R.bottom()}),
                line({R.right(), R.top()}),
                line({B.right() - r, B.bottom()}),
                quad({B.right(), B.bottom()}, {B.right(), B.bottom() - r}),
                line({B.right(), B.top() + r}),
                quad({B.right(), B.top()}, {B.right() - r, B.top()}),
                line({B.left() + r, B.top()}),
                quad({B.left(), B.top()}, {B.left(), B.top() + r}),
                line({B.left(), B.bottom() - r}),
                quad({B.left(), B.bottom()}, {B.left() + r, B.bottom()}),
                close};
    case Side::left:
        return {move({R.left(), R.top()}),
                line({R.right(), cy}),
                line({R.left(), R.bottom()}),
                line({B.right(), B.bottom() - r}),
                quad({B.right(), B.bottom()}, {B.right() - r, B.bottom()}),
                line({B.left() + r, B.bottom()}),
                quad({B.left(), B.bottom()}, {B.left(), B.bottom() - r}),
                line({B.left(), B.top() + r}),
                quad({B.left(), B.top()}, {B.left() + r, B.top()}),
                line({B.right() - r, B.top()}),
                quad({B.right(), B.top()}, {B.right(), B.top() + r}),
                close};
    case Side::right:
        return {move({R.right(), R.top()}),
                line({R.left(), cy}),
                line({R.right(), R.bottom()}),
                line({B.left(), B.bottom() - r}),
                quad({B.left(), B.bottom()}, {B.left() + r, B.bottom()}),
                line({B.right() - r, B.bottom()}),
                quad({B.right(), B.bottom()}, {B.right(), B.bottom() - r}),
                line({B.right(), B.top() + r}),
                quad({B.right(), B.top()}, {B.right() - r, B.top()}),
                line({B.left() + r, B.top()}),
                quad({B.left(), B.top()}, {B.left(), B.top() + r}),
                close};
    }
    return {};
}

QPainterPath PdfNavigationPopoverPath::draw(PdfNavigationPopoverSide side, const QRectF &arrow,
                                            const QRectF &body) const
{
    QPainterPath path;
    for (const Step &step : steps(side, arrow, body)) {
        switch (step.kind) {
        case Step::Kind::moveTo:
            path.moveTo(step.end);
            break;
        case Step::Kind::lineTo:
            path.lineTo(step.end);
            break;
        case Step::Kind::quadTo:
            path.quadTo(step.control, step.end);
            break;
        case Step::Kind::close:
            // Closing joins the last corner to the arrow's base, so a stroked outline has a proper
            // join there instead of two loose ends.
            path.closeSubpath();
            break;
        }
    }
    return path;
}

} // namespace quillmere
