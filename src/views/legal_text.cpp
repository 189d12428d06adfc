/*
 * Shows text with a few Markdown-like marks as rich text in a selectable label. parseLegalText
 * sorts the lines into headings, subheadings, bullets and paragraphs, legalTextSpans splits the
 * last two at their emphasis marks, and rebuild writes the result as HTML with the theme's fonts
 * and color inline. The source text is kept, so the HTML can be made again when the palette or the
 * parent changes.
 */
#include "views/legal_text.h"

#include "theme/theme_notifier.h"

#include <QEvent>
#include <QRegularExpression>

namespace quillmere {

namespace {

// The family stands in single quotes because the result goes inside a double-quoted style
// attribute. Fonts must be sized in pixels: pixelSize() is -1 for one sized in points.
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
        // Escaped before the tags are added, so that "<" and "&" in the text show as written while
        // the tags stay markup.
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

QList<LegalTextLine> parseLegalText(const QString &text)
{
    using Kind = LegalTextLine::Kind;
    QList<LegalTextLine> lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // This also removes the "\r" of Windows line ends. Leading spaces stay, so an indented "-
        // " makes a paragraph, not a bullet.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty())
            continue;
        // The space is part of the mark: "## Terms" fails this test and reaches the next one,
        // which leaves "Terms". A line wholly in angle brackets, such as "<abc>", becomes the
        // paragraph "abc".
        if (line.startsWith(QLatin1String("# ")))
            lines.append({Kind::heading, line.mid(2)});
        else if (line.startsWith(QLatin1String("## ")))
            lines.append({Kind::subheading, line.mid(3)});
        else if (line.startsWith(QLatin1String("- ")))
            lines.append({Kind::bullet, line.mid(2)});
        else if (line.size() >= 2 && line.startsWith(QLatin1Char('<')) && line.endsWith(QLatin1Char('>')))
            lines.append({Kind::paragraph, line.mid(1, line.size() - 2)});
        else
            lines.append({Kind::paragraph, line});
    }
    return lines;
}

QList<LegalTextSpan> legalTextSpans(const QString &line)
{
    // Three stars are tried before two, or "***a***" would match as bold with a stray star. The
    // lazy groups stop at the nearest closing marks, so "**a** b **c**" gives two bold spans
    // around " b ". Marks that are never closed stay in the text.
    static const QRegularExpression emphasis(QStringLiteral("\\*\\*\\*(.+?)\\*\\*\\*|\\*\\*(.+?)\\*\\*"));
    QList<LegalTextSpan> spans;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = emphasis.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > at)
            spans.append({line.mid(at, match.capturedStart() - at)});
        // Group 1 starts at -1 when the two-star alternative matched.
        if (match.capturedStart(1) >= 0)
            spans.append({match.captured(1), true, true});
        else
            spans.append({match.captured(2), true, false});
        at = match.capturedEnd();
    }
    if (at < line.size())
        spans.append({line.mid(at)});
    return spans;
}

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

void LegalText::changeEvent(QEvent *event)
{
    // Colors and fonts are written into the HTML, so the old ones would stay until it is rebuilt.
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
        // The two-argument arg() fills both places in one pass, so a "%1" in the legal text is not
        // taken for a placeholder. Headings skip spansHtml and show emphasis marks as typed.
        switch (line.kind) {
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
