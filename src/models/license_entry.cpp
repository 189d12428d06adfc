/*
 * Turns raw licence texts into data ready to show: texts are tidied, cut into paragraphs with
 * indent levels and grouped by library. tidyLicenseEntries() runs each text through
 * stripCommentMarkers() and then joinBulletLines(), whose blank lines between list items later act
 * as separators in paragraphs(). paragraphs() reads the entry's text as it stands, so entries need
 * tidying first if markers are not to show up as words. groupLicensesByPackage() turns the list
 * from "text with its libraries" into "library with its entries". Nothing here changes its input;
 * each function returns new values.
 */
#include "models/license_entry.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace quillmere {

namespace {

// Exclusive limit: 10 columns still give level 10 / 3 = 3, while 11 columns make the paragraph
// centred.
constexpr int kCentredFrom = 10;
constexpr int kColumnsPerLevel = 3;
// A tab adds a flat 8 wherever it stands, not up to the next tab stop: two spaces and a tab are 10
// columns.
constexpr int kTabColumns = 8;

// Leading white space in columns, and where the text starts.
std::pair<int, qsizetype> leadingColumns(const QString &line)
{
    int columns = 0;
    qsizetype at = 0;
    for (; at < line.size(); ++at) {
        if (line.at(at) == u' ')
            columns += 1;
        else if (line.at(at) == u'\t')
            columns += kTabColumns;
        else
            break;
    }
    return {columns, at};
}

} // namespace

QList<LicenseParagraph> LicenseEntry::paragraphs() const
{
    QList<LicenseParagraph> result;
    QString current;
    // A sentinel is needed because 0 is a real indentation, that of text at the margin.
    int currentColumns = -1; // of the paragraph being gathered; -1 before its first line
    const auto finish = [&] {
        if (!current.isEmpty()) {
            const int columns = std::max(0, currentColumns);
            result.append(
                {current, columns > kCentredFrom ? LicenseParagraph::kCentred : columns / kColumnsPerLevel});
        }
        current.clear();
        currentColumns = -1;
    };
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        // Lines of nothing but white space count as blank, so stray spaces still separate
        // paragraphs.
        const QString line = raw.trimmed().isEmpty() ? QString() : raw;
        if (line.isEmpty()) {
            finish();
            continue;
        }
        const auto [columns, start] = leadingColumns(line);
        // Any difference in columns starts a new paragraph, even within one level: lines at 3 and
        // 4 columns are both level 1 but are not joined.
        if (currentColumns >= 0 && columns != currentColumns)
            finish();
        const QString words = line.mid(start).trimmed();
        if (current.isEmpty()) {
            current = words;
            currentColumns = columns;
        } else {
            current += QLatin1Char(' ') + words;
        }
    }
    // The last paragraph usually has no blank line after it to close it; without this call it
    // would be lost.
    finish();
    return result;
}

QString stripCommentMarkers(const QString &text)
{
    using Option = QRegularExpression::PatternOption;
    // At most one space goes with the slashes, so deeper indentation survives for paragraphs():
    // "//    Title" keeps three spaces.
    static const QRegularExpression lineComment(QStringLiteral("^[ \\t]*// ?"), Option::MultilineOption);
    static const QRegularExpression bareAsterisk(QStringLiteral("^[ \\t]*\\*[ \\t]*$"),
                                                 Option::MultilineOption);
    static const QRegularExpression onlyMarkers(QStringLiteral("^[ \\t]*[/*]+[ \\t]*$"),
                                                Option::MultilineOption);
    static const QRegularExpression leadingAsterisk(QStringLiteral("^[ \\t]*\\* ?"), Option::MultilineOption);
    QString result = text;
    result.remove(lineComment);
    // Without a bare asterisk line the text is not taken for a block comment, and "* item" lines
    // keep their asterisk as list markers.
    if (bareAsterisk.match(result).hasMatch()) {
        // Only the characters go, not the line break, so " *" between two paragraphs becomes the
        // blank line that separates them.
        result.replace(onlyMarkers, QString());
        result.remove(leadingAsterisk);
    }
    return result;
}

QString joinBulletLines(const QString &text)
{
    static const QRegularExpression bullet(QStringLiteral("^ *[*-] +"));
    static const QRegularExpression paragraphEnd(QStringLiteral("(^|[:;.])\\s*$"));
    QStringList output;
    // Characters before the text of the open list item, or none outside a list. While it is set,
    // the last line of `output` is that item.
    std::optional<qsizetype> indent;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch marker = bullet.match(line);
        // Inside a list any marker starts a new item; outside, the line before must be blank or
        // end in ":", ";" or ".".
        if (marker.hasMatch() &&
            (indent || output.isEmpty() || paragraphEnd.match(output.constLast()).hasMatch())) {
            // Items at the same indentation would be run together by paragraphs(), hence the blank
            // line between them.
            if (!output.isEmpty() && !output.constLast().trimmed().isEmpty())
                output.append(QString());
            output.append(line);
            // The match covers indentation, marker and spaces: "  - text" gives 4, so its wrapped
            // lines must start with exactly 4 white-space characters.
            indent = marker.capturedLength();
            continue;
        }
        qsizetype leading = 0;
        while (leading < line.size() && line.at(leading).isSpace())
            ++leading;
        const QString rest = line.mid(leading);
        if (indent && !rest.isEmpty() && leading == *indent) {
            QString &last = output.last();
            while (!last.isEmpty() && last.back().isSpace())
                last.chop(1);
            QString continued = rest;
            while (!continued.isEmpty() && continued.back().isSpace())
                continued.chop(1);
            last += QLatin1Char(' ') + continued;
            continue;
        }
        // Any other line, a blank one included, closes the list, so a later line with the same
        // indentation is not pulled into the item.
        output.append(line);
        indent.reset();
    }
    return output.join(QLatin1Char('\n'));
}

QList<LicenseEntry> tidyLicenseEntries(const QList<LicenseEntry> &entries)
{
    QList<LicenseEntry> tidied;
    tidied.reserve(entries.size());
    // Markers go first: in "// - item" the bullet is not at the start of the line until the
    // slashes are removed.
    for (const LicenseEntry &entry : entries)
        tidied.append({entry.packages, joinBulletLines(stripCommentMarkers(entry.text))});
    return tidied;
}

QList<PackageLicenses> groupLicensesByPackage(const QList<LicenseEntry> &entries, const QString &ownPackage)
{
    QMap<QString, QList<LicenseEntry>> byPackage;
    for (const LicenseEntry &entry : entries) {
        for (const QString &package : entry.packages) {
            if (package != ownPackage)
                byPackage[package].append(entry);
        }
    }
    // The map is ordered case-sensitively, with "Zlib" before "abseil", so a second sort is
    // needed. Being stable, it leaves names that differ only in case in the map's order.
    QList<PackageLicenses> sorted;
    for (auto it = byPackage.cbegin(); it != byPackage.cend(); ++it)
        sorted.append({it.key(), it.value()});
    // Plain comparison of the lower-case forms; "Zlib" after "abseil".
    std::stable_sort(sorted.begin(), sorted.end(), [](const PackageLicenses &a, const PackageLicenses &b) {
        return a.first.toLower() < b.first.toLower();
    });
    return sorted;
}

} // namespace quillmere
