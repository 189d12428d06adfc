/*
 * Shows a text as rich text with its search matches marked. Changes of text, query or palette all
 * lead to rebuild(), which turns the spans into HTML and passes it to the label only if it differs
 * from the last one. The source text is kept separately, because the label's own text is markup.
 */
#include "views/material/highlighted_text.h"

#include "theme/theme_notifier.h"
#include "views/material/highlighted_spans.h"

#include <QEvent>

namespace quillmere {

HighlightedText::HighlightedText(const QString &text, const QString &query, TextRole role, QWidget *parent)
    : TextView(QString(), role, parent)
    , m_text(text)
    , m_query(query)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    rebuild();
}

void HighlightedText::setPlainText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

void HighlightedText::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

void HighlightedText::changeEvent(QEvent *event)
{
    TextView::changeEvent(event);
    // The highlight colours follow the theme, which reaches the label as a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        rebuild();
}

void HighlightedText::rebuild()
{
    const AppTheme &theme = appTheme(this);
    const TextHighlightStyle base{palette().color(QPalette::WindowText), {}, QFont::Weight(font().weight())};
    QString html;
    for (const HighlightedSpan &span :
         buildHighlightedSpans(base, ApplicationConstants::searchHighlightStyle(theme), m_query, m_text)) {
        // Escaping makes a text such as "a<b" appear as typed instead of being read as a tag.
        const QString escaped = span.text.toHtmlEscaped();
        if (!span.highlighted) {
            html += escaped;
            continue;
        }
        // The text goes in with the last arg() call, so a "%1" inside it is not taken for a
        // placeholder.
        html += QStringLiteral("<span style=\"color:%1; background-color:%2; font-weight:%3\">%4</span>")
                    .arg(span.style.color.name(QColor::HexRgb), span.style.background.name(QColor::HexRgb))
                    .arg(int(span.style.weight))
                    .arg(escaped);
    }
    // Spaces and line breaks of the text stay as they are.
    html = QStringLiteral("<span style=\"white-space:pre-wrap\">") + html + QStringLiteral("</span>");
    // The first rebuild always passes, since m_html starts empty and the new HTML has at least the
    // wrapper.
    if (html == m_html)
        return;
    m_html = html;
    setText(html);
    setAccessibleName(m_text);
}

} // namespace quillmere
