#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace quillmere {

// One paragraph of a licence text; `indent` counts levels, kCentred marks a centred one (a
// title set far in from the margin).
struct LicenseParagraph
{
    static constexpr int kCentred = -1;

    QString text;
    int indent = 0;

    bool operator==(const LicenseParagraph &) const = default;
};

// A licence text and the libraries it applies to.
struct LicenseEntry
{
    QStringList packages;
    QString text;

    bool operator==(const LicenseEntry &) const = default;

    // The text as paragraphs: blank lines and changes of indentation separate them, the lines
    // of one paragraph are joined. A paragraph indented by more than 10 columns is centred;
    // otherwise every 3 columns are one level (a tab counts 8).
    QList<LicenseParagraph> paragraphs() const;
};

// Licence texts copied out of source files keep their comment markers; these go: "// " at
// the start of every line, and, in a block comment (recognised by a line that holds only an
// asterisk), the lines made only of slashes and asterisks and the leading " * " of the others.
QString stripCommentMarkers(const QString &text);

// Makes each "- " or "* " item of a list its own paragraph, its wrapped lines (indented to the
// item's text) joined to it. A marker after an unfinished sentence is ordinary text.
QString joinBulletLines(const QString &text);

// Every entry with its text tidied by the two functions above.
QList<LicenseEntry> tidyLicenseEntries(const QList<LicenseEntry> &entries);

// Library name and its entries, sorted by the lower-case name.
using PackageLicenses = std::pair<QString, QList<LicenseEntry>>;

// The entries under each library they name, in their order, leaving out `ownPackage`.
QList<PackageLicenses> groupLicensesByPackage(const QList<LicenseEntry> &entries, const QString &ownPackage);

} // namespace quillmere
