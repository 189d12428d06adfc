#pragma once

#include "views/material/material_button_base.h"
#include "views/rail/navigation_rail_icon.h"

namespace quillmere {

// An item of the rail's overflow menu: leading icon and label, 48 high, on the
// secondary-container colour when it is the selected destination.
class OverflowNavigationRailMenuItem : public MaterialButtonBase
{
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static constexpr qreal kHorizontalPadding = 12;
    static constexpr qreal kIconLabelGap = 12;

    OverflowNavigationRailMenuItem(int index, const NavigationRailIcon &icon, const QString &label,
                                   bool selected, QWidget *parent = nullptr);

    // The destination's index in the rail.
    int index() const { return m_index; }
    QString label() const { return text(); }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    NavigationRailIcon m_icon;
    bool m_selected;
};

} // namespace quillmere
