#pragma once

#include "navigation/app_destination.h"
#include "theme/app_theme.h"

#include "views/material/material_button_base.h"

#include <optional>

namespace quillmere {

// The Material 3 common buttons with a text label: filled (the main action), tonal,
// outlined and text.
enum class ButtonVariant { filled, tonal, outlined, text };

class MaterialButton : public MaterialButtonBase
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;

    MaterialButton(const QString &label, ButtonVariant variant, QWidget *parent = nullptr);

    ButtonVariant variant() const { return m_variant; }
    // A leading 18 px glyph before the label.
    void setIcon(SymbolCodePoint icon);
    SymbolCodePoint icon() const { return m_icon; }
    // The label's colour in place of the variant's own (a text button on an inverse surface).
    void setLabelColorRole(ColorRole role);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ButtonVariant m_variant;
    std::optional<ColorRole> m_labelRole;
    SymbolCodePoint m_icon = 0;
};

} // namespace quillmere
