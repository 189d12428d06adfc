/*
 * Shows legal text as a rich text label. The constructor keeps the raw markup, and rebuild() turns
 * it into HTML: parseLegalText() gives the lines, legalTextSpans() the emphasis within them, and
 * the theme the fonts and colour. These are written into the HTML as inline styles, so a theme
 * change only shows after another rebuild(), which changeEvent() triggers.
 */
#include "views/dialogs/legal_text.h"

#include "theme/theme_notifier.h"

#include <QEvent>

namespace quillmere {

namespace {

// The font must be sized in pixels, as pixelSize() returns -1 for one sized in points.
QString styleOf(const TextStyle &style, const QColor &color)
{
    return QStringLiteral("font-family:'%1'; font-size:%2px; font-weight:%3; color:%4;")
        .arg(style.font.family())
        .arg(style.font.pixelSize())
        .arg(int(style.font.weight()))
        .arg(color.name(QColor::HexRgb));
}

QString spansHtml(const QString &line)
{
    QString html;
    for (const LegalTextSpan &span : legalTextSpans(line)) {
        // Escaped before the tags go around it, so a "<" or "&" in the text stays text while the
        // added tags still work.
        QString text = span.text.toHtmlEscaped();
        if (span.bold)
            text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
        if (span.italic)
            text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
        html += text;
    }
    return html;
}

} // namespace

LegalText::LegalText(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_source(text)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(text.left(200));
    rebuild();
}

// A new parent counts as well as a new palette, since the theme is looked up from this widget.
void LegalText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        rebuild();
}

void LegalText::rebuild()
{
    using Kind = LegalTextLine::Kind;
    const AppTheme &theme = appTheme(this);
    const QColor color = theme.color(&color::ColorScheme::onSurface);
    const QString body = styleOf(theme.text.bodyMedium, color);
    QString html;
    for (const LegalTextLine &line : parseLegalText(m_source)) {
        switch (line.kind) {
        // Headings skip spansHtml(), so asterisks in them are shown as they are. Both values go
        // into one arg() call, which replaces the markers in a single pass: a "%1" inside the
        // legal text is left alone.
        case Kind::heading:
            html += QStringLiteral("<p style=\"%1 margin-top:0; margin-bottom:12px;\">%2</p>")
                        .arg(styleOf(theme.text.titleMedium, color), line.text.toHtmlEscaped());
            break;
        case Kind::subheading:
            html += QStringLiteral("<p style=\"%1 margin-top:8px; margin-bottom:6px;\">%2</p>")
                        .arg(styleOf(theme.text.titleSmall, color), line.text.toHtmlEscaped());
            break;
        case Kind::bullet:
            // The item's text wraps in its own column, right of the bullet.
            html += QStringLiteral("<table style=\"margin-left:8px; margin-bottom:4px;\" cellspacing=\"0\" "
                                   "cellpadding=\"0\"><tr><td style=\"%1\">\u2022&nbsp;&nbsp;</td>"
                                   "<td style=\"%1\">%2</td></tr></table>")
                        .arg(body, spansHtml(line.text));
            break;
        case Kind::paragraph:
            html += QStringLiteral("<p style=\"%1 margin-top:0; margin-bottom:10px;\">%2</p>")
                        .arg(body, spansHtml(line.text));
            break;
        }
    }
    setText(html);
}

} // namespace quillmere
