/*
 * Draws the rim of the glass: ring and arrow merged into one outline, with a blurred shadow and a
 * halo around it. The layout is kept in the parent's coordinates; setGlassLayout fits the widget
 * around the lens, and painting shifts the painter back so that the layout can be used unchanged.
 * The blurred shadow is kept as an image between paints and rendered again when the radius, arrow
 * angle or pixel ratio changes. The crosshair is a free function that draws with the caller's
 * painter.
 */
#include "views/magnifier/magnifying_glass_frame.h"

#include "theme/theme_notifier.h"
#include "views/material/shadow.h"

#include <QPainter>

#include <cmath>

namespace quillmere {

namespace {
// The frame layer reaches this far beyond the lens: the arrow, the shadow and the halo.
constexpr double kFrameReach = 39.5;
// Shadow and halo sizes are in logical pixels; the blur multiplies its sigma by the device pixel
// ratio because it works on the image's own pixels.
constexpr double kShadowSigma = 6;
constexpr double kShadowDrop = 3;
constexpr double kHaloWidth = 3;
} // namespace

MagnifyingGlassFrameStyle magnifyingGlassFrameStyle(const QWidget *widget)
{
    const AppTheme &theme = appTheme(widget);
    return {theme.isDark() ? QColor(255, 255, 255, 230) : QColor(0, 0, 0, 230),
            theme.color(&color::ColorScheme::surfaceContainerHigh),
            theme.color(&color::ColorScheme::inversePrimary)};
}

QPainterPath magnifyingGlassOutline(const MagnifyingGlassLayout &layout)
{
    // u points from the centre to the tip and n is perpendicular to it. The arrow's base crosses
    // the axis at r + 3, inside the disc of radius r + 4, so the union has no gap between them.
    // The point lies at r + 23.5, which is where compute() puts the tip.
    const double theta = layout.arrowAngle();
    const QPointF u(std::cos(theta), std::sin(theta));
    const QPointF n(-std::sin(theta), std::cos(theta));
    const QPointF c = layout.center;
    const double r = layout.radius;
    QPainterPath arrow;
    arrow.moveTo(c + u * (r + kGlassTipToLens));
    arrow.lineTo(c + u * (r + 3) + n * 16);
    arrow.lineTo(c + u * (r + 3) - n * 16);
    arrow.closeSubpath();
    QPainterPath disc;
    disc.addEllipse(c, r + kGlassRingWidth, r + kGlassRingWidth);
    return arrow.united(disc);
}

MagnifyingGlassFrame::MagnifyingGlassFrame(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MagnifyingGlassFrame::setGlassLayout(const MagnifyingGlassLayout &layout)
{
    // A hidden frame takes even an equal layout, so a first layout that matches the default one
    // still sets the geometry.
    if (layout == m_layout && isVisible())
        return;
    m_layout = layout;
    const QRectF reach = layout.lensRect().adjusted(-kFrameReach, -kFrameReach, kFrameReach, kFrameReach);
    const QRect bounds = reach.toAlignedRect();
    if (bounds != geometry())
        setGeometry(bounds);
    update();
}

void MagnifyingGlassFrame::paintEvent(QPaintEvent *)
{
    const MagnifyingGlassFrameStyle style = magnifyingGlassFrameStyle(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-QPointF(geometry().topLeft()));

    const QPainterPath outline = magnifyingGlassOutline(m_layout);
    QPainterPath lens;
    lens.addEllipse(m_layout.center, m_layout.radius, m_layout.radius);

    // Shadow and halo only outside the outline.
    QPainterPath outside;
    // The halo's pen is centred on the outline, so this clip leaves the outer 1.5 of its 3 pixels.
    // It also keeps the shadow from darkening the lens.
    outside.addRect(QRectF(geometry()).adjusted(-1, -1, 1, 1));
    outside = outside.subtracted(outline);
    painter.save();
    painter.setClipPath(outside);
    const double scale = painter.device()->devicePixelRatioF();
    const double angle = m_layout.arrowAngle();
    // The stored radius starts at -1, which forces a rendering on the first paint.
    if (m_shadowRadius != m_layout.radius || m_shadowAngle != angle || m_shadowScale != scale) {
        // Rendered about the lens centre, so moving the glass reuses it.
        const double half = m_layout.radius + kFrameReach;
        // Sized in device pixels: radius 90 gives half = 129.5, and at a ratio of 1.5 the side is
        // 388.5, rounded up to 389.
        m_shadow = QImage(QSize(int(std::ceil(2 * half * scale)), int(std::ceil(2 * half * scale))),
                          QImage::Format_ARGB32_Premultiplied);
        m_shadow.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the blur works on the image.
            QPainter p(&m_shadow);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            // Moves the lens centre to the middle of the image and the shape 3 down for the drop.
            p.translate(QPointF(half, half) - m_layout.center + QPointF(0, kShadowDrop));
            p.fillPath(outline, QColor(0, 0, 0, 64));
        }
        blurImage(m_shadow, kShadowSigma * scale);
        m_shadowRadius = m_layout.radius;
        m_shadowAngle = angle;
        m_shadowScale = scale;
    }
    const double half = m_layout.radius + kFrameReach;
    painter.drawImage(QRectF(m_layout.center - QPointF(half, half), QSizeF(2 * half, 2 * half)), m_shadow);
    painter.strokePath(outline, QPen(style.halo, kHaloWidth));
    painter.restore();

    // Cutting out the lens leaves it transparent, so the content below shows through.
    painter.fillPath(outline.subtracted(lens), style.frame);
}

void paintMagnifyingGlassCrosshair(QPainter &painter, QPointF center, const MagnifyingGlassFrameStyle &style)
{
    QPainterPath arms;
    for (const QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
        // The arms leave the centre open. Square caps add half the pen width at both ends: the
        // wide stroke runs from 1 to 17 and the narrow one from 2 to 16, which leaves a one pixel
        // edge in the frame colour.
        arms.moveTo(center + direction * 3);
        arms.lineTo(center + direction * 15);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(arms, QPen(style.frame, 4, Qt::SolidLine, Qt::SquareCap));
    painter.strokePath(arms, QPen(style.crosshair, 2, Qt::SolidLine, Qt::SquareCap));
    painter.restore();
}

} // namespace quillmere
