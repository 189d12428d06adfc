#pragma once

#include "pdfviewer/pdf_link.h"
#include "pdfviewer/pdf_outline_node.h"
#include "platform/ui/external_url_launcher.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace quillmere {

class SharedPdfViewerControllerHolder;
struct AppTheme;

// Absolute under POSIX rules ("/...") or Windows rules ("\...", "\\server\share", "C:\..."
// or "C:/..."); a drive letter alone or followed by a name is not.
bool isAbsolutePdfFilePath(const QString &path);

// Link areas are tinted with the primary colour at 12 %.
QColor pdfLinkColor(const AppTheme &theme);

// Internal destinations go through the holder at the current zoom; http, https and mailto
// (rebuilt with its message fields only) open in the desktop's application; every other
// scheme is refused. A refused or failed
// address calls `onFailure` (never an internal jump); everything is logged.
QCoro::Task<> followPdfLink(PdfLink link, SharedPdfViewerControllerHolder &holder,
                            std::function<void()> onFailure,
                            ExternalUrlLauncher launcher = &openUrlInExternalApplication);

// Loads the outline into the holder; a failure leaves no outline and one log line. Never throws.
QCoro::Task<> loadPdfOutlineSafely(SharedPdfViewerControllerHolder &holder,
                                   std::function<QCoro::Task<QList<PdfOutlineNode>>()> loader);

} // namespace quillmere
