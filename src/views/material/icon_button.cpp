/*
 * Paints a round glyph button on top of the state tracked by its base class. The setters for its
 * look store a value and request a repaint; paintEvent then draws the state layer, the focus ring
 * and the glyph, in that order, so the glyph stays on top.
 */
#include "views/material/icon_button.h"

#include "theme/theme_notifier.h"
#include "views/material/symbol_icon.h"

#include <QPainter>

namespace quillmere {

namespace {
constexpr int kTarget = 48;
constexpr qreal kCircle = 40;
constexpr qreal kGlyph = 24;
constexpr int kCompact = 32;
constexpr qreal kCompactGlyph = 18;
} // namespace

IconButton::IconButton(SymbolCodePoint icon, const QString &tooltip, QWidget *parent)
    : MaterialButtonBase(parent)
    , m_icon(icon)
{
    setTooltipText(tooltip);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconButton::setIcon(SymbolCodePoint icon)
{
    m_icon = icon;
    update();
}

void IconButton::setTooltipText(const QString &tooltip)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void IconButton::setForegroundRole(ColorRole role)
{
    m_foreground = role;
    update();
}

void IconButton::setMirrorInRightToLeft(bool mirror)
{
    m_mirrorInRightToLeft = mirror;
    update();
}

void IconButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

// The size hint depends on this flag and the size policy is fixed, so the layout has to be told as
// well as the painter.
void IconButton::setCompact(bool compact)
{
    m_compact = compact;
    updateGeometry();
    update();
}

QSize IconButton::sizeHint() const
{
    return m_compact ? QSize(kCompact, kCompact) : QSize(kTarget, kTarget);
}

void IconButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal diameter = m_compact ? qMin(width(), height()) : kCircle;
    // Centres the circle: 40 in a box of 48 leaves 4 on each side, while a compact circle fills
    // the shorter side.
    const QRectF circle(QPointF(width() - diameter, height() - diameter) / 2, QSizeF(diameter, diameter));
    // Selection only overrides the stored role, which applies again once the button is deselected.
    const ColorRole foreground = m_selected ? &color::ColorScheme::primary : m_foreground;

    const bool enabled = isEnabled();
    const qreal stateOpacity = stateLayerOpacity();
    if (stateOpacity > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(foreground, stateOpacity));
        painter.drawEllipse(circle);
    }
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide, so an inset of 1 puts the ring's outer edge on the circle's edge.
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    const QColor glyph =
        enabled ? theme.color(foreground) : theme.color(&color::ColorScheme::onSurface, 0.38);
    paintSymbol(painter, circle, m_icon, m_compact ? kCompactGlyph : kGlyph, glyph, m_selected,
                mirrorFor(this, m_mirrorInRightToLeft));
}

} // namespace quillmere
