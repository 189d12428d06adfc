#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace quillmere {

// Three non-negative numbers, compared in order (major, minor, patch).
using VersionParts = std::array<qint64, 3>;

// "1.10.0" as {1, 10, 0}; none unless there are exactly three parts, each a whole number of
// 0 or more.
std::optional<VersionParts> parseVersion(const QString &text);

// A release the feed announces.
struct AppRelease
{
    QString version;
    qint64 build = 0;
    QString downloadPage;

    bool operator==(const AppRelease &) const = default;

    // "1.4.0 (57)": the form shown to the user and remembered when it is skipped.
    QString label() const;

    // Numerically newer than the running version, the build number deciding between equal
    // versions. Never newer than a running version that does not parse.
    bool isNewerThan(const QString &runningVersion, qint64 runningBuild) const;

    // Reads the feed's object: "version" (three parts), "build" (an integer) and an optional
    // "downloadPage" (an http or https address; otherwise `fallbackDownloadPage`). Extra keys are ignored;
    // anything else throws invalidPayloadMessage().
    static AppRelease fromFeed(const QString &json, const QString &fallbackDownloadPage);

    static QString invalidPayloadMessage() { return QStringLiteral("Invalid latest-release payload."); }
};

} // namespace quillmere
