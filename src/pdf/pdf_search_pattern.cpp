#include "pdf/pdf_search_pattern.h"

#include "views/material/text_folding.h"

#include <QHash>
#include <QList>
#include <QMap>

namespace quillmere {

namespace {

// What PDF text extraction makes of typography.
const QList<std::pair<char32_t, QString>> &fontLigatureCodes()
{
    static const QList<std::pair<char32_t, QString>> codes{{U'\u0012', QStringLiteral("fi")},
                                                           {U'\u001A', QStringLiteral("fi")}};
    return codes;
}

const QList<std::pair<char32_t, QString>> &unicodeLigatures()
{
    static const QList<std::pair<char32_t, QString>> ligatures{{U'\uFB01', QStringLiteral("fi")},
                                                               {U'\uFB02', QStringLiteral("fl")}};
    return ligatures;
}

constexpr char32_t kTypographicHyphens[] = {U'\u2010', U'\u2011'};
constexpr char32_t kLineEndHyphenMarks[] = {U'\u0002', U'\uFFFE'};

// Longer queries are searched by their beginning: the pattern grows by about 150 characters
// per query character, and beyond about 800 PCRE refuses to compile it at all.
constexpr qsizetype kMaxQueryCharacters = 256;

// Combining marks count as part of the letter before them, as in the folding of lists. Matched
// case-sensitively: ignoring case, the class would also take U+0399 and U+03B9 (the other cases
// of the combining iota U+0345), and its possessive run would swallow a Greek iota.
// clang-format off
const QString kCombiningMarks = QStringLiteral(
    "(?-i:[\\x{0300}-\\x{036F}\\x{1AB0}-\\x{1AFF}\\x{1DC0}-\\x{1DFF}\\x{20D0}-\\x{20FF}\\x{FE20}-\\x{FE2F}]*+)");
// clang-format on

bool isCombiningMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// One code point that matches only itself inside or outside a class.
QString escaped(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return QString(QChar(char16_t(c)));
    return QStringLiteral("\\x{%1}").arg(uint(c), 4, 16, QLatin1Char('0'));
}

QString charClass(std::initializer_list<char32_t> characters)
{
    QString result = QStringLiteral("[");
    for (char32_t c : characters)
        result += escaped(c);
    return result + QLatin1Char(']');
}

QString charClass(const QList<char32_t> &characters)
{
    QString result = QStringLiteral("[");
    for (char32_t c : characters)
        result += escaped(c);
    return result + QLatin1Char(']');
}

QString toText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Between two pieces of the query, possessive: no piece the mark stands before can begin with
// a mark (hyphens, which can, take their marks into their own piece), so giving it back never
// helps and cannot multiply the ways a failing match is retried.
const QString &optionalLineEndHyphen()
{
    static const QString piece =
        charClass({kLineEndHyphenMarks[0], kLineEndHyphenMarks[1]}) + QStringLiteral("?+");
    return piece;
}

const QString &hyphenOrMark()
{
    static const QString piece = charClass({U'-', kTypographicHyphens[0], kTypographicHyphens[1],
                                            kLineEndHyphenMarks[0], kLineEndHyphenMarks[1]});
    return piece;
}

const QString &realHyphen()
{
    static const QString piece = charClass({U'-', kTypographicHyphens[0], kTypographicHyphens[1]});
    return piece;
}

// A run of `count` hyphens in the query: each hyphen finds any hyphen or a line-end mark, and
// a mark may stand before each of them (and after the last when the query goes on). Written
// as possessive runs instead of one optional mark per gap: with those a long run failed in
// exponentially many ways and PCRE gave up, finding nothing.
QString hyphenRun(qsizetype count, bool preceded, bool followed)
{
    const QString mark = charClass({kLineEndHyphenMarks[0], kLineEndHyphenMarks[1]});
    if (followed) {
        // What follows cannot begin with a hyphen or a mark, so the run takes all of them up to
        // 2 * `count` + 1; the look-ahead stops at the end of that stretch and sees that it
        // holds no more real hyphens than the query.
        return QStringLiteral("(?!(?:%1*+%2){%3})%4{%5,%6}+")
            .arg(mark, realHyphen())
            .arg(count + 1)
            .arg(hyphenOrMark())
            .arg(count)
            .arg(2 * count + 1);
    }
    // At the end of the query the run must not look past itself: `count` hyphens, each taking
    // a mark before it, and further hyphens in the text are left for the next match. Only when
    // the text runs out of hyphens and marks before that does it take what is there.
    const QString first = preceded ? mark + QStringLiteral("?+") + hyphenOrMark() : hyphenOrMark();
    return QStringLiteral("(?>%1(?:%2?+%3){%4}|%3{%5,%6}+(?!%3))")
        .arg(first, mark, hyphenOrMark())
        .arg(count - 1)
        .arg(count)
        .arg(preceded ? 2 * count : 2 * count - 1);
}

const QRegularExpression &lineEndHyphenPattern()
{
    static const QRegularExpression pattern(charClass({kLineEndHyphenMarks[0], kLineEndHyphenMarks[1]}));
    return pattern;
}

const QRegularExpression &fontLigaturePattern()
{
    static const QRegularExpression pattern(charClass({U'\u0012', U'\u001A'}));
    return pattern;
}

// Typographic hyphens and line-end marks in the query are hyphens; Unicode ligatures are
// their letters.
const QRegularExpression &queryVariantPattern()
{
    static const QRegularExpression pattern(
        charClass({kTypographicHyphens[0], kTypographicHyphens[1], kLineEndHyphenMarks[0],
                   kLineEndHyphenMarks[1], U'\uFB01', U'\uFB02'}));
    return pattern;
}

// "fi" -> the class of its ligature forms, font codes first, in table order.
const QHash<QString, QString> &ligatureClasses()
{
    static const QHash<QString, QString> classes = [] {
        QMap<QString, QList<char32_t>> grouped;
        QStringList order;
        for (const auto *table : {&fontLigatureCodes(), &unicodeLigatures()}) {
            for (const auto &[code, letters] : *table) {
                if (!grouped.contains(letters))
                    order.append(letters);
                grouped[letters].append(code);
            }
        }
        QHash<QString, QString> result;
        for (const QString &letters : order)
            result.insert(letters, charClass(grouped.value(letters)));
        return result;
    }();
    return classes;
}

// The plain letter a code point folds to (lower case, accents off), as lists fold it.
QString folded(char32_t c)
{
    return foldText(toText(c)).text;
}

// Plain letter -> itself and every accented letter that folds to it, upper and lower case.
const QHash<QChar, QList<char32_t>> &accentVariants()
{
    static const QHash<QChar, QList<char32_t>> variants = [] {
        QHash<QChar, QList<char32_t>> result;
        for (char32_t c = 0xC0; c <= 0xFF; ++c) {
            const QString plain = folded(c);
            if (plain.size() == 1 && plain.at(0) >= QLatin1Char('a') && plain.at(0) <= QLatin1Char('z')) {
                QList<char32_t> &list = result[plain.at(0)];
                if (list.isEmpty())
                    list.append(char32_t(plain.at(0).unicode()));
                list.append(c);
            }
        }
        return result;
    }();
    return variants;
}

// One character of the query other than a hyphen: a letter with its accented forms, or the
// character itself; either with the combining marks the text may put after it (the query's
// own marks are dropped, so they must not be needed after any character, letter or not).
QString characterPiece(char32_t c)
{
    const QString plain = folded(c);
    if (plain.size() == 1) {
        const auto found = accentVariants().find(plain.at(0));
        if (found != accentVariants().end())
            return charClass(*found) + kCombiningMarks;
    }
    return escaped(c) + kCombiningMarks;
}

} // namespace

QRegularExpression pdfSearchPattern(const QString &query)
{
    if (query.isEmpty())
        return QRegularExpression();
    // Typographic hyphens, line-end marks and Unicode ligatures in the query stand for what
    // they look like.
    QString text;
    text.reserve(query.size());
    qsizetype from = 0;
    QRegularExpressionMatchIterator variants = queryVariantPattern().globalMatch(query);
    while (variants.hasNext()) {
        const QRegularExpressionMatch match = variants.next();
        text += query.mid(from, match.capturedStart() - from);
        const char16_t c = match.captured().at(0).unicode();
        if (c == u'\uFB01')
            text += QStringLiteral("fi");
        else if (c == u'\uFB02')
            text += QStringLiteral("fl");
        else
            text += QLatin1Char('-');
        from = match.capturedEnd();
    }
    text += query.mid(from);

    // A combining mark in the query folds away with the character it sits on; it still ends a
    // run of hyphens, which the text has on both sides of its own mark.
    QList<char32_t> characters;
    QList<bool> afterCombiningMark;
    bool dropped = false;
    for (char32_t c : text.toUcs4()) {
        if (isCombiningMark(c)) {
            dropped = true;
            continue;
        }
        characters.append(c);
        afterCombiningMark.append(dropped);
        dropped = false;
        if (characters.size() == kMaxQueryCharacters)
            break;
    }

    // Pieces joined by an optional line-end mark, except next to a run of hyphens, which
    // takes the marks around it into itself.
    QString pattern;
    bool afterHyphens = false;
    for (qsizetype j = 0; j < characters.size();) {
        if (characters[j] == U'-') {
            qsizetype end = j;
            do
                ++end;
            while (end < characters.size() && characters[end] == U'-' && !afterCombiningMark[end]);
            pattern += hyphenRun(end - j, !pattern.isEmpty(), end < characters.size()) + kCombiningMarks;
            afterHyphens = true;
            j = end;
            continue;
        }
        if (!pattern.isEmpty() && !afterHyphens)
            pattern += optionalLineEndHyphen();
        afterHyphens = false;
        if (j + 1 < characters.size()) {
            const QString pair = folded(characters[j]) + folded(characters[j + 1]);
            const auto ligature = ligatureClasses().find(pair);
            if (ligature != ligatureClasses().end()) {
                pattern += QStringLiteral("(?:") + characterPiece(characters[j]) + optionalLineEndHyphen() +
                           characterPiece(characters[j + 1]) + QLatin1Char('|') + *ligature +
                           kCombiningMarks + QLatin1Char(')');
                j += 2;
                continue;
            }
        }
        pattern += characterPiece(characters[j]);
        ++j;
    }
    if (pattern.isEmpty())
        return QRegularExpression();
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

QString pdfDisplayText(const QString &text)
{
    QString result = text;
    result.remove(lineEndHyphenPattern());
    if (!result.contains(fontLigaturePattern()))
        return result;
    QString replaced;
    replaced.reserve(result.size() + 8);
    for (const QChar c : std::as_const(result)) {
        QString letters;
        for (const auto &[code, ligature] : fontLigatureCodes()) {
            if (c.unicode() == code) {
                letters = ligature;
                break;
            }
        }
        if (letters.isEmpty())
            replaced += c;
        else
            replaced += letters;
    }
    return replaced;
}

} // namespace quillmere
