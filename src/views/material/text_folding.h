#pragma once

#include <QList>
#include <QString>

namespace quillmere {

// A text folded for tolerant matching, with the source range (in UTF-16 code units of the
// original text, end exclusive) each of its code units came from.
struct FoldedText
{
    QString text;
    QList<qsizetype> sourceStarts;
    QList<qsizetype> sourceEnds;

    bool operator==(const FoldedText &) const = default;
};

// Folds `text` for matching: lower case, the Latin-1 letters with diacritics to their plain
// letter, combining marks dropped (they count as part of the letter before them). Letters
// that are not accented forms of a plain letter (ß, Ø, Æ, Þ ...) are only lower-cased, so
// "strasse" does not find "Straße".
FoldedText foldText(const QString &text);

// Whether `text` contains `query`, folded and with the query trimmed; an empty query
// matches every text.
bool searchTextMatches(const QString &text, const QString &query);

} // namespace quillmere
