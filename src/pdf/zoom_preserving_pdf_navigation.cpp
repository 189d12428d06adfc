/*
 * Moves the viewer to pages and destinations without changing its zoom, and sets the zoom without
 * moving its centre. Page rectangles are in document units with y running down, while a
 * destination is in points measured up from the page's bottom, so targets are converted before the
 * viewer gets them. The functions that take the shared holder run the move through its navigation
 * gate and announce a settled page afterwards. When the gate is busy the move is dropped, with
 * neither an error nor an announcement.
 */
#include "pdf/zoom_preserving_pdf_navigation.h"

#include "foundation/async.h"
#include "foundation/stack_trace.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <algorithm>

namespace quillmere {

namespace {

constexpr double kLeadingGap = 8;

// A page smaller than the view turns the bounds round: a page from 0 to 400 in a view 600 wide
// gives 0 and -200. std::clamp is undefined for a lower bound above the upper, hence the sorting.
double clampBetween(double value, double a, double b)
{
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

// Why the viewer refused a destination, as the log should read it.
QString refusalReason(const PdfViewerController &controller, int pageNumber)
{
    if (!controller.isReady())
        return QStringLiteral("the viewer is not ready");
    if (pageNumber < 1 || pageNumber > controller.pageCount())
        return QStringLiteral("the document has no page %1").arg(pageNumber);
    return QStringLiteral("the viewer refused the destination");
}

} // namespace

PdfNavigationError::PdfNavigationError(const QString &message, QString stackTrace)
    : std::runtime_error(message.toStdString())
    , m_stackTrace(std::move(stackTrace))
{}

// A page number outside the document is pulled to the nearest end; only missing page geometry
// gives no destination.
std::optional<PdfDestination> zoomPreservingPageDest(const PdfViewerController &controller, int pageNumber)
{
    const int count = controller.pageCount();
    const QList<QRectF> rects = controller.pageRects();
    const QList<QSizeF> sizes = controller.pageSizes();
    if (count < 1 || rects.size() < count || sizes.size() < count)
        return std::nullopt;

    const int n = std::clamp(pageNumber, 1, count);
    const QRectF target = rects.at(n - 1);
    const QSizeF points = sizes.at(n - 1);
    const std::optional<int> current = controller.pageNumber();
    const std::optional<QRectF> currentRect = current && *current >= 1 && *current <= rects.size()
                                                  ? std::optional(rects.at(*current - 1))
                                                  : std::nullopt;
    const QRectF visible = controller.visibleRect();
    const bool horizontal = controller.pageAnchor() == PdfPageAnchor::left;

    double newLeft = 0;
    double newTop = 0;
    if (!horizontal) {
        newTop = target.top() - kLeadingGap;
        // The offset into the current page carries over: 30 units right of its edge becomes 130 on
        // a target starting at 100, unless the clamp below limits it.
        const double x0 =
            currentRect ? target.left() + (visible.left() - currentRect->left()) : visible.left();
        newLeft = clampBetween(x0, target.left(), target.right() - visible.width());
    } else {
        newLeft = target.left() - kLeadingGap;
        const double y0 = currentRect ? target.top() + (visible.top() - currentRect->top()) : visible.top();
        newTop = clampBetween(y0, target.top(), target.bottom() - visible.height());
    }

    const double left = (newLeft - target.left()) * points.width() / target.width();
    // Points run upwards, so the gap above the page adds: 800 points over 400 units with newTop 8
    // above the page give 800 + 16 = 816.
    const double top = points.height() - (newTop - target.top()) * points.height() / target.height();
    // The empty third value of an xyz destination means that the zoom stays.
    return PdfDestination{n, PdfDestinationKind::xyz, {left, top, std::nullopt}};
}

QCoro::Task<bool> goToPageKeepingZoom(PdfViewerController &controller, int pageNumber)
{
    const std::optional<PdfDestination> destination = zoomPreservingPageDest(controller, pageNumber);
    if (!destination)
        co_return false;
    co_return controller.goToDestination(*destination);
}

QCoro::Task<bool> goToDestKeepingZoom(PdfViewerController &controller, const PdfDestination &destination)
{
    const QList<QRectF> rects = controller.pageRects();
    const QList<QSizeF> sizes = controller.pageSizes();
    const int page = destination.pageNumber;
    if (page < 1 || page > rects.size() || page > sizes.size())
        co_return controller.goToDestination(destination);

    const QSizeF points = sizes.at(page - 1);
    // The gap in points: on a page of 800 points over 400 units, 8 units are 16 points.
    const double margin = points.height() * kLeadingGap / rects.at(page - 1).height();
    std::optional<double> left;
    std::optional<double> top;
    switch (destination.kind) {
    case PdfDestinationKind::xyz:
        left = destination.value(0);
        top = destination.value(1);
        break;
    case PdfDestinationKind::fitH:
    case PdfDestinationKind::fitBH:
        top = destination.value(0);
        break;
    case PdfDestinationKind::fitV:
    case PdfDestinationKind::fitBV:
        left = destination.value(0);
        break;
    case PdfDestinationKind::fitR:
        left = destination.value(0);
        // A rectangle is stored as left, bottom, right, top, so its top is value 3.
        top = destination.value(3);
        break;
    case PdfDestinationKind::fit:
    case PdfDestinationKind::fitB:
    case PdfDestinationKind::unknown:
        break;
    }
    // Missing coordinates fall back to the page's left edge and top, so a destination for the
    // whole page lands at its upper left corner.
    const PdfDestination keepingZoom{
        page,
        PdfDestinationKind::xyz,
        {left.value_or(0), top.value_or(points.height()) + margin, std::nullopt}};
    co_return controller.goToDestination(keepingZoom);
}

QCoro::Task<> navigateToPdfDestinationKeepingZoom(SharedPdfViewerControllerHolder &holder,
                                                  const PdfDestination &destination)
{
    // A named action: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    std::function<QCoro::Task<>()> action = [&holder, destination]() -> QCoro::Task<> {
        const bool reached = co_await goToDestKeepingZoom(holder.controller(), destination);
        // The exception passes through runSerializedNavigation, which frees the gate first, to the
        // awaiting caller; followPdfLink logs it.
        if (!reached)
            throw PdfNavigationError(refusalReason(holder.controller(), destination.pageNumber),
                                     captureStackTrace());
        holder.notifyPageSettled();
    };
    co_await holder.runSerializedNavigation(std::move(action));
}

QCoro::Task<> navigateToPdfPageKeepingZoom(SharedPdfViewerControllerHolder &holder, int pageNumber)
{
    if (!holder.controller().isReady())
        co_return;
    // A named action: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    std::function<QCoro::Task<>()> action = [&holder, pageNumber]() -> QCoro::Task<> {
        co_await goToPageKeepingZoom(holder.controller(), pageNumber);
        holder.notifyPageSettled();
    };
    co_await holder.runSerializedNavigation(std::move(action));
}

std::optional<bool> handlePdfViewerPageKey(SharedPdfViewerControllerHolder &holder, int key,
                                           bool shiftPressed)
{
    PdfViewerController &controller = holder.controller();
    if (!controller.isReady())
        return std::nullopt;
    const std::optional<int> current = controller.pageNumber();
    if (!current)
        return std::nullopt;
    const std::optional<int> target =
        pdfViewerPageKeyTarget(key, *current, controller.pageCount(), shiftPressed);
    // An absent result means that no navigation was started; true comes back without waiting for
    // the move, even if the gate drops it.
    if (!target)
        return std::nullopt;
    const int page = *target;
    // The lambda is moved into a std::function parameter that lives in the coroutine's frame, so
    // its captures last as long as the navigation.
    startDetached(holder.runSerializedNavigation([&holder, page]() -> QCoro::Task<> {
        co_await goToPageKeepingZoom(holder.controller(), page);
        holder.notifyPageSettled();
    }),
                  QStringLiteral("while paging the PDF viewer"));
    return true;
}

QCoro::Task<> setPdfZoom(PdfViewerController &controller, double zoom)
{
    if (!controller.isReady())
        co_return;
    controller.setZoom(controller.centerPosition(), std::clamp(zoom, controller.minScale(), 8.0));
}

QCoro::Task<> fitPdfToCurrentDistribution(PdfViewerController &controller)
{
    if (!controller.isReady())
        co_return;
    // The cover scale is the viewer's own value and is passed on unclamped.
    controller.setZoom(controller.centerPosition(), controller.coverScale());
}

} // namespace quillmere
