/*
 * Paints the button that extends or collapses the rail, and computes the width it asks for. One
 * value from 0 to 1, set by the owner through setAnimationValue(), governs the row's width, the
 * label's opacity and whether a tooltip is shown. The button runs no animation of its own. The
 * geometry helpers treat exactly 0 as the collapsed state, in which the icon is centred in the
 * button instead of held at the start edge.
 */
#include "views/rail/navigation_rail_toggle_button.h"

#include "theme/theme_notifier.h"
#include "views/material/symbol_icon.h"
#include "views/rail/navigation_rail_destination_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillmere {

NavigationRailToggleButton::NavigationRailToggleButton(SymbolCodePoint icon, const QString &label,
                                                       const QString &tooltip, QWidget *parent)
    : MaterialButtonBase(parent)
    , m_icon(icon)
    , m_tooltip(tooltip)
{
    setLabel(label);
    applyTooltip();
}

void NavigationRailToggleButton::setIcon(SymbolCodePoint icon)
{
    m_icon = icon;
    update();
}

void NavigationRailToggleButton::setLabel(const QString &label)
{
    // Collapsed, the label is not drawn but still names the button for assistive technology.
    setText(label);
    setAccessibleName(label);
    update();
}

void NavigationRailToggleButton::setTooltipText(const QString &tooltip)
{
    m_tooltip = tooltip;
    applyTooltip();
}

void NavigationRailToggleButton::setWidths(qreal minWidth, qreal extendedWidth)
{
    m_minWidth = minWidth;
    m_extendedWidth = extendedWidth;
    // The size hint depends on both widths, so any layout holding the button must ask for it
    // again.
    updateGeometry();
    update();
}

void NavigationRailToggleButton::setAnimationValue(qreal value)
{
    // The bounds make an undershooting value exactly 0, which the comparisons with 0 elsewhere
    // rely on.
    m_animation = qBound(0.0, value, 1.0);
    applyTooltip();
    updateGeometry();
    update();
}

void NavigationRailToggleButton::applyTooltip()
{
    // Only the fully collapsed button explains itself with a tooltip.
    setToolTip(m_animation == 0 ? m_tooltip : QString());
}

qreal NavigationRailToggleButton::rowMinWidth() const
{
    // Interpolates between the two widths: with 80 and 256, a value of 0.5 gives 80 + 176 * 0.5 =
    // 168.
    return m_minWidth + (m_extendedWidth - m_minWidth) * m_animation;
}

QSize NavigationRailToggleButton::sizeHint() const
{
    // The height is constant, 32 + 2 * 6 = 44; only the width follows the animation.
    return {qCeil(rowMinWidth()), qCeil(kIconBoxHeight + 2 * kVerticalPadding)};
}

QSize NavigationRailToggleButton::minimumSizeHint() const
{
    return sizeHint();
}

QRectF NavigationRailToggleButton::highlightRect() const
{
    // On the icon column; fully collapsed that is the button's own centre.
    const qreal centre = m_animation == 0                       ? width() / 2.0
                         : layoutDirection() == Qt::RightToLeft ? width() - m_minWidth / 2
                                                                : m_minWidth / 2;
    return {centre - kHighlightWidth / 2, kVerticalPadding, kHighlightWidth, kHighlightHeight};
}

void NavigationRailToggleButton::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF highlight = highlightRect();
    QPainterPath stadium;
    stadium.addRoundedRect(highlight, highlight.height() / 2, highlight.height() / 2);
    qreal overlay = 0;
    if (isEnabled()) {
        // Pressed and focused share the stronger opacity and win over hover. A disabled button
        // gets no overlay at all.
        if (isDown() || isFocusVisible())
            overlay = kPressedOpacity;
        else if (isHovered())
            overlay = kHoverOpacity;
    }
    if (overlay > 0) {
        // A translucent primary is used as it is; an opaque one at the state's opacity.
        const QColor primary = theme.color(&S::primary);
        painter.fillPath(stadium, primary.alpha() < 255 ? primary : theme.color(&S::primary, overlay));
    }
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        painter.drawPath(stadium);
        painter.setPen(Qt::NoPen);
    }

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Collapsed, the column is centred in case the button is wider than it; otherwise it keeps to
    // the start edge, which is the right one in right-to-left layouts.
    const qreal columnLeft = m_animation == 0 ? (width() - m_minWidth) / 2 : rtl ? width() - m_minWidth : 0;
    const QRectF iconBox(columnLeft, kVerticalPadding, m_minWidth, kIconBoxHeight);
    const QColor iconColor =
        isEnabled() ? theme.color(&S::onSurfaceVariant) : theme.color(&S::onSurface, 0.38);
    paintSymbol(painter, iconBox, m_icon, kIconSize, iconColor);

    // The label fades in during the first quarter of the extension, aligned to the start.
    const qreal labelOpacity = qMin(1.0, m_animation * 4);
    if (labelOpacity <= 0 || text().isEmpty())
        return;
    const TextStyle &style = theme.text.labelMedium;
    // What the column and the growing trailing space leave over. At 256 px, an 80 px column and
    // value 1 that is 168; at 168 px and value 0.5 it is 84. It never drops below 0.
    const qreal available = qMax(0.0, width() - m_minWidth - kTrailingSpace * m_animation);
    const QRectF textBox(rtl ? width() - m_minWidth - available : m_minWidth, 0, available, height());
    const QFontMetricsF fontMetrics(style.font);
    const qreal advance = fontMetrics.horizontalAdvance(text());
    // The text is not elided, so the clip is what keeps a long label inside the button.
    painter.setClipRect(textBox);
    painter.setOpacity(labelOpacity);
    painter.setFont(style.font);
    painter.setPen(isEnabled() ? theme.color(&S::onSurface) : theme.color(&S::onSurface, 0.38));
    // The line is as wide as the text, so right to left it has to be moved to end at the icon
    // column.
    const QRectF line(rtl ? textBox.right() - advance : textBox.left(), iconBox.top(), advance + 1,
                      iconBox.height());
    painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
}

} // namespace quillmere
