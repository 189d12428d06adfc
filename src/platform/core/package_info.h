#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace quillmere {

// What the platform knows about the installed application.
struct PackageInfo
{
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
    QString operatingSystem;

    // "1.2.0+15"
    QString versionWithBuild() const { return version + QLatin1Char('+') + buildNumber; }

    bool operator==(const PackageInfo &) const = default;
};

using PackageInfoReader = std::function<QCoro::Task<PackageInfo>()>;

// Reads the package information of this build (version and build number from the build
// system, the operating system's name and version from the platform).
QCoro::Task<PackageInfo> readPackageInfo();

} // namespace quillmere
