#include "platform/core/package_info.h"

#include "foundation/build_info.h"

#include <QSysInfo>

namespace quillmere {

QCoro::Task<PackageInfo> readPackageInfo()
{
    co_return PackageInfo{
        QString::fromLatin1(buildinfo::kApplicationName),
        QStringLiteral("quillmere"),
        QString::fromLatin1(buildinfo::kVersion),
        QString::fromLatin1(buildinfo::kBuildNumber),
        QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
            QSysInfo::kernelVersion() + QLatin1Char(')'),
    };
}

} // namespace quillmere
