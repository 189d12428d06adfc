#include "views/dialogs/app_licenses.h"

#include "platform/ui/embedded_web_view_backend.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace quillmere {

namespace {

QString readAsset(const QString &path)
{
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

QList<LicenseSource> appLicenseSources()
{
    // The texts are the copyright files of the Debian packages the build links
    // (scripts/update-licenses); the fonts' are those published with them.
    QList<LicenseSource> sources{
        {{QStringLiteral("Qt")}, QStringLiteral("assets/licenses/qt.txt")},
        {{QStringLiteral("Qt PDF")}, QStringLiteral("assets/licenses/qt_pdf.txt")},
        {{QStringLiteral("QCoro")}, QStringLiteral("assets/licenses/qcoro.txt")},
        {{QStringLiteral("QPDF")}, QStringLiteral("assets/licenses/qpdf.txt")},
        {{QStringLiteral("OpenSSL")}, QStringLiteral("assets/licenses/openssl.txt")},
        {{QStringLiteral("libzip")}, QStringLiteral("assets/licenses/libzip.txt")},
        {{QStringLiteral("zlib")}, QStringLiteral("assets/licenses/zlib.txt")},
        {{QStringLiteral("PCRE2")}, QStringLiteral("assets/licenses/pcre2.txt")},
        {{QStringLiteral("Roboto")}, QStringLiteral("assets/fonts/Roboto-LICENSE.txt")},
        {{QStringLiteral("Material Symbols")}, QStringLiteral("assets/fonts/MaterialSymbols-LICENSE.txt")},
    };
    if (canBuildEmbeddedWebViewController())
        sources.append(
            {{QStringLiteral("Qt WebEngine")}, QStringLiteral("assets/licenses/qt_webengine.txt")});
    return sources;
}

QStringList pdfiumLicenseAssets()
{
    // What Qt PDF's PDFium really holds: PDFium, the Anti-Grain Geometry, Little CMS, libjpeg-turbo
    // and Abseil compiled in; FreeType, ICU, OpenJPEG, libpng and zlib from the system.
    const QString folder = QStringLiteral("assets/licenses/pdfium/");
    QStringList paths;
    for (const char *name : {"pdfium.txt", "abseil.txt", "agg23.txt", "freetype.txt", "icu.txt", "lcms.txt",
                             "libjpeg_turbo.txt", "libopenjpeg.txt", "libpng.txt", "zlib.txt"})
        paths.append(folder + QLatin1String(name));
    return paths;
}

QCoro::Task<QList<LicenseEntry>> loadAppLicenses()
{
    QList<LicenseEntry> entries;
    for (const LicenseSource &source : appLicenseSources())
        entries.append({source.packages, readAsset(source.assetPath)});
    for (const QString &path : pdfiumLicenseAssets()) {
        try {
            entries.append({{QStringLiteral("pdfium")}, readAsset(path)});
        } catch (const std::runtime_error &) {
            // One missing part is only left out.
        }
    }
    co_return co_await QtConcurrent::run(tidyLicenseEntries, entries);
}

} // namespace quillmere
