#pragma once

#include "navigation/app_destination.h"
#include "views/material/material_button_base.h"

namespace quillmere {

// The button at the bottom of the navigation rail that extends or collapses it. It looks and
// moves like a rail destination: collapsed, an icon in a box as wide as the rail with a
// tooltip; extending, the label fades in beside the icon and the row widens with the rail.
class NavigationRailToggleButton : public MaterialButtonBase
{
    Q_OBJECT

public:
    static constexpr qreal kIconSize = 24;
    static constexpr qreal kIconBoxHeight = 32;
    static constexpr qreal kVerticalPadding = 6;
    static constexpr qreal kHighlightWidth = 56;
    static constexpr qreal kHighlightHeight = 32;
    static constexpr qreal kTrailingSpace = 8;
    static constexpr qreal kHoverOpacity = 0.04;
    static constexpr qreal kPressedOpacity = 0.12;

    NavigationRailToggleButton(SymbolCodePoint icon, const QString &label, const QString &tooltip,
                               QWidget *parent = nullptr);

    void setIcon(SymbolCodePoint icon);
    SymbolCodePoint icon() const { return m_icon; }
    void setLabel(const QString &label);
    QString label() const { return text(); }
    void setTooltipText(const QString &tooltip);
    QString tooltipText() const { return m_tooltip; }

    // The rail's collapsed and extended widths, and how far it has extended (0 to 1).
    void setWidths(qreal minWidth, qreal extendedWidth);
    void setAnimationValue(qreal value);
    qreal animationValue() const { return m_animation; }

    // The tap highlight, a stadium on the icon column.
    QRectF highlightRect() const;
    // The width the row asks for at the current animation value.
    qreal rowMinWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTooltip();

    SymbolCodePoint m_icon;
    QString m_tooltip;
    qreal m_minWidth = 80;
    qreal m_extendedWidth = 256;
    qreal m_animation = 0;
};

} // namespace quillmere
