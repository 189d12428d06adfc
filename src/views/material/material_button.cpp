/*
 * Sizes and paints a labelled button in one of four variants. styleFor() first settles the colours
 * from the variant, the label role and the enabled state; paintEvent then draws container,
 * outline, state layer, focus ring, icon and label from back to front. sizeHint() and paintEvent
 * rely on the same padding constants, so a change to the layout has to be made in both.
 */
#include "views/material/material_button.h"

#include "theme/theme_notifier.h"
#include "views/material/symbol_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {

constexpr qreal kHorizontalPadding = 24;
constexpr qreal kTextButtonPadding = 12;
// Material 3: a button with an icon has 16 before the icon, 18 for it and 8 after it.
constexpr qreal kIconLeadingPadding = 16;
constexpr qreal kIconSize = 18;
constexpr qreal kIconGap = 8;

struct ButtonStyle
{
    QColor container; // transparent for outlined and text buttons
    QColor label;
    QColor outline; // transparent unless outlined
};

// Later steps override earlier ones: the variant, then the label role, then the disabled colours,
// so a disabled button ignores its label role. A transparent container or outline means the
// variant has none, and the alpha checks keep it that way when the button is disabled.
ButtonStyle styleFor(const AppTheme &theme, ButtonVariant variant, bool enabled,
                     std::optional<ColorRole> labelRole)
{
    using S = color::ColorScheme;
    ButtonStyle style{Qt::transparent, {}, Qt::transparent};
    switch (variant) {
    case ButtonVariant::filled:
        style.container = theme.color(&S::primary);
        style.label = theme.color(&S::onPrimary);
        break;
    case ButtonVariant::tonal:
        style.container = theme.color(&S::secondaryContainer);
        style.label = theme.color(&S::onSecondaryContainer);
        break;
    case ButtonVariant::outlined:
        style.label = theme.color(&S::primary);
        style.outline = theme.color(&S::outline);
        break;
    case ButtonVariant::text:
        style.label = theme.color(&S::primary);
        break;
    }
    if (labelRole)
        style.label = theme.color(*labelRole);
    if (!enabled) {
        if (style.container.alpha() > 0)
            style.container = theme.color(&S::onSurface, 0.12);
        if (style.outline.alpha() > 0)
            style.outline = theme.color(&S::onSurface, 0.12);
        style.label = theme.color(&S::onSurface, 0.38);
    }
    return style;
}

} // namespace

MaterialButton::MaterialButton(const QString &label, ButtonVariant variant, QWidget *parent)
    : MaterialButtonBase(parent)
    , m_variant(variant)
{
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MaterialButton::setIcon(SymbolCodePoint icon)
{
    m_icon = icon;
    // An icon widens the hint: the leading part becomes 16 + 18 + 8 = 42, in place of 24, or of 12
    // for a text button.
    updateGeometry();
    update();
}

void MaterialButton::setLabelColorRole(ColorRole role)
{
    m_labelRole = role;
    update();
}

QSize MaterialButton::sizeHint() const
{
    const QFontMetrics metrics(appTheme(this).text.labelLarge.font);
    const qreal padding = m_variant == ButtonVariant::text ? kTextButtonPadding : kHorizontalPadding;
    // Without an icon a filled button needs 24 + 24 = 48 plus the label's width; with one it needs
    // 42 + 24 = 66 plus the label.
    const qreal leading = m_icon ? kIconLeadingPadding + kIconSize + kIconGap : padding;
    return {qCeil(leading + padding) + metrics.horizontalAdvance(text()), kHeight};
}

void MaterialButton::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme(this);
    const ButtonStyle style = styleFor(theme, m_variant, isEnabled(), m_labelRole);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-unit inset keeps a stroke of 1 inside the widget. At a height of 40 the box is 39
    // high and its corner radius 19.5, which makes the ends half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (style.container.alpha() > 0)
        painter.fillPath(shape, style.container);
    if (style.outline.alpha() > 0) {
        painter.setPen(QPen(style.outline, 1));
        // No brush has been set yet, so this strokes the outline without filling the shape.
        painter.drawPath(shape);
    }
    const qreal stateOpacity = stateLayerOpacity();
    if (stateOpacity > 0) {
        // The layer takes the label's colour, so it suits each variant and follows a custom label
        // role. The opacity is 0 when disabled, so the faded label colour is not used here.
        QColor layer = style.label;
        layer.setAlphaF(stateOpacity);
        painter.fillPath(shape, layer);
    }
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), box.height() / 2 + 0.5,
                                box.height() / 2 + 0.5);
    }
    // Without an icon the label is centred in the whole button. With one it is centred between 42
    // and the trailing padding, which at the hinted width is just the label's own width.
    QRectF label = rect();
    if (m_icon) {
        const QRectF iconBox(kIconLeadingPadding, (height() - kIconSize) / 2, kIconSize, kIconSize);
        paintSymbol(painter, iconBox, m_icon, kIconSize, style.label);
        label.setLeft(iconBox.right() + kIconGap);
        label.setRight(width() -
                       (m_variant == ButtonVariant::text ? kTextButtonPadding : kHorizontalPadding));
    }
    painter.setFont(theme.text.labelLarge.font);
    painter.setPen(style.label);
    painter.drawText(label, Qt::AlignCenter, text());
}

} // namespace quillmere
