#pragma once

#include "views/material/highlighted_spans.h"

#include <QList>
#include <QString>

namespace quillmere {

struct PdfTextMatch;

// A match with the rest of its line around it, as a search result shows it.
struct SearchSnippet
{
    QString before;
    QString match;
    QString after;

    QString text() const { return before + match + after; }
    bool operator==(const SearchSnippet &) const = default;
};

// The line of `text` holding [start, end), cut to 80 characters on each side of the match
// ("…" marks a cut, never inside a surrogate pair) and cleaned for display.
SearchSnippet searchSnippet(const QString &text, int start, int end);
// The snippet of a match, taken from its excerpt.
SearchSnippet searchResultSnippet(const PdfTextMatch &match);
// The snippet as styled pieces: the matched part in `base` with the highlight's background,
// colour and weight, the rest in `base`.
QList<HighlightedSpan> searchSnippetSpan(const SearchSnippet &snippet, const TextHighlightStyle &base,
                                         const TextHighlightStyle &highlight);

} // namespace quillmere
