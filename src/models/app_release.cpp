#include "models/app_release.h"

#include "platform/core/link_scheme_policy.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <cmath>
#include <stdexcept>

namespace quillmere {

std::optional<VersionParts> parseVersion(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    VersionParts version{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qint64 value = parts.at(i).toLongLong(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        version[size_t(i)] = value;
    }
    return version;
}

QString AppRelease::label() const
{
    return version + QStringLiteral(" (") + QString::number(build) + QLatin1Char(')');
}

bool AppRelease::isNewerThan(const QString &runningVersion, qint64 runningBuild) const
{
    const std::optional<VersionParts> running = parseVersion(runningVersion);
    const std::optional<VersionParts> offered = parseVersion(version);
    if (!running || !offered)
        return false;
    if (*offered != *running)
        return *offered > *running; // lexicographic over the parts: the first difference decides
    return build > runningBuild;
}

AppRelease AppRelease::fromFeed(const QString &json, const QString &fallbackDownloadPage)
{
    const auto invalid = [] { return std::runtime_error(invalidPayloadMessage().toStdString()); };
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("The release feed is not JSON: " + error.errorString().toStdString());
    if (!document.isObject())
        throw invalid();
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue build = object.value(QLatin1String("build"));
    if (!version.isString() || !parseVersion(version.toString()))
        throw invalid();
    // JSON numbers are doubles here: only whole values within the exact range count as integers.
    const double number = build.toDouble(std::nan(""));
    if (!build.isDouble() || std::trunc(number) != number || std::abs(number) > 9007199254740992.0)
        throw invalid();
    // The page is opened in the browser: only a web address is taken from the feed, never a
    // local file or another scheme a desktop handler would run.
    const QJsonValue page = object.value(QLatin1String("downloadPage"));
    const QUrl address(page.toString(), QUrl::StrictMode);
    const bool webAddress = page.isString() && isWebAddress(address);
    return AppRelease{version.toString(), qint64(number),
                      webAddress ? page.toString() : fallbackDownloadPage};
}

} // namespace quillmere
