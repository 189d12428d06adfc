/*
 * Wraps a frameless line edit in a widget that draws the outline around it. The constructor binds
 * the line edit to the shared text, places it in the row and styles it; later palette changes
 * style it again. The outline depends on the line edit's focus, so the wrapper watches that
 * child's events and repaints itself.
 */
#include "views/material/dense_outlined_field.h"

#include "theme/theme_notifier.h"
#include "views/material/editable_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace quillmere {

DenseOutlinedField::DenseOutlinedField(EditableText &text, QMargins insets, QWidget *parent)
    : QWidget(parent)
    , m_input(new QLineEdit(this))
    , m_row(new QHBoxLayout(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_row->setContentsMargins(insets);
    m_row->setSpacing(2);
    m_input->setFrame(false);
    m_input->setTextMargins(0, 0, 0, 0);
    m_input->setInputMethodHints(Qt::ImhDigitsOnly);
    m_input->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus events reach the input, not this widget, so without the filter the outline would keep
    // its old width and colour.
    m_input->installEventFilter(this);
    // Binding also writes the current text into the input, so a new copy of the field starts in
    // step with the others.
    text.bind(m_input);
    m_row->addWidget(m_input, 1);
    setFocusProxy(m_input);
    applyTheme();
}

void DenseOutlinedField::applyTheme()
{
    const AppTheme &theme = appTheme(this);
    m_input->setFont(theme.text.bodyLarge.font);
    m_input->setFixedHeight(qRound(theme.text.bodyLarge.lineHeight));
    QPalette p = m_input->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, theme.color(&color::ColorScheme::onSurface));
    p.setColor(QPalette::PlaceholderText, theme.color(&color::ColorScheme::onSurfaceVariant));
    p.setColor(QPalette::Highlight, theme.color(&color::ColorScheme::primary, 0.4));
    p.setColor(QPalette::HighlightedText, theme.color(&color::ColorScheme::onSurface));
    p.setColor(QPalette::Disabled, QPalette::Text, theme.color(&color::ColorScheme::onSurface, 0.38));
    // An equal palette is not set again, which spares the input a needless palette change.
    if (p != m_input->palette())
        m_input->setPalette(p);
    update();
}

void DenseOutlinedField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
    QWidget::changeEvent(event);
}

bool DenseOutlinedField::eventFilter(QObject *watched, QEvent *event)
{
    // The outline shows the focus.
    if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only observed: the base result lets the input handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void DenseOutlinedField::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_input->hasFocus();
    const qreal width = focused ? 2 : 1;
    const QColor color = !isEnabled() ? theme.color(&S::onSurface, 0.12)
                                      : (focused ? theme.color(&S::primary) : theme.color(&S::outline));
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path. At width 2 the box shrinks by 1 on each side, which keeps the
    // whole stroke inside the widget.
    const qreal half = width / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius, kRadius);
}

} // namespace quillmere
