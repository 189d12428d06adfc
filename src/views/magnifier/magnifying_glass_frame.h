#pragma once

#include "views/magnifier/magnifying_glass_layout.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

namespace quillmere {

struct MagnifyingGlassFrameStyle
{
    QColor frame;
    QColor halo;
    QColor crosshair;

    bool operator==(const MagnifyingGlassFrameStyle &) const = default;
};

// The glass's colours from the theme: a near-black rim in the light theme and a near-white one
// in the dark theme, a halo in the high surface container colour.
MagnifyingGlassFrameStyle magnifyingGlassFrameStyle(const QWidget *widget);

// The arrow and the disc of radius r + 4 about the centre, as one outline.
QPainterPath magnifyingGlassOutline(const MagnifyingGlassLayout &layout);

// The rim with its arrow, the shadow and halo around it. It floats over the lens's
// surroundings (the lens rectangle grown by 39.5) and lets every pointer through.
class MagnifyingGlassFrame : public QWidget
{
    Q_OBJECT

public:
    explicit MagnifyingGlassFrame(QWidget *parent = nullptr);

    void setGlassLayout(const MagnifyingGlassLayout &layout);
    const MagnifyingGlassLayout &glassLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MagnifyingGlassLayout m_layout;
    // The blurred shadow depends only on the shape, not on where the glass is.
    QImage m_shadow;
    double m_shadowRadius = -1;
    double m_shadowAngle = 0;
    double m_shadowScale = 0;
};

// The crosshair at the lens centre while the glass is being moved; drawn over the content.
void paintMagnifyingGlassCrosshair(QPainter &painter, QPointF center, const MagnifyingGlassFrameStyle &style);

} // namespace quillmere
