#pragma once

#include "theme/application_constants.h"

#include <QList>
#include <QString>

namespace quillmere {

// One styled piece of a text, with the range of the source text it shows (end exclusive).
struct HighlightedSpan
{
    QString text;
    TextHighlightStyle style;
    bool highlighted = false;
    qsizetype sourceStart = 0;
    qsizetype sourceEnd = 0;

    bool operator==(const HighlightedSpan &) const = default;
};

// Splits `text` into plain pieces in `base` and the matches of `query` (folded as in
// searchTextMatches, trimmed, not overlapping) in `base` with the highlight's background,
// colour and weight. A match covers whole source characters, accents included.
QList<HighlightedSpan> buildHighlightedSpans(const TextHighlightStyle &base,
                                             const TextHighlightStyle &highlight, const QString &query,
                                             const QString &text);

} // namespace quillmere
