/*
 * Joins constants fixed when the program was built with what QSysInfo reports at run time; the
 * task never suspends, so its result is ready without waiting.
 */
#include "platform/core/package_info.h"

#include "foundation/build_info.h"

#include <QSysInfo>

namespace quillmere {

QString operatingSystemDescription()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion() + QLatin1Char(')');
}

QCoro::Task<PackageInfo> readPackageInfo()
{
    // The values are positional and must follow the field order of PackageInfo: all five are
    // QString, so a swapped pair would still compile.
    co_return PackageInfo{
        QString::fromLatin1(buildinfo::kApplicationName),
        QStringLiteral("quillmere"),
        QString::fromLatin1(buildinfo::kVersion),
        QString::fromLatin1(buildinfo::kBuildNumber),
        operatingSystemDescription(),
    };
}

} // namespace quillmere
