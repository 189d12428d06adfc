/*
 * Turns links and the outline of a PDF into navigation, external launches and log lines. A link
 * with a destination jumps inside the viewer through the shared holder; one with an address has to
 * pass the scheme policy before the launcher sees it. The outline comes from a loader and is
 * published through the same holder. Failures of navigating, launching and loading end in the log
 * instead of reaching the caller.
 */
#include "pdf/pdf_view_support.h"

#include "platform/core/link_scheme_policy.h"

#include "foundation/async.h"
#include "foundation/stack_trace.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "services/app_log_service.h"
#include "theme/app_theme.h"

#include <QDebug>
#include <QRegularExpression>

namespace quillmere {

namespace {

const QString kLogPrefix = QStringLiteral("EmbeddedPdfViewPage: ");

// A failure to log is ignored: following a link never fails because of the log.
void logLine(const QString &message, const QString &stackTrace = {})
{
    try {
        startDetached(AppLogService::instance().log(kLogPrefix + message, stackTrace),
                      QStringLiteral("while logging a PDF link"));
    } catch (...) {
    }
}

} // namespace

bool isAbsolutePdfFilePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return true;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[/\\\\]"));
    return drive.match(path).hasMatch();
}

QColor pdfLinkColor(const AppTheme &theme)
{
    return theme.color(&color::ColorScheme::primary, 0.12);
}

// The link and both callbacks are taken by value, so the coroutine frame keeps them across each
// wait. The holder is only a reference and must outlive an internal jump.
QCoro::Task<> followPdfLink(PdfLink link, SharedPdfViewerControllerHolder &holder,
                            std::function<void()> onFailure, ExternalUrlLauncher launcher)
{
    // A destination wins over an address: this branch returns even after a failed jump, so the
    // address of such a link is not tried.
    if (link.destination) {
        const PdfDestination destination = *link.destination;
        try {
            co_await navigateToPdfDestinationKeepingZoom(holder, destination);
        } catch (...) {
            logLine(QStringLiteral("unable to follow PDF link to page %1 (%2).")
                        .arg(destination.pageNumber)
                        .arg(describeException(std::current_exception())),
                    captureStackTrace());
        }
        co_return;
    }
    if (!link.hasAddress())
        co_return;

    const QString address = link.address;
    const std::optional<QUrl> url = launchableLinkAddress(QUrl(address));
    if (!url) {
        logLine(QStringLiteral("refused PDF link %1 (unsupported scheme).").arg(address));
        if (onFailure)
            onFailure();
        co_return;
    }
    try {
        const bool opened = co_await launcher(*url);
        if (opened)
            co_return;
        logLine(QStringLiteral("unable to open PDF link %1 (no application opened it).").arg(address));
    } catch (...) {
        // Both texts go into one arg() call. Chained calls would search the inserted address
        // again, and an escape such as "%1F" in it would be taken for a placeholder.
        logLine(QStringLiteral("unable to open PDF link %1 (%2).")
                    .arg(address, describeException(std::current_exception())),
                captureStackTrace());
    }
    if (onFailure)
        onFailure();
}

QCoro::Task<> loadPdfOutlineSafely(SharedPdfViewerControllerHolder &holder,
                                   std::function<QCoro::Task<QList<PdfOutlineNode>>()> loader)
{
    // A holder made for a while (tests, tools) may be gone when the outline arrives.
    const QPointer<SharedPdfViewerControllerHolder> guard(&holder);
    try {
        QList<PdfOutlineNode> outline = co_await loader();
        if (guard)
            guard->replaceOutline(std::move(outline));
    } catch (...) {
        if (guard)
            guard->replaceOutline(std::nullopt);
        // Both texts are read before the inner try: inside its handler std::current_exception()
        // would be the logging failure.
        const QString error = describeException(std::current_exception());
        const QString stack = captureStackTrace();
        try {
            startDetached(
                AppLogService::instance().log(QStringLiteral("PDF outline unavailable: ") + error, stack),
                QStringLiteral("while logging the outline failure"));
        } catch (...) {
            qDebug().noquote() << "Unable to log PDF outline failure: " + error + QLatin1Char('\n') + stack;
        }
    }
}

} // namespace quillmere
