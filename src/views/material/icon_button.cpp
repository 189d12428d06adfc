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
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setTooltipText(tooltip);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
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

void IconButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(QPointF(width() - kCircle, height() - kCircle) / 2, QSizeF(kCircle, kCircle));

    const bool enabled = isEnabled();
    qreal stateOpacity = 0;
    if (enabled && isDown())
        stateOpacity = 0.12;
    else if (enabled && hasFocus())
        stateOpacity = 0.12;
    else if (enabled && m_hovered)
        stateOpacity = 0.08;
    if (stateOpacity > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(m_foreground, stateOpacity));
        painter.drawEllipse(circle);
    }
    if (enabled && hasFocus()) {
        painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    const QColor glyph =
        enabled ? theme.color(m_foreground) : theme.color(&color::ColorScheme::onSurface, 0.38);
    paintSymbol(painter, circle, m_icon, kGlyph, glyph, false, mirrorFor(this, m_mirrorInRightToLeft));
}

} // namespace quillmere
