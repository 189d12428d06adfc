#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace quillmere {

// A match in a page's text: [start, end) in UTF-16 code units, as both the page's scripts and
// QString count them.
struct WebTextRange
{
    int start = 0;
    int end = 0;

    bool operator==(const WebTextRange &) const = default;
};

// The pattern of a typed web page query. `source` is an ECMAScript expression (flags "iu":
// case-insensitive, Unicode, not multi-line); `expression` is the same expression for
// QRegularExpression, with white space spelt as ECMAScript defines it, so that both engines
// find the same ranges.
struct WebSearchPattern
{
    QString source;
    QRegularExpression expression;

    // Every match, left to right, never overlapping; empty matches are skipped.
    QList<WebTextRange> matchesIn(const QString &text) const;
};

// Forgiving where page text varies: any run of white space finds any run, the three hyphens
// (U+002D, U+2010, U+2011) find one another, and invisible characters (soft hyphen, zero
// width space, non-joiner, joiner, word joiner) are skipped in the query and allowed between
// any two of its pieces. Everything else is literal. Nothing for a query of blanks only.
std::optional<WebSearchPattern> webSearchPattern(const QString &query);

} // namespace quillmere
