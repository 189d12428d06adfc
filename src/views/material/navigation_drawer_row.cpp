/*
 * Paints a drawer row as a pill with an icon and a label, and measures it from the same paddings.
 * Selection is a flag of its own, separate from the button's checked state: a click does not
 * change it, only setSelected() does. The flag picks the icon, the content colour and whether the
 * pill is filled.
 */
#include "views/material/navigation_drawer_row.h"

#include "theme/theme_notifier.h"
#include "views/material/symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {
constexpr qreal kIconSize = 24;
constexpr qreal kLeadingPadding = 16;
constexpr qreal kTrailingPadding = 24;
constexpr qreal kIconLabelGap = 12;
} // namespace

NavigationDrawerRow::NavigationDrawerRow(SymbolCodePoint icon, SymbolCodePoint selectedIcon,
                                         const QString &label, QWidget *parent)
    : MaterialButtonBase(parent)
    , m_icon(icon)
    , m_selectedIcon(selectedIcon)
{
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavigationDrawerRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize NavigationDrawerRow::sizeHint() const
{
    const QFontMetrics metrics(appTheme(this).text.labelLarge.font);
    // Adds up the same parts paintRow() lays out, so the two must change together: a label 80 wide
    // gives 16 + 24 + 12 + 80 + 24 = 156.
    const int width = qCeil(kLeadingPadding + kIconSize + kIconLabelGap) + metrics.horizontalAdvance(text()) +
                      qCeil(kTrailingPadding);
    return {width, kHeight};
}

QSize NavigationDrawerRow::minimumSizeHint() const
{
    // Leaves the label out, so a layout may make the row narrower than its text; paintRow() then
    // elides it.
    return {kHeight, kHeight};
}

void NavigationDrawerRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRow(painter);
}

void NavigationDrawerRow::paintRow(QPainter &painter)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    const bool enabled = isEnabled();
    if (m_selected)
        painter.fillPath(shape, theme.color(&S::secondaryContainer));

    // State layer: hover 8 %, press and focus 12 %, in the content colour.
    const ColorRole content = m_selected ? &S::onSecondaryContainer : &S::onSurfaceVariant;
    const qreal stateOpacity = stateLayerOpacity();
    if (stateOpacity > 0)
        painter.fillPath(shape, theme.color(content, stateOpacity));
    // No brush has been set on the painter, so this draws only the ring and leaves the fill below
    // it visible.
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        painter.drawPath(shape);
    }

    const QColor foreground = enabled ? theme.color(content) : theme.color(&S::onSurface, 0.38);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a row 300 wide the icon starts at 16, or at 260 from right to left. The text box spans 52
    // to 276, or 24 to 248, which keeps the gap of 12 on the icon's side in both.
    const qreal iconLeft = rtl ? width() - kLeadingPadding - kIconSize : kLeadingPadding;
    const QRectF iconBox(iconLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
    paintSymbol(painter, iconBox, m_selected ? m_selectedIcon : m_icon, kIconSize, foreground, m_selected);

    const TextStyle &label = theme.text.labelLarge;
    painter.setFont(label.font);
    painter.setPen(foreground);
    const qreal textStart = kLeadingPadding + kIconSize + kIconLabelGap;
    const QRectF textBox = rtl ? QRectF(kTrailingPadding, 0, width() - textStart - kTrailingPadding, height())
                               : QRectF(textStart, 0, width() - textStart - kTrailingPadding, height());
    // The width is rounded down so that the elided text is not measured against more room than the
    // box has.
    const QString elided =
        QFontMetrics(label.font).elidedText(text(), Qt::ElideRight, qFloor(textBox.width()));
    painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), elided);
}

} // namespace quillmere
