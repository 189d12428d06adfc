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

// The operating system's name and version with its kernel: on Linux the distribution's pretty
// name from os-release, "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-18-amd64)".
QString operatingSystemDescription();

// Reads the package information of this build (version and build number from the build
// system, the operating system's name and version from the platform).
QCoro::Task<PackageInfo> readPackageInfo();

} // namespace quillmere
