#include "pdf/pdf_page_actions.h"

#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QPointer>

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

QCoro::Task<> runPdfPageStep(SharedPdfViewerControllerHolder &holder, PdfPageStep step)
{
    PdfViewerController &controller = holder.controller();
    if (!controller.isReady())
        co_return;
    const std::optional<int> target =
        pdfPageStepTarget(step, controller.pageNumber(), controller.pageCount());
    if (!target)
        co_return;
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
    co_return;
}

} // namespace quillmere
