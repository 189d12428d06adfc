/*
 * A plain-text label that takes its font from a text style and its colour from a scheme role.
 * Palette and parent changes lead back to applyColor(), which writes the colour into the label's
 * own palette.
 */
#include "views/material/text_view.h"

#include "theme/theme_notifier.h"

#include <QEvent>

namespace quillmere {

TextView::TextView(const QString &text, TextRole role, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setTextRole(role);
    applyColor();
}

void TextView::setTextRole(TextRole role)
{
    setTextStyle(appTheme(this).text.style(role));
}

void TextView::setTextStyle(const TextStyle &style)
{
    setFont(style.font);
}

void TextView::setColorRole(ColorRole role, qreal opacity)
{
    m_colorRole = role;
    m_opacity = opacity;
    applyColor();
}

void TextView::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyColor();
}

void TextView::applyColor()
{
    // A matching colour that is merely inherited does not count as in place; the label must have
    // set a palette of its own.
    const QColor wanted = appTheme(this).color(m_colorRole, m_opacity);
    // Setting the palette sends another PaletteChange; stop once the colour is in place.
    if (palette().color(QPalette::WindowText) == wanted && testAttribute(Qt::WA_SetPalette))
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, wanted);
    p.setColor(QPalette::Text, wanted);
    setPalette(p);
}

} // namespace quillmere
