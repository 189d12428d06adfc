#pragma once

#include "models/license_entry.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace quillmere {

// Where one licence text of what Quillmere contains is kept among the assets.
struct LicenseSource
{
    QStringList packages;
    QString assetPath;
};

// The licences of every library the application links or compiles in, in the order shown
// (Qt WebEngine's only where the embedded web view is built in).
QList<LicenseSource> appLicenseSources();
// The licences of the PDF engine inside Qt PDF, all under the name "pdfium": PDFium's own and
// those of the parts it carries or takes from the system.
QStringList pdfiumLicenseAssets();

// Reads every licence text (a PDFium file that is missing is left out), then tidies them on a
// worker thread.
QCoro::Task<QList<LicenseEntry>> loadAppLicenses();

using LicenseLoader = std::function<QCoro::Task<QList<LicenseEntry>>()>;

} // namespace quillmere
