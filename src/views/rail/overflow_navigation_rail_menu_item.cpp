/*
 * Draws one row of the overflow menu, an icon followed by a label, and works as a button whose
 * click the menu turns into the destination's index. The constructor takes everything the row
 * shows, and the menu builds new rows when its entries change. The size hint and the painting
 * share the same paddings, gap and label font, so they must change together or labels get cut
 * short.
 */
#include "views/rail/overflow_navigation_rail_menu_item.h"

#include "theme/theme_notifier.h"
#include "views/rail/navigation_rail_destination_button.h"

#include <QKeyEvent>
#include <QPainter>

namespace quillmere {

OverflowNavigationRailMenuItem::OverflowNavigationRailMenuItem(int index, const NavigationRailIcon &icon,
                                                               const QString &label, bool selected,
                                                               QWidget *parent)
    : MaterialButtonBase(parent)
    , m_index(index)
    , m_icon(icon)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("overflow-navigation-rail-menu-%1").arg(index));
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An icon may have no decoration. When it has one, a change only repaints the row, as the
    // width does not depend on it.
    if (NavigationRailIconDecoration *decoration = icon.decoration())
        connect(decoration, &NavigationRailIconDecoration::changed, this, qOverload<>(&QWidget::update));
}

QSize OverflowNavigationRailMenuItem::sizeHint() const
{
    const QFontMetricsF metrics(appTheme(this).text.labelLarge.font);
    const qreal width = 2 * kHorizontalPadding + NavigationRailIcon::kSize + kIconLabelGap +
                        metrics.horizontalAdvance(text());
    // Rounded up, since losing a fraction of a pixel would elide a label that should just fit:
    // 150.2 becomes 151.
    return {qCeil(width), kHeight};
}

void OverflowNavigationRailMenuItem::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();

    // Painted from back to front: selection, state layer, focus ring, then icon and label, so the
    // fills never cover the content.
    if (m_selected)
        painter.fillRect(box, theme.color(&S::secondaryContainer));
    const ColorRole content = m_selected ? &S::onSecondaryContainer : &S::onSurface;
    if (const qreal opacity = stateLayerOpacity(); opacity > 0)
        painter.fillRect(box, theme.color(content, opacity));
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 4, 4);
    }

    const bool enabled = isEnabled();
    const QColor iconColor = !enabled     ? theme.color(&S::onSurface, 0.38)
                             : m_selected ? theme.color(&S::onSecondaryContainer)
                                          : theme.color(&S::onSurfaceVariant);
    const QColor labelColor = !enabled     ? theme.color(&S::onSurface, 0.38)
                              : m_selected ? theme.color(&S::onSecondaryContainer)
                                           : theme.color(&S::onSurface);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal iconLeft =
        rtl ? box.width() - kHorizontalPadding - NavigationRailIcon::kSize : kHorizontalPadding;
    const QRectF iconBox(iconLeft, (box.height() - NavigationRailIcon::kSize) / 2, NavigationRailIcon::kSize,
                         NavigationRailIcon::kSize);
    m_icon.paint(painter, iconBox, iconColor, theme, layoutDirection());

    const TextStyle &style = theme.text.labelLarge;
    const qreal start = kHorizontalPadding + NavigationRailIcon::kSize + kIconLabelGap;
    // Measured from the leading edge, so the width holds for both directions; it stops at 0 when
    // the row is narrower than its fixed parts.
    const qreal available = qMax(0.0, box.width() - start - kHorizontalPadding);
    const QRectF textBox(rtl ? kHorizontalPadding : start, 0, available, box.height());
    painter.setFont(style.font);
    painter.setPen(labelColor);
    painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     QFontMetricsF(style.font).elidedText(text(), Qt::ElideRight, available));
}

} // namespace quillmere
