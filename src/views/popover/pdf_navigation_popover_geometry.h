#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

namespace quillmere {

// The side of its anchor a popover opens on. `top`: above, arrow pointing down; `bottom`:
// below, arrow pointing up; `left`/`right`: beside, arrow pointing at the anchor.
enum class PdfNavigationPopoverSide { top, bottom, left, right };

struct PdfNavigationPopoverMetrics
{
    // Depth of the arrow strip; also the least distance kept from the window's edges.
    static constexpr qreal kArrowHeight = 12;
    static constexpr qreal kArrowWidth = 24;
    static constexpr qreal kCornerRadius = 8;
    static constexpr qreal kBorderWidth = 1.75;
    static constexpr int kTransitionMs = 200;
};

inline bool isVerticalSide(PdfNavigationPopoverSide side)
{
    return side == PdfNavigationPopoverSide::top || side == PdfNavigationPopoverSide::bottom;
}

// The largest content a popover can hold in a window: the window less the arrow strip and
// the margins that keep the panel off the window's edges across the arrow's axis.
QSizeF pdfNavigationPopoverContentMaximum(PdfNavigationPopoverSide preferred, const QSizeF &window);

// The content plus the arrow strip (below/above for top and bottom, beside for the others).
QSizeF pdfNavigationPopoverPanelSize(PdfNavigationPopoverSide preferred, const QSizeF &content);

// The side the panel really opens on: the preferred one when the panel fits there with 12 to
// spare (>= for top and left, > for bottom and right), else the opposite one, never tested
// again.
PdfNavigationPopoverSide pdfNavigationPopoverEffectiveSide(PdfNavigationPopoverSide preferred,
                                                           const QRectF &anchor, const QSizeF &panel,
                                                           const QSizeF &window);

// Where the panel goes in the window: the arrow's tip on the anchor's edge, centred on the
// anchor across that axis when half the panel fits on both sides, else 12 from the edge.
QPointF pdfNavigationPopoverPanelOffset(PdfNavigationPopoverSide effective, const QRectF &anchor,
                                        const QSizeF &panel, const QSizeF &window);

// The whole arrangement of one open popover.
struct PdfNavigationPopoverLayout
{
    PdfNavigationPopoverSide side = PdfNavigationPopoverSide::bottom; // the effective side
    QRectF panel;                                                     // window coordinates
    QRectF body;                                                      // panel coordinates
    QRectF arrow;                                                     // panel coordinates
    QPointF scaleOrigin;                                              // the arrow's tip, panel coordinates

    bool operator==(const PdfNavigationPopoverLayout &) const = default;

    // `content` is the size the body asks for; it is kept inside the window.
    static PdfNavigationPopoverLayout compute(PdfNavigationPopoverSide preferred, const QRectF &anchor,
                                              const QSizeF &content, const QSizeF &window);

    // The same with the panel moved to whole pixels; the arrow still points at the same spot.
    PdfNavigationPopoverLayout snapped() const;
};

// The pixels of a body of `size` that lie wholly inside its rounded corners (quadratic
// curves of `radius`), so content clipped to it never shows past the outline's curve.
QRegion pdfNavigationPopoverBodyMask(const QSize &size,
                                     qreal radius = PdfNavigationPopoverMetrics::kCornerRadius);

// One step of the panel's outline.
struct PopoverOutlineStep
{
    enum class Kind { moveTo, lineTo, quadTo, close };
    Kind kind = Kind::moveTo;
    QPointF control; // quadTo only
    QPointF end;

    bool operator==(const PopoverOutlineStep &) const = default;
};

// The closed outline of body and arrow as one shape: the arrow's base lies on the body's
// edge and the corners are quadratic curves of the corner radius. Next to a corner the
// arrow's base narrows so that it never runs into the curve.
class PdfNavigationPopoverPath
{
public:
    explicit PdfNavigationPopoverPath(qreal cornerRadius = PdfNavigationPopoverMetrics::kCornerRadius)
        : m_radius(cornerRadius)
    {}

    qreal cornerRadius() const { return m_radius; }

    QList<PopoverOutlineStep> steps(PdfNavigationPopoverSide side, const QRectF &arrow,
                                    const QRectF &body) const;
    QPainterPath draw(PdfNavigationPopoverSide side, const QRectF &arrow, const QRectF &body) const;

private:
    // `tip` is the arrow's tip along the edge it sits on.
    QList<PopoverOutlineStep> steps(PdfNavigationPopoverSide side, const QRectF &arrow, const QRectF &body,
                                    qreal tip) const;

    qreal m_radius;
};

} // namespace quillmere
