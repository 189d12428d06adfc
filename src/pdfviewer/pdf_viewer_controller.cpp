/*
 * Forwards queries and commands to the attached PdfViewer and keeps no state beyond the pointer to
 * it. Reads of position, zoom and layout go through geometry(), which is null until isReady()
 * holds, so the getters then fall back to empty values or a scale of 1.0. Commands check isReady()
 * first and then pass a lambda to PdfViewer::changeGeometry(), which applies it to the viewer's
 * PdfViewport. Page numbers lose one on the way in and gain one on the way out, since the viewport
 * counts from 0.
 */
#include "pdfviewer/pdf_viewer_controller.h"

#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_viewer.h"

#include <array>

namespace quillmere {

namespace {

// Must stay in ascending order: nextZoomStop() returns the first match, scanning from the front to
// go up and from the back to go down.
constexpr std::array<double, 20> kZoomStops{0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25,
                                            1.5,  1.75, 2.0, 2.5,  3.0,  4.0, 5.0, 6.0, 7.0, 8.0};

} // namespace

PdfViewerController::PdfViewerController(QObject *parent)
    : QObject(parent)
{}

PdfViewerController::~PdfViewerController() = default;

PdfViewer *PdfViewerController::viewer() const
{
    return m_viewer;
}

void PdfViewerController::attach(PdfViewer *viewer)
{
    if (m_viewer == viewer)
        return;
    m_viewer = viewer;
    Q_EMIT changed();
}

void PdfViewerController::detach(PdfViewer *viewer)
{
    // A viewer that another one has already replaced changes nothing here, so a late detach cannot
    // drop its successor.
    if (m_viewer != viewer)
        return;
    m_viewer = nullptr;
    Q_EMIT changed();
}

const PdfViewport *PdfViewerController::geometry() const
{
    // Points into the viewer itself, so use it at once and don't keep it past the viewer's life.
    return isReady() ? &m_viewer->geometry() : nullptr;
}

bool PdfViewerController::isReady() const
{
    // Order matters: the viewer and document pointers are tested before they are dereferenced. A
    // view of zero width or height also counts as not ready.
    return m_viewer && m_viewer->isLaidOut() && m_viewer->document() && m_viewer->document()->isReady() &&
           !m_viewer->geometry().viewSize().isEmpty();
}

std::shared_ptr<PdfDocument> PdfViewerController::document() const
{
    return m_viewer ? m_viewer->document() : nullptr;
}

std::optional<int> PdfViewerController::pageNumber() const
{
    const PdfViewport *g = geometry();
    if (!g)
        return std::nullopt;
    const auto index = g->currentPageIndex();
    return index ? std::optional<int>(*index + 1) : std::nullopt;
}

int PdfViewerController::pageCount() const
{
    const auto doc = document();
    return doc && doc->isReady() ? doc->pageCount() : 0;
}

QList<QSizeF> PdfViewerController::pageSizes() const
{
    const auto doc = document();
    return doc && doc->isReady() ? doc->pageSizes() : QList<QSizeF>();
}

PdfPageLayout PdfViewerController::layout() const
{
    const PdfViewport *g = geometry();
    return g ? g->layout() : PdfPageLayout();
}

QSizeF PdfViewerController::viewSize() const
{
    const PdfViewport *g = geometry();
    return g ? g->viewSize() : QSizeF();
}

QRectF PdfViewerController::visibleRect() const
{
    const PdfViewport *g = geometry();
    return g ? g->visibleRect() : QRectF();
}

QPointF PdfViewerController::centerPosition() const
{
    const PdfViewport *g = geometry();
    return g ? g->centerPosition() : QPointF();
}

double PdfViewerController::zoom() const
{
    const PdfViewport *g = geometry();
    return g ? g->zoom() : 1.0;
}

double PdfViewerController::coverScale() const
{
    const PdfViewport *g = geometry();
    return g ? g->coverScale() : 1.0;
}

double PdfViewerController::minScale() const
{
    const PdfViewport *g = geometry();
    return g ? g->minScale() : 1.0;
}

PdfPageAnchor PdfViewerController::pageAnchor() const
{
    return m_viewer ? m_viewer->params().pageAnchor : PdfPageAnchor::top;
}

bool PdfViewerController::setZoom(QPointF documentCenter, double zoom)
{
    if (!isReady())
        return false;
    // The result of the change is dropped: true means the viewer was ready, even if the zoom
    // stayed as it was.
    m_viewer->changeGeometry([&](PdfViewport &g) { return g.setZoom(zoom, documentCenter); });
    return true;
}

bool PdfViewerController::goToDestination(const PdfDestination &destination)
{
    if (!isReady())
        return false;
    return m_viewer->changeGeometry([&](PdfViewport &g) { return g.goToDestination(destination); });
}

bool PdfViewerController::goToPage(int pageNumber)
{
    if (!isReady())
        return false;
    return m_viewer->changeGeometry([&](PdfViewport &g) { return g.goToPage(pageNumber - 1); });
}

bool PdfViewerController::ensureVisible(int pageNumber, const QRectF &pageRect)
{
    if (!isReady())
        return false;
    return m_viewer->changeGeometry([&](PdfViewport &g) {
        const QRectF target = g.pageRectToDocument(pageNumber - 1, pageRect);
        // isNull() holds when width and height are both 0, so such a rectangle is turned down
        // without scrolling.
        if (target.isNull())
            return false;
        // A partly visible rectangle is centred too, and one larger than the view can't be
        // contained, so it is centred on each call.
        if (!g.visibleRect().contains(target))
            g.centerOn(target.center());
        return true;
    });
}

double PdfViewerController::nextZoomStop(double zoom, bool up)
{
    if (up) {
        for (double stop : kZoomStops) {
            // The 0.1% margin keeps a zoom that is a rounding error away from a stop from landing
            // on that same stop: 1.0995 gives a limit of about 1.1006, so the result is 1.25
            // rather than 1.1.
            if (stop > zoom * 1.001)
                return stop;
        }
        return kZoomStops.back();
    }
    for (auto it = kZoomStops.rbegin(); it != kZoomStops.rend(); ++it) {
        // The same margin downwards: from 1.0 the limit is about 0.999, which gives 0.9.
        if (*it < zoom / 1.001)
            return *it;
    }
    return kZoomStops.front();
}

bool PdfViewerController::zoomUp()
{
    return isReady() && setZoom(centerPosition(), nextZoomStop(zoom(), true));
}

bool PdfViewerController::zoomDown()
{
    return isReady() && setZoom(centerPosition(), nextZoomStop(zoom(), false));
}

std::optional<QPointF> PdfViewerController::documentToView(QPointF point) const
{
    const PdfViewport *g = geometry();
    return g ? std::optional<QPointF>(g->documentToView(point)) : std::nullopt;
}

std::optional<QPointF> PdfViewerController::viewToDocument(QPointF point) const
{
    const PdfViewport *g = geometry();
    return g ? std::optional<QPointF>(g->viewToDocument(point)) : std::nullopt;
}

std::optional<QPointF> PdfViewerController::documentToWindow(QPointF point) const
{
    const auto view = documentToView(point);
    if (!view)
        return std::nullopt;
    QWidget *viewport = m_viewer->viewport();
    // Just the viewport's origin goes through integer mapping, so fractions survive: origin (10,
    // 40) and view point (5.5, 2) give (15.5, 42).
    return QPointF(viewport->mapTo(viewport->window(), QPoint(0, 0))) + *view;
}

std::optional<QPointF> PdfViewerController::windowToDocument(QPointF point) const
{
    // Checked before m_viewer is dereferenced; the check inside viewToDocument() would come too
    // late.
    if (!isReady())
        return std::nullopt;
    QWidget *viewport = m_viewer->viewport();
    return viewToDocument(point - QPointF(viewport->mapTo(viewport->window(), QPoint(0, 0))));
}

std::optional<QPointF> PdfViewerController::documentToGlobal(QPointF point) const
{
    const auto view = documentToView(point);
    if (!view)
        return std::nullopt;
    return m_viewer->viewport()->mapToGlobal(*view);
}

std::optional<QPointF> PdfViewerController::globalToDocument(QPointF point) const
{
    if (!isReady())
        return std::nullopt;
    return viewToDocument(m_viewer->viewport()->mapFromGlobal(point));
}

std::optional<QPointF> PdfViewerController::pdfToDocument(int pageNumber, QPointF pdfPoint) const
{
    const PdfViewport *g = geometry();
    return g ? g->pdfToDocument(pageNumber - 1, pdfPoint) : std::nullopt;
}

QRectF PdfViewerController::pageRectToDocument(int pageNumber, const QRectF &pageRect) const
{
    const PdfViewport *g = geometry();
    return g ? g->pageRectToDocument(pageNumber - 1, pageRect) : QRectF();
}

} // namespace quillmere
