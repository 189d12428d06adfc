#pragma once

#include <QRegularExpression>
#include <QString>

namespace quillmere {

// Extracted PDF text is untidy: ligatures come out as Unicode ligatures or as font codes, a
// word broken at a line end carries a mark where its hyphen was, and typographic hyphens
// differ from the keyboard's. The pattern of a typed query tolerates all of that: f and i (or
// f and l) also find the ligatures, any hyphen finds any hyphen or a line-end mark, and a
// line-end mark may stand between any two pieces. Accented and plain letters find each other
// ("resume" finds "résumé" and the reverse), as the lists elsewhere in the application do;
// combining marks in the text belong to the letter before them. Case-insensitive, Unicode.
// A run of hyphens finds as many hyphens or marks, with marks around them. Only the first 256
// characters of a query count. An empty query gives an empty, uncompiled pattern.
QRegularExpression pdfSearchPattern(const QString &query);

// The text for showing: line-end marks removed, font ligature codes replaced by their letters
// (Unicode ligatures stay).
QString pdfDisplayText(const QString &text);

} // namespace quillmere
