/*
 * Folds text for tolerant search and records, for each folded code unit, the source range it came
 * from. foldText() walks the text by code point, and searchTextMatches() folds both sides with it,
 * so they follow the same rules.
 */
#include "views/material/text_folding.h"

namespace quillmere {

namespace {

// The plain letter of an accented Latin-1 letter, or 0.
char16_t plainLetter(char32_t codePoint)
{
    // Capitals map straight to the lower-case letter, as this result is not lower-cased
    // afterwards. The ranges leave out 0xC6 and 0xE6, which have no single plain letter.
    if ((codePoint >= 0xC0 && codePoint <= 0xC5) || (codePoint >= 0xE0 && codePoint <= 0xE5))
        return u'a';
    if (codePoint == 0xC7 || codePoint == 0xE7)
        return u'c';
    if ((codePoint >= 0xC8 && codePoint <= 0xCB) || (codePoint >= 0xE8 && codePoint <= 0xEB))
        return u'e';
    if ((codePoint >= 0xCC && codePoint <= 0xCF) || (codePoint >= 0xEC && codePoint <= 0xEF))
        return u'i';
    if (codePoint == 0xD1 || codePoint == 0xF1)
        return u'n';
    if ((codePoint >= 0xD2 && codePoint <= 0xD6) || (codePoint >= 0xF2 && codePoint <= 0xF6))
        return u'o';
    if ((codePoint >= 0xD9 && codePoint <= 0xDC) || (codePoint >= 0xF9 && codePoint <= 0xFC))
        return u'u';
    if (codePoint == 0xDD || codePoint == 0xFD || codePoint == 0xFF)
        return u'y';
    return 0;
}

bool isCombiningMark(char32_t codePoint)
{
    return (codePoint >= 0x0300 && codePoint <= 0x036F) || (codePoint >= 0x1AB0 && codePoint <= 0x1AFF) ||
           (codePoint >= 0x1DC0 && codePoint <= 0x1DFF) || (codePoint >= 0x20D0 && codePoint <= 0x20FF) ||
           (codePoint >= 0xFE20 && codePoint <= 0xFE2F);
}

} // namespace

// The three results stay parallel. An "e" followed by U+0301 and "a" folds to "ea" with starts 0,
// 2 and ends 2, 3: the mark adds no text but extends the range of the "e".
FoldedText foldText(const QString &text)
{
    FoldedText folded;
    folded.text.reserve(text.size());
    folded.sourceStarts.reserve(text.size());
    folded.sourceEnds.reserve(text.size());
    const qsizetype length = text.size();
    for (qsizetype start = 0; start < length;) {
        // A valid surrogate pair is one code point; a lone surrogate stands for itself.
        qsizetype end = start + 1;
        char32_t codePoint = text.at(start).unicode();
        if (QChar::isHighSurrogate(codePoint) && end < length && text.at(end).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(start), text.at(end));
            ++end;
        }
        QString piece;
        if (const char16_t plain = plainLetter(codePoint))
            piece = QChar(plain);
        else if (!isCombiningMark(codePoint))
            piece = text.mid(start, end - start).toLower();
        // A mark at the very start has no letter to join and leaves no trace.
        if (!piece.isEmpty()) {
            folded.text += piece;
            // A piece may have several code units, each mapped to the whole source range: a
            // surrogate pair at 3 gives starts 3, 3 and ends 5, 5.
            for (qsizetype i = 0; i < piece.size(); ++i) {
                folded.sourceStarts.append(start);
                folded.sourceEnds.append(end);
            }
        } else if (!folded.sourceEnds.isEmpty()) {
            // A combining mark belongs to the letter before it.
            folded.sourceEnds.last() = end;
        }
        start = end;
    }
    return folded;
}

// "CAFÉ" finds "Café noir" as both contain "cafe" once folded. A query of nothing but combining
// marks folds to empty and so matches everything.
bool searchTextMatches(const QString &text, const QString &query)
{
    const QString folded = foldText(query.trimmed()).text;
    return folded.isEmpty() || foldText(text).text.contains(folded);
}

} // namespace quillmere
