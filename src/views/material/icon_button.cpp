#include "views/material/icon_button.h"

#include "theme/theme_notifier.h"
#include "views/material/symbol_icon.h"

#include <QPainter>

namespace quillmere {

namespace {
constexpr int kTarget = 48;
constexpr qreal kCircle = 40;
constexpr qreal kGlyph = 24;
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

QSize IconButton::sizeHint() const
{
    return {kTarget, kTarget};
}

void IconButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(QPointF(width() - kCircle, height() - kCircle) / 2, QSizeF(kCircle, kCircle));

    const bool enabled = isEnabled();
    const qreal stateOpacity = stateLayerOpacity();
    if (stateOpacity > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(m_foreground, stateOpacity));
        painter.drawEllipse(circle);
    }
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    const QColor glyph =
        enabled ? theme.color(m_foreground) : theme.color(&color::ColorScheme::onSurface, 0.38);
    paintSymbol(painter, circle, m_icon, kGlyph, glyph, false, mirrorFor(this, m_mirrorInRightToLeft));
}

} // namespace quillmere
