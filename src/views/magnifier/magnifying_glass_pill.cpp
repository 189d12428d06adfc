/*
 * Shows the magnification between a less and a more button in a stadium-shaped pill. The buttons
 * just emit a requested direction; the label changes when setMagnification is called, which also
 * enables the buttons that have a step left and resizes the pill. While visible, the pill animates
 * to its new size and emits shapeChanged on the way, so that its position can follow. Colours and
 * font come from the theme and are refreshed in changeEvent.
 */
#include "views/magnifier/magnifying_glass_pill.h"

#include "theme/theme_notifier.h"
#include "views/magnifier/magnifying_glass_layout.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/icon_button.h"
#include "views/material/shadow.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {
constexpr SymbolCodePoint kRemove = 0xe15b;
constexpr SymbolCodePoint kAdd = 0xe145;
constexpr double kBorderWidth = 1.75;

IconButton *pillButton(SymbolCodePoint icon, const QString &name, QWidget *parent)
{
    auto *button = new IconButton(icon, name, parent);
    button->setCompact(true);
    button->setFixedSize(32, 32);
    // The name shows as a tooltip that goes away by itself.
    button->setToolTip(QString());
    // Qt shows no tooltip of its own for an empty text, so the name does not appear twice.
    new AutoDismissTooltip(button, name);
    return button;
}
} // namespace

MagnifyingGlassPill::MagnifyingGlassPill(QWidget *parent)
    : QWidget(parent)
    , m_less(pillButton(kRemove, QStringLiteral("Less Magnification"), this))
    , m_label(new QLabel(this))
    , m_more(pillButton(kAdd, QStringLiteral("More Magnification"), this))
{
    setObjectName(QStringLiteral("magnifying-glass-pill"));
    m_less->setObjectName(QStringLiteral("less-magnification"));
    m_more->setObjectName(QStringLiteral("more-magnification"));
    m_label->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout(this);
    // The pill's size is its own (animated) and not held to the row's: while it grows, the
    // label keeps its place in the middle.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    // The buttons fill the stadium's height; only its round ends have a little room.
    row->setContentsMargins(kShadowMargin + 2, kShadowMargin, kShadowMargin + 2, kShadowMargin);
    row->setSpacing(0);
    row->addWidget(m_less);
    row->addWidget(m_label);
    row->addWidget(m_more);
    m_shape.setDuration(kShapeMs);
    m_shape.setEasingCurve(QEasingCurve::InOutCubic);
    // Signals every animated size. The direct resize in setMagnification does not pass through
    // here and emits nothing.
    connect(&m_shape, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        resize(value.toSizeF().toSize());
        Q_EMIT shapeChanged();
    });
    connect(m_less, &IconButton::clicked, this, [this] { Q_EMIT stepRequested(false); });
    connect(m_more, &IconButton::clicked, this, [this] { Q_EMIT stepRequested(true); });
    // Sets the label's font and colour for the first time. It must come before setMagnification,
    // whose size hint depends on that font.
    changeEvent(nullptr);
    setMagnification(2.0);
}

void MagnifyingGlassPill::setMagnification(double magnification)
{
    m_label->setText(magnificationLabel(magnification));
    // At 1.5 there is no smaller step and at 4 no larger one, so the matching button is disabled.
    m_less->setEnabled(steppedMagnification(false, magnification).has_value());
    m_more->setEnabled(steppedMagnification(true, magnification).has_value());
    // Read after the text is set, because the label's width is part of the hint.
    const QSize target = sizeHint();
    // Compared with the last target, not with the current size, so repeating a value while the
    // animation runs does not restart it.
    if (target == m_targetSize)
        return;
    m_targetSize = target;
    m_shape.stop();
    // A change of width while shown is played (2× to 2.5× and back); the first size is taken as is.
    if (!isVisible() || size() == target) {
        resize(target);
        return;
    }
    // Starts from the size of the moment, so a change in mid-animation carries on without a jump.
    m_shape.setStartValue(QSizeF(size()));
    m_shape.setEndValue(QSizeF(target));
    m_shape.start();
}

QString MagnifyingGlassPill::labelText() const
{
    return m_label->text();
}

// The widget is larger than the visible pill by the shadow margin on each side, which gives the
// shadow room inside the widget. The row's margins start from the same value, so the buttons line
// up with this rectangle.
QRectF MagnifyingGlassPill::stadiumRect() const
{
    return QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

void MagnifyingGlassPill::changeEvent(QEvent *event)
{
    // Null stands for the call from the constructor and must not reach QWidget. A new parent or
    // palette can mean other theme values, so both refresh the label. Setting the label's palette
    // sends the change event to the label, not back to the pill.
    if (!event || event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
        const AppTheme &theme = appTheme(this);
        m_label->setFont(theme.text.labelMedium.font);
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, theme.color(&color::ColorScheme::onSurface));
        m_label->setPalette(palette);
    }
    if (event)
        QWidget::changeEvent(event);
}

void MagnifyingGlassPill::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF stadium = stadiumRect();
    // Half the height as corner radius makes the ends full half circles.
    const double radius = stadium.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(stadium, radius, radius);
    // Drawn before the fill, which covers the part of the shadow under the pill.
    paintShadow(painter, shape, QColor(0, 0, 0, 60), 2, QPointF(0, 1));
    painter.fillPath(shape, theme.color(&color::ColorScheme::surfaceContainerHigh));
    const QColor border = theme.isDark() ? QColor(255, 255, 255, 102) : QColor(0, 0, 0, 102);
    // A pen is centred on its path, so moving the path in by 0.875 keeps the whole 1.75 border
    // inside the stadium. The radius shrinks by the same amount to keep the curves parallel.
    const double inset = kBorderWidth / 2;
    painter.setPen(QPen(border, kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(stadium.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

} // namespace quillmere
