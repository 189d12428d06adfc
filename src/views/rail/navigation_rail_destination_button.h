#pragma once

#include "views/material/material_button_base.h"
#include "views/rail/navigation_rail_icon.h"

#include <QVariantAnimation>

namespace quillmere {

// A destination of the navigation rail: the icon on the Material 3 indicator pill (56 x 32,
// grown in when selected) and, while the rail extends, its label fading in beside it.
class NavigationRailDestinationButton : public MaterialButtonBase
{
    Q_OBJECT

public:
    static constexpr qreal kIndicatorWidth = 56;
    static constexpr qreal kIndicatorHeight = 32;
    static constexpr int kSelectionAnimationMs = 200;

    explicit NavigationRailDestinationButton(QWidget *parent = nullptr);

    void setIcons(const NavigationRailIcon &icon, const NavigationRailIcon &selectedIcon);
    void setLabel(const QString &label);
    QString label() const { return text(); }
    // The tooltip while the rail is collapsed; none while it is extended.
    void setTooltipText(const QString &tooltip, bool shown);

    void setSelected(bool selected, bool animate = true);
    bool isSelected() const { return m_selected; }

    // Width of the icon column, and how far the rail has extended (0 collapsed, 1 extended).
    void setIconColumnWidth(qreal width);
    void setExtendProgress(qreal progress);

    // True while a click comes from the keyboard (Enter, Space, Select).
    bool isKeyboardActivation() const { return m_keyboardActivation; }

    // The indicator's box in the button's coordinates.
    QRectF indicatorRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void watchDecoration(const NavigationRailIcon &icon);

    NavigationRailIcon m_icon;
    NavigationRailIcon m_selectedIcon;
    bool m_selected = false;
    qreal m_selection = 0;
    qreal m_iconColumnWidth = 80;
    qreal m_extendProgress = 0;
    bool m_keyboardActivation = false;
    QVariantAnimation m_selectionAnimation;
};

} // namespace quillmere
