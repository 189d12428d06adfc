#pragma once

#include <QList>
#include <QString>

namespace quillmere {

// One line of the legal texts' small markup.
struct LegalTextLine
{
    enum class Kind {
        heading,    // "# " : medium title, 12 below
        subheading, // "## ": small title, 8 above and 6 below
        bullet,     // "- " : "•  " and the rest in its own column, indented 8, 4 below
        paragraph,  // anything else, 10 below; "<...>" loses its angle brackets
    };

    Kind kind = Kind::paragraph;
    QString text;

    bool operator==(const LegalTextLine &) const = default;
};

// A run of text between emphasis markers: ***bold italic***, **bold**, plain otherwise.
struct LegalTextSpan
{
    QString text;
    bool bold = false;
    bool italic = false;

    bool operator==(const LegalTextSpan &) const = default;
};

// The lines of `text`: split at line breaks, trailing white space removed, empty ones skipped.
QList<LegalTextLine> parseLegalText(const QString &text);
// The emphasis of one line (headings get none).
QList<LegalTextSpan> legalTextSpans(const QString &line);

} // namespace quillmere
