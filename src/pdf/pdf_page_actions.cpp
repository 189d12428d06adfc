/*
 * Works out which page a step or a typed number leads to, and runs page and zoom steps on the
 * shared viewer. The two target functions depend only on their arguments; an absent result means
 * there is nowhere to go. The two coroutines check that the viewer is ready before they touch it,
 * and the page step announces the page only after the navigation has finished.
 */
#include "pdf/pdf_page_actions.h"

#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QPointer>

#include <algorithm>

namespace quillmere {

std::optional<int> pdfPageStepTarget(PdfPageStep step, std::optional<int> current, int pageCount)
{
    if (pageCount < 1)
        return std::nullopt;
    switch (step) {
    case PdfPageStep::first:
        return 1;
    case PdfPageStep::last:
        return pageCount;
    case PdfPageStep::previous:
        if (current && *current > 1)
            return *current - 1;
        return std::nullopt;
    case PdfPageStep::next:
        if (current && *current < pageCount)
            return *current + 1;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> pdfPageNumberTarget(const QString &text, int pageCount)
{
    const QString trimmed = text.trimmed();
    const bool negative = trimmed.startsWith(QLatin1Char('-'));
    const QStringView digits =
        QStringView(trimmed).mid(negative || trimmed.startsWith(QLatin1Char('+')) ? 1 : 0);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // At least 1 even when the page count is 0, so the clamp below never gets an upper bound under
    // its lower one.
    const int last = std::max(1, pageCount);
    if (negative)
        return 1; // zero or below
    // Digits beyond what any page count holds need no parsing: they mean the last page.
    QStringView significant = digits;
    // One digit is kept: "0007" becomes "7", and "000" becomes "0", which the clamp raises to 1.
    while (significant.size() > 1 && significant.front() == u'0')
        significant = significant.mid(1);
    if (significant.size() > 10)
        return last;
    // Ten digits can exceed an `int` but fit in 64 bits, so the value is clamped before it is
    // narrowed.
    return int(std::clamp<qint64>(significant.toLongLong(), 1, last));
}

QCoro::Task<> runPdfPageStep(SharedPdfViewerControllerHolder &holder, PdfPageStep step)
{
    PdfViewerController &controller = holder.controller();
    if (!controller.isReady())
        co_return;
    const std::optional<int> target =
        pdfPageStepTarget(step, controller.pageNumber(), controller.pageCount());
    if (!target)
        co_return;
    // The holder may be destroyed while the navigation is suspended, so it is checked again before
    // the announcement.
    const QPointer<SharedPdfViewerControllerHolder> guard(&holder);
    co_await goToPageKeepingZoom(controller, *target);
    if (guard)
        guard->notifyPageSettled();
}

QCoro::Task<> stepPdfZoom(SharedPdfViewerControllerHolder &holder, bool increase)
{
    PdfViewerController &controller = holder.controller();
    if (!controller.isReady())
        co_return;
    if (increase)
        controller.zoomUp();
    else
        controller.zoomDown();
    // Nothing here suspends; the statement makes the function a coroutine on every path.
    co_return;
}

} // namespace quillmere
