#include "navigation/web_search_text.h"

#include <QStringList>

namespace quillmere {

namespace {

constexpr char32_t kInvisibles[] = {U'\u00AD', U'\u200B', U'\u200C', U'\u200D', U'\u2060'};

// ECMAScript's \s: its white space and line terminators. PCRE's differs (it has U+0085 and
// lacks U+FEFF), so the C++ side spells the class out.
constexpr char32_t kEcmaWhiteSpace[] = {
    U'\t',     U'\n',     U'\v',     U'\f',     U'\r',     U' ',      U'\u00A0', U'\u1680', U'\u2000',
    U'\u2001', U'\u2002', U'\u2003', U'\u2004', U'\u2005', U'\u2006', U'\u2007', U'\u2008', U'\u2009',
    U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000', U'\uFEFF'};

bool isInvisible(char32_t c)
{
    return std::find(std::begin(kInvisibles), std::end(kInvisibles), c) != std::end(kInvisibles);
}

bool isWhiteSpace(char32_t c)
{
    return std::find(std::begin(kEcmaWhiteSpace), std::end(kEcmaWhiteSpace), c) != std::end(kEcmaWhiteSpace);
}

bool isHyphen(char32_t c)
{
    return c == U'-' || c == U'\u2010' || c == U'\u2011';
}

QString toText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

QString pcreClass(const char32_t *begin, const char32_t *end)
{
    QString result = QStringLiteral("[");
    for (const char32_t *c = begin; c != end; ++c)
        result += QStringLiteral("\\x{%1}").arg(uint(*c), 0, 16);
    return result + QLatin1Char(']');
}

// Syntax characters get a backslash; in Unicode mode ECMAScript refuses any other escape, and
// PCRE reads a backslash before these as the character itself.
QString escapedLiteral(char32_t c)
{
    static const QString syntax = QStringLiteral("^$\\.*+?()[]{}|/");
    if (c < 0x80 && syntax.contains(QChar(char16_t(c))))
        return QLatin1Char('\\') + QChar(char16_t(c));
    return toText(c);
}

enum class Piece { whiteSpace, hyphen, literal };

// Longer queries are searched by their beginning: each piece adds about forty characters to
// the expression, and from a few thousand pieces on PCRE refuses to compile it (the search
// would find nothing at all). Matching stays within pieces times text length.
constexpr qsizetype kMaxPieces = 256;

} // namespace

QList<WebTextRange> WebSearchPattern::matchesIn(const QString &text) const
{
    QList<WebTextRange> ranges;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() > 0)
            ranges.append({int(match.capturedStart()), int(match.capturedEnd())});
    }
    return ranges;
}

std::optional<WebSearchPattern> webSearchPattern(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    static const QString ecmaInvisibles = [] {
        QString cls = QStringLiteral("[");
        for (char32_t c : kInvisibles)
            cls += toText(c);
        return cls + QStringLiteral("]*");
    }();
    static const QString pcreInvisibles =
        pcreClass(std::begin(kInvisibles), std::end(kInvisibles)) + QLatin1Char('*');
    // A run of white space in the page may have invisible characters inside it too. The
    // classes do not overlap, so the repetition never has to try more than one way.
    static const QString pcreSpace = pcreClass(std::begin(kEcmaWhiteSpace), std::end(kEcmaWhiteSpace));
    static const QString pcreInvisible = pcreClass(std::begin(kInvisibles), std::end(kInvisibles));
    static const QString pcreWhiteSpace =
        pcreSpace + QStringLiteral("+(?:") + pcreInvisible + QStringLiteral("+") + pcreSpace + QStringLiteral("+)*");
    static const QString ecmaWhiteSpace = QStringLiteral("\\s+(?:") + ecmaInvisibles.chopped(1) +
                                          QStringLiteral("+\\s+)*");
    static const QString ecmaHyphens = QStringLiteral("[\\-\u2010\u2011]");
    static const QString pcreHyphens = QStringLiteral("[\\-\\x{2010}\\x{2011}]");

    QStringList ecma;
    QStringList pcre;
    std::optional<Piece> last;
    for (const char32_t c : trimmed.toUcs4()) {
        if (ecma.size() == kMaxPieces)
            break;
        if (isWhiteSpace(c)) {
            if (last == Piece::whiteSpace)
                continue;
            ecma << ecmaWhiteSpace;
            pcre << pcreWhiteSpace;
            last = Piece::whiteSpace;
        } else if (isHyphen(c)) {
            ecma << ecmaHyphens;
            pcre << pcreHyphens;
            last = Piece::hyphen;
        } else if (isInvisible(c)) {
            continue;
        } else {
            ecma << escapedLiteral(c);
            pcre << escapedLiteral(c);
            last = Piece::literal;
        }
    }
    if (ecma.isEmpty())
        return std::nullopt; // only invisible characters

    WebSearchPattern pattern;
    pattern.source = ecma.join(ecmaInvisibles);
    pattern.expression =
        QRegularExpression(pcre.join(pcreInvisibles), QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace quillmere
