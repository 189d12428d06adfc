/*
 * Works out the zoom levels offered for a PDF and moves the viewer to them. The target watches the
 * controller and the page distribution, passes on their changes, and builds its list of fits from
 * a snapshot of both. Choosing a fit runs a coroutine that finds the current page's rectangle,
 * picks the point to centre and sets the zoom. The controller may vanish before the target does,
 * so the target reaches it through a guarded pointer and then answers with neutral values.
 */
#include "pdf/pdf_zoom_target.h"

#include "navigation/pdf_navigation_session_state.h"
#include "navigation/zoom_arithmetic.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <algorithm>

namespace quillmere {

namespace {

// In document units, since it is added to page sizes before the zoom applies: at zoom 2 it covers
// 16 units of the view.
constexpr double kFitMargin = 8;
// setPdfZoom clamps to its own literal 8.0, so the two limits must change together.
constexpr double kMaxZoom = 8;

PdfFit primaryFit(bool horizontal)
{
    return horizontal ? PdfFit::height : PdfFit::width;
}

PdfFit otherFit(bool horizontal)
{
    return horizontal ? PdfFit::width : PdfFit::height;
}

// Parameters by value: the coroutine keeps them, whatever becomes of the fit list.
QCoro::Task<> applyFit(QPointer<PdfViewerController> controller, PdfFitChoice choice, bool horizontal)
{
    if (controller)
        co_await fitPdfZoom(*controller, choice.fit, horizontal, choice.zoom);
}

} // namespace

QString pdfFitLabel(PdfFit fit)
{
    switch (fit) {
    case PdfFit::width:
        return QStringLiteral("Width");
    case PdfFit::height:
        return QStringLiteral("Height");
    case PdfFit::page:
        break;
    }
    return QStringLiteral("Page");
}

QString pdfFitTooltip(PdfFit fit)
{
    switch (fit) {
    case PdfFit::width:
        return QStringLiteral("Fit the Page Width");
    case PdfFit::height:
        return QStringLiteral("Fit the Page Height");
    case PdfFit::page:
        break;
    }
    return QStringLiteral("Fit the Whole Page");
}

QList<PdfFitChoice> pdfFitChoices(bool horizontal, std::optional<double> otherFitZoom, double coverScale,
                                  double minScale)
{
    // For vertical scrolling with both scales at 0.5 and an other fit of 0.8, this gives Height at
    // 0.8 and Page at 0.5. Without an other fit the primary one stays, even at equal percents.
    if (otherFitZoom && zoomPercent(coverScale) == zoomPercent(minScale))
        return {{otherFit(horizontal), *otherFitZoom}, {PdfFit::page, minScale}};
    return {{primaryFit(horizontal), coverScale}, {PdfFit::page, minScale}};
}

std::optional<double> pdfOtherFitZoom(const PdfViewerController &controller, bool horizontal)
{
    if (!controller.isReady())
        return std::nullopt;
    const std::optional<int> page = controller.pageNumber();
    const QList<QRectF> rects = controller.pageRects();
    if (!page || *page < 1 || *page > rects.size())
        return std::nullopt;
    const QRectF rect = rects.at(*page - 1);
    const QSizeF view = controller.viewSize();
    const double zoom = horizontal ? view.width() / (rect.width() + 2 * kFitMargin)
                                   : view.height() / (rect.height() + 2 * kFitMargin);
    return std::clamp(zoom, controller.minScale(), kMaxZoom);
}

QPointF pdfPageFitCenter(bool topAligned, const QRectF &rect, QSizeF viewSize, double zoom)
{
    if (!topAligned)
        return rect.center();
    // With the top at 100, a view 600 high and zoom 2, the centre is 100 - 8 + 150 = 242; the view
    // then starts at 92.
    return {rect.center().x(), rect.top() - kFitMargin + (viewSize.height() / 2) / zoom};
}

QCoro::Task<> fitPdfZoom(PdfViewerController &controller, PdfFit fit, bool horizontal, double zoom)
{
    const std::optional<int> page = controller.isReady() ? controller.pageNumber() : std::nullopt;
    const QList<QRectF> rects = controller.pageRects();
    // The primary fit at the cover scale keeps the present centre and only changes the zoom.
    // Without a usable page there is no rectangle to centre on, so that case goes the same way.
    if (!page || *page < 1 || *page > rects.size() ||
        (fit == primaryFit(horizontal) && zoom == controller.coverScale())) {
        co_await setPdfZoom(controller, zoom);
        co_return;
    }
    QRectF rect = rects.at(*page - 1);
    if (!horizontal) {
        // The pages of the same row: a double-page spread is fitted as a whole.
        const double top = rect.top();
        for (const QRectF &other : rects) {
            // Compared with the saved top, because uniting may move the top of rect. Tops less
            // than 1 apart count as one row.
            if (std::abs(other.top() - top) < 1)
                rect = rect.united(other);
        }
    }
    const double z = std::clamp(zoom, controller.minScale(), kMaxZoom);
    controller.setZoom(pdfPageFitCenter(horizontal && fit == PdfFit::width, rect, controller.viewSize(), z),
                       z);
}

PdfZoomTarget::PdfZoomTarget(PdfViewerController &controller, PdfNavigationSessionState &distribution,
                             QObject *parent)
    : ZoomTarget(parent)
    , m_controller(&controller)
    , m_distribution(distribution)
{
    connect(&controller, &PdfViewerController::changed, this, &PdfZoomTarget::changed);
    connect(&distribution, &PdfNavigationSessionState::pageDistributionChanged, this,
            &PdfZoomTarget::changed);
}

bool PdfZoomTarget::isReady() const
{
    return m_controller && m_controller->isReady();
}

double PdfZoomTarget::zoom() const
{
    return m_controller ? m_controller->zoom() : 1;
}

double PdfZoomTarget::minZoom() const
{
    return isReady() ? m_controller->minScale() : 1;
}

double PdfZoomTarget::maxZoom() const
{
    return isReady() ? kMaxZoom : 1;
}

PdfZoomTarget::FitKey PdfZoomTarget::fitKey() const
{
    FitKey key;
    key.ready = isReady();
    key.distribution = m_distribution.pageDistribution();
    if (key.ready) {
        key.coverScale = m_controller->coverScale();
        key.minScale = m_controller->minScale();
        key.maxScale = m_controller->maxScale();
        key.page = m_controller->pageNumber();
    }
    return key;
}

QList<ZoomFit> PdfZoomTarget::fits()
{
    const FitKey key = fitKey();
    if (m_fitKey == key)
        return m_fits;
    m_fitKey = key;
    const bool horizontal = key.distribution == PdfPageDistribution::horizontalSingle;
    // Until the viewer is ready both fits stand at 1.0; running one in that state ends in
    // setPdfZoom, which returns without touching the viewer.
    const QList<PdfFitChoice> choices =
        key.ready ? pdfFitChoices(horizontal,
                                  zoomPercent(key.coverScale) == zoomPercent(key.minScale)
                                      ? pdfOtherFitZoom(*m_controller, horizontal)
                                      : std::nullopt,
                                  key.coverScale, key.minScale)
                  : QList<PdfFitChoice>{{primaryFit(horizontal), 1.0}, {PdfFit::page, 1.0}};
    m_fits.clear();
    // The actions capture this guarded copy and not the target, so a fit kept by a caller still
    // works after the target is gone, and does nothing once the controller is.
    QPointer<PdfViewerController> controller = m_controller;
    for (const PdfFitChoice &choice : choices) {
        m_fits.append(
            ZoomFit{pdfFitLabel(choice.fit), pdfFitTooltip(choice.fit), choice.zoom,
                    [controller, choice, horizontal] { return applyFit(controller, choice, horizontal); }});
    }
    return m_fits;
}

QCoro::Task<> PdfZoomTarget::setZoom(double zoom)
{
    if (m_controller)
        co_await setPdfZoom(*m_controller, zoom);
}

} // namespace quillmere
