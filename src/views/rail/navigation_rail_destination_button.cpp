/*
 * Paints one rail destination and reports whether a click came from the keyboard. Two independent
 * values drive the painting: m_selection, which the button animates itself after setSelected(),
 * and m_extendProgress, which the owner feeds in while the rail widens. The setters store their
 * value and ask for a repaint, and paintEvent() derives the indicator, the icon and the label from
 * the stored state. Decorations attached to the icons trigger repaints through their changed()
 * signal.
 */
#include "views/rail/navigation_rail_destination_button.h"

#include "theme/theme_notifier.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {
constexpr qreal kTrailingPadding = 8;
} // namespace

NavigationRailDestinationButton::NavigationRailDestinationButton(QWidget *parent)
    : MaterialButtonBase(parent)
{
    m_selectionAnimation.setDuration(kSelectionAnimationMs);
    // m_selection runs evenly from 0 to 1; the easing is applied in paintEvent(), since width and
    // opacity use the value differently.
    connect(&m_selectionAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_selection = value.toReal();
        update();
    });
}

void NavigationRailDestinationButton::setIcons(const NavigationRailIcon &icon,
                                               const NavigationRailIcon &selectedIcon)
{
    if (m_icon == icon && m_selectedIcon == selectedIcon)
        return;
    // The old decorations are let go before the icons are replaced; otherwise they would go on
    // repainting this button. A decoration that has been destroyed reads as null here.
    if (m_icon.decoration())
        disconnect(m_icon.decoration(), nullptr, this, nullptr);
    if (m_selectedIcon.decoration())
        disconnect(m_selectedIcon.decoration(), nullptr, this, nullptr);
    m_icon = icon;
    m_selectedIcon = selectedIcon;
    watchDecoration(m_icon);
    watchDecoration(m_selectedIcon);
    update();
}

void NavigationRailDestinationButton::watchDecoration(const NavigationRailIcon &icon)
{
    // Both icons may carry the same decoration. The unique connection then keeps one change from
    // asking for two updates.
    if (NavigationRailIconDecoration *decoration = icon.decoration())
        connect(decoration, &NavigationRailIconDecoration::changed, this, qOverload<>(&QWidget::update),
                Qt::UniqueConnection);
}

void NavigationRailDestinationButton::setLabel(const QString &label)
{
    setText(label);
    setAccessibleName(label);
    update();
}

void NavigationRailDestinationButton::setTooltipText(const QString &tooltip, bool shown)
{
    setToolTip(shown ? tooltip : QString());
    // Assistive technology gets the tooltip text even while no tooltip is shown, unless it merely
    // repeats the label. The comparison uses the current text, so the label has to be set first.
    setAccessibleDescription(tooltip != text() ? tooltip : QString());
}

void NavigationRailDestinationButton::setSelected(bool selected, bool animate)
{
    // A repeated call with the same state leaves a running animation alone, even when animate is
    // false.
    if (m_selected == selected)
        return;
    m_selected = selected;
    m_selectionAnimation.stop();
    // A button that isn't on screen jumps straight to the end state, so it doesn't play the change
    // when it appears later.
    if (!animate || !isVisible()) {
        m_selection = selected ? 1 : 0;
        update();
        return;
    }
    // A change of mind halfway continues from the value now shown, so the pill doesn't jump.
    m_selectionAnimation.setStartValue(m_selection);
    m_selectionAnimation.setEndValue(selected ? 1.0 : 0.0);
    m_selectionAnimation.start();
}

void NavigationRailDestinationButton::setIconColumnWidth(qreal width)
{
    m_iconColumnWidth = width;
    update();
}

void NavigationRailDestinationButton::setExtendProgress(qreal progress)
{
    m_extendProgress = progress;
    update();
}

QRectF NavigationRailDestinationButton::indicatorRect() const
{
    const qreal columnCentre = m_iconColumnWidth / 2;
    // The icon column sits at the start edge. With an 80 px column its centre is 40, and the 56 px
    // pill spans 12 to 68; right to left in a 256 px button the centre is 216.
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - columnCentre : columnCentre;
    return {x - kIndicatorWidth / 2, (height() - kIndicatorHeight) / 2, kIndicatorWidth, kIndicatorHeight};
}

void NavigationRailDestinationButton::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF indicator = indicatorRect();
    const qreal radius = indicator.height() / 2;
    QPainterPath pill;
    pill.addRoundedRect(indicator, radius, radius);

    // The indicator grows out from the icon's centre as the destination becomes selected.
    if (m_selection > 0) {
        // The pill starts at 40 % of its width. At m_selection 0.5 the curve gives 0.875, so the
        // width is 56 * 0.925 = 51.8 px. The opacity is already full at 0.3.
        const qreal grown = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_selection);
        const qreal width = kIndicatorWidth * (0.4 + 0.6 * grown);
        const QRectF box(indicator.center().x() - width / 2, indicator.top(), width, indicator.height());
        QPainterPath grownPill;
        grownPill.addRoundedRect(box, radius, radius);
        painter.setOpacity(qMin(1.0, m_selection / 0.3));
        painter.fillPath(grownPill, theme.color(&S::secondaryContainer));
        painter.setOpacity(1);
    }

    const ColorRole content = m_selected ? &S::onSecondaryContainer : &S::onSurface;
    // Hover and press feedback fill the whole pill, not the grown one, so they have their full
    // size on an unselected destination too.
    if (const qreal opacity = stateLayerOpacity(); opacity > 0)
        painter.fillPath(pill, theme.color(content, opacity));
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        painter.drawPath(pill);
        painter.setPen(Qt::NoPen);
    }

    const bool enabled = isEnabled();
    const QColor iconColor = !enabled     ? theme.color(&S::onSurface, 0.38)
                             : m_selected ? theme.color(&S::onSecondaryContainer)
                                          : theme.color(&S::onSurfaceVariant);
    // Without a usable selected icon the ordinary one stays in place, and only its colour changes.
    const NavigationRailIcon &icon = m_selected && !m_selectedIcon.isNull() ? m_selectedIcon : m_icon;
    icon.paint(painter, indicator, iconColor, theme, layoutDirection());

    // The label fades in during the first quarter of the extension.
    const qreal labelOpacity = qMin(1.0, m_extendProgress * 4);
    if (labelOpacity <= 0 || text().isEmpty())
        return;
    const TextStyle &style = theme.text.labelMedium;
    const QColor labelColor = !enabled     ? theme.color(&S::onSurface, 0.38)
                              : m_selected ? theme.color(&S::onSurface)
                                           : theme.color(&S::onSurfaceVariant);
    // The label begins right after the icon column. While the rail grows it is cut off by the
    // edge; only a fully extended rail too narrow for it (labels changed) elides it.
    const qreal start = m_iconColumnWidth;
    // The trailing padding grows with the rail. A 200 px button with an 80 px column at progress
    // 0.5 leaves 200 - 80 - 4 = 116 px for the label.
    const qreal available = qMax(0.0, width() - start - kTrailingPadding * m_extendProgress);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF textBox(rtl ? width() - start - available : start, 0, available, height());
    const QFontMetricsF fontMetrics(style.font);
    const QString shown =
        m_extendProgress >= 1 ? fontMetrics.elidedText(text(), Qt::ElideRight, available) : text();
    painter.setOpacity(labelOpacity);
    painter.setFont(style.font);
    painter.setPen(labelColor);
    // Until the rail is fully extended the text is laid out at its full length, and this clip cuts
    // it off at the edge.
    painter.setClipRect(textBox);
    // Right to left, the line is shifted so that the text ends at the icon column; left alignment
    // within the box then holds for both directions.
    const QRectF line(rtl ? textBox.right() - fontMetrics.horizontalAdvance(shown) : textBox.left(),
                      indicator.top(), fontMetrics.horizontalAdvance(shown) + 1, indicator.height());
    painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

void NavigationRailDestinationButton::keyPressEvent(QKeyEvent *event)
{
    // click() emits clicked() before it returns, so directly connected slots see the flag set.
    // Auto-repeat is left out so that holding the key doesn't click again and again.
    if (isActivationKey(event->key()) && !event->isAutoRepeat()) {
        m_keyboardActivation = true;
        click();
        m_keyboardActivation = false;
        event->accept();
        return;
    }
    MaterialButtonBase::keyPressEvent(event);
}

void NavigationRailDestinationButton::keyReleaseEvent(QKeyEvent *event)
{
    // QAbstractButton clicks when Space is released on a button that is down. The state must be
    // read before the base class handles the release and clears it.
    const bool spaceClick = event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown();
    m_keyboardActivation = spaceClick;
    MaterialButtonBase::keyReleaseEvent(event);
    m_keyboardActivation = false;
}

} // namespace quillmere
