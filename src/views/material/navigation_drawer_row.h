#pragma once

#include "navigation/app_destination.h"

#include "views/material/material_button_base.h"

namespace quillmere {

// A row of the navigation drawer: icon and label on a pill that shows the selection,
// with hover, press and keyboard focus states.
class NavigationDrawerRow : public MaterialButtonBase
{
    Q_OBJECT

public:
    static constexpr int kHeight = 56;

    NavigationDrawerRow(SymbolCodePoint icon, SymbolCodePoint selectedIcon, const QString &label,
                        QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString label() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintRow(QPainter &painter);

private:
    SymbolCodePoint m_icon;
    SymbolCodePoint m_selectedIcon;
    bool m_selected = false;
};

} // namespace quillmere
