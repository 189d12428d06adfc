/*
 * Reads the small markup in two independent steps: parseLegalText() sorts lines by their prefix,
 * and legalTextSpans() splits the text of one line at its emphasis markers. Neither step escapes
 * anything for HTML.
 */
#include "views/dialogs/legal_text_markup.h"

#include <QRegularExpression>

namespace quillmere {

QList<LegalTextLine> parseLegalText(const QString &text)
{
    using Kind = LegalTextLine::Kind;
    QList<LegalTextLine> lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // This also removes the "\r" of Windows line breaks. Leading space stays, so an indented
        // "- " line is a paragraph and not a bullet.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty())
            continue;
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
    // The three-star form has to come first: the two-star form would match "***a***" too, giving
    // "*a" in bold and a stray "*". Markers without a partner match neither form and stay in the
    // plain text.
    static const QRegularExpression emphasis(QStringLiteral("\\*\\*\\*(.+?)\\*\\*\\*|\\*\\*(.+?)\\*\\*"));
    QList<LegalTextSpan> spans;
    // The end of the text already turned into spans. For "a **b** c" the match covers 2 to 7, so
    // "a " is added, then "b" in bold, and the rest from 7, " c", after the loop.
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = emphasis.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > at)
            spans.append({line.mid(at, match.capturedStart() - at)});
        // Group 1 belongs to the three-star form; its start is -1 when the two-star form matched.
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

} // namespace quillmere
