/*
 * Searches a folded copy of the text and maps each match back to source positions, since folding
 * can change the length. Matches and the plain stretches between them are returned in text order.
 */
#include "views/material/highlighted_spans.h"

#include "views/material/text_folding.h"

namespace quillmere {

QList<HighlightedSpan> buildHighlightedSpans(const TextHighlightStyle &base,
                                             const TextHighlightStyle &highlight, const QString &query,
                                             const QString &text)
{
    const QString needle = foldText(query.trimmed()).text;
    // An empty needle matches everywhere and would never move the search forward, so a blank query
    // returns one plain span here.
    if (needle.isEmpty())
        return {HighlightedSpan{text, base, false, 0, text.size()}};

    TextHighlightStyle marked = base;
    marked.background = highlight.background;
    marked.color = highlight.color;
    marked.weight = highlight.weight;

    const FoldedText folded = foldText(text);
    QList<HighlightedSpan> spans;
    qsizetype emitted = 0;
    for (qsizetype at = folded.text.indexOf(needle); at >= 0;
         at = folded.text.indexOf(needle, at + needle.size())) {
        // A character that folds to several units may be split by a match; its source is
        // then given to the first match that reaches it.
        const qsizetype start = qMax(emitted, folded.sourceStarts.at(at));
        // The end comes from the last matched unit: a needle of 2 found at 3 reads index 4.
        const qsizetype end = folded.sourceEnds.at(at + needle.size() - 1);
        // Skips a match that lies wholly in source characters already given out.
        if (end <= start)
            continue;
        if (start > emitted)
            spans.append(HighlightedSpan{text.mid(emitted, start - emitted), base, false, emitted, start});
        spans.append(HighlightedSpan{text.mid(start, end - start), marked, true, start, end});
        emitted = end;
    }
    if (emitted < text.size())
        spans.append(HighlightedSpan{text.mid(emitted), base, false, emitted, text.size()});
    return spans;
}

} // namespace quillmere
