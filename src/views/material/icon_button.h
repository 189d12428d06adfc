#pragma once

#include "navigation/app_destination.h"
#include "theme/app_theme.h"

#include "views/material/material_button_base.h"

namespace quillmere {

// Material 3 standard icon button: a 24 px glyph in a 40 px circle with a 48 px touch target,
// hover/press/focus state layers and a tooltip that doubles as its accessible name.
class IconButton : public MaterialButtonBase
{
    Q_OBJECT

public:
    IconButton(SymbolCodePoint icon, const QString &tooltip, QWidget *parent = nullptr);

    void setIcon(SymbolCodePoint icon);
    void setTooltipText(const QString &tooltip);
    void setForegroundRole(ColorRole role);
    void setMirrorInRightToLeft(bool mirror);
    // Selected: the filled glyph in the primary colour (a toggle that is on).
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Compact: a 32 px button with an 18 px glyph.
    void setCompact(bool compact);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SymbolCodePoint m_icon;
    ColorRole m_foreground = &color::ColorScheme::onSurfaceVariant;
    bool m_mirrorInRightToLeft = false;
    bool m_selected = false;
    bool m_compact = false;
};

} // namespace quillmere
