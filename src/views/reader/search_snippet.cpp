/*
 * Cuts a search match out of its text together with the rest of its line, and turns the result
 * into styled pieces for a result row. searchResultSnippet shifts the match's offsets into its
 * excerpt, searchSnippet finds the line and trims it, and searchSnippetSpan gives the three parts
 * their styles.
 */
#include "views/reader/search_snippet.h"

#include "pdf/pdf_search_pattern.h"
#include "pdfviewer/pdf_text_search_service.h"

#include <algorithm>

namespace quillmere {

namespace {

// How much of the line a snippet keeps on each side of the match.
constexpr qsizetype kSnippetContext = 80;
const QString kCutMark = QStringLiteral("\u2026");

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

} // namespace

SearchSnippet searchSnippet(const QString &text, int start, int end)
{
    const qsizetype length = text.size();
    // Offsets outside the text are pulled in, and an end before the start becomes an empty match,
    // so the indexing below stays in range.
    const qsizetype s = std::clamp<qsizetype>(start, 0, length);
    const qsizetype e = std::clamp<qsizetype>(end, s, length);

    // The search for breaks runs outward from the match's two ends, so a break inside the match is
    // kept.
    qsizetype lineStart = s;
    while (lineStart > 0 && !isLineBreak(text.at(lineStart - 1)))
        --lineStart;
    bool leadingCut = false;
    // A match starting 200 characters into its line keeps characters 120 to 199; if 120 is the
    // second half of a surrogate pair, it starts at 121 instead.
    if (s - lineStart > kSnippetContext) {
        lineStart = s - kSnippetContext;
        leadingCut = true;
        if (text.at(lineStart).isLowSurrogate())
            ++lineStart;
    }

    qsizetype lineEnd = e;
    while (lineEnd < length && !isLineBreak(text.at(lineEnd)))
        ++lineEnd;
    bool trailingCut = false;
    if (lineEnd - e > kSnippetContext) {
        lineEnd = e + kSnippetContext;
        trailingCut = true;
        if (text.at(lineEnd - 1).isHighSurrogate())
            --lineEnd;
    }

    SearchSnippet snippet;
    snippet.before = (leadingCut ? kCutMark : QString()) + pdfDisplayText(text.mid(lineStart, s - lineStart));
    snippet.match = pdfDisplayText(text.mid(s, e - s));
    snippet.after = pdfDisplayText(text.mid(e, lineEnd - e)) + (trailingCut ? kCutMark : QString());
    return snippet;
}

SearchSnippet searchResultSnippet(const PdfTextMatch &match)
{
    return searchSnippet(match.excerpt, match.start - match.excerptStart, match.end - match.excerptStart);
}

QList<HighlightedSpan> searchSnippetSpan(const SearchSnippet &snippet, const TextHighlightStyle &base,
                                         const TextHighlightStyle &highlight)
{
    QList<HighlightedSpan> spans;
    qsizetype at = 0;
    const auto add = [&](const QString &text, const TextHighlightStyle &style, bool highlighted) {
        // Empty parts give no span, and offsets count in the cleaned display text, not in the
        // document's.
        if (!text.isEmpty())
            spans.append(HighlightedSpan{text, style, highlighted, at, at + text.size()});
        at += text.size();
    };
    add(snippet.before, base, false);
    add(snippet.match, highlight, true);
    add(snippet.after, base, false);
    return spans;
}

} // namespace quillmere
