/*
 * Adapts a viewer's holder for the lens: it forwards the controller's and the searcher's changes
 * as one changed signal, answers geometry queries, renders regions and paints overlays. Until the
 * controller is ready, queries return neutral values such as zoom 1 or no pages. Links load
 * lazily: paintOverlays() asks linksOf(), which starts loadLinks() on a miss, and the finished
 * load emits changed so that the page is painted again. m_documentGeneration ties each load to the
 * document it began with. dispose() ends the forwarding and may be called repeatedly.
 */
#include "views/magnifier/pdf_viewer_magnifier_source.h"

#include "foundation/async.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_viewer.h"

#include <QPainter>

#include <cmath>

namespace quillmere {

PdfViewerMagnifierSource::PdfViewerMagnifierSource(SharedPdfViewerControllerHolder &holder, QObject *parent)
    : QObject(parent)
    , m_holder(&holder)
{
    connect(&holder.controller(), &PdfViewerController::changed, this, &PdfViewerMagnifierSource::changed);
    connect(&holder, &SharedPdfViewerControllerHolder::textSearcherChanged, this, [this] {
        followSearcher();
        Q_EMIT changed();
    });
    // A new document brings other links.
    connect(&holder, &SharedPdfViewerControllerHolder::documentRefChanged, this, [this] {
        m_links.clear();
        // Loads still running for the old document land nowhere; its pages are asked again.
        m_linksLoading.clear();
        ++m_documentGeneration;
        Q_EMIT changed();
    });
    followSearcher();
}

PdfViewerMagnifierSource::~PdfViewerMagnifierSource()
{
    dispose();
}

void PdfViewerMagnifierSource::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // The searcher's connection is cut by its handle, the others by sender; if the holder is
    // already gone, there is no controller left to ask for.
    disconnect(m_searcherConnection);
    if (m_holder) {
        disconnect(&m_holder->controller(), nullptr, this, nullptr);
        disconnect(m_holder, nullptr, this, nullptr);
    }
}

void PdfViewerMagnifierSource::followSearcher()
{
    // The former searcher must be let go first, or its changes would still be forwarded after the
    // switch. Another type of searcher is kept for painting matches but not followed for changes.
    disconnect(m_searcherConnection);
    m_searcher = m_holder ? m_holder->textSearcher() : nullptr;
    if (auto *searcher = qobject_cast<ViewerTextSearcher *>(m_searcher.data()))
        m_searcherConnection =
            connect(searcher, &ViewerTextSearcher::changed, this, &PdfViewerMagnifierSource::changed);
}

SharedPdfViewerControllerHolder *PdfViewerMagnifierSource::holder() const
{
    return m_holder;
}

bool PdfViewerMagnifierSource::isReady() const
{
    return m_holder && m_holder->controller().isReady();
}

double PdfViewerMagnifierSource::zoom() const
{
    return isReady() ? m_holder->controller().zoom() : 1.0;
}

QColor PdfViewerMagnifierSource::backgroundColor() const
{
    const PdfViewer *viewer = isReady() ? m_holder->controller().viewer() : nullptr;
    // Grey stands in while there is no viewer to ask.
    return viewer ? viewer->params().backgroundColor : QColor(158, 158, 158);
}

QList<QRectF> PdfViewerMagnifierSource::pageRects() const
{
    return isReady() ? m_holder->controller().pageRects() : QList<QRectF>();
}

std::optional<QPointF> PdfViewerMagnifierSource::windowToDocument(QPointF point) const
{
    return isReady() ? m_holder->controller().windowToDocument(point) : std::nullopt;
}

std::optional<QPointF> PdfViewerMagnifierSource::documentToWindow(QPointF point) const
{
    return isReady() ? m_holder->controller().documentToWindow(point) : std::nullopt;
}

QCoro::Task<std::optional<QImage>> PdfViewerMagnifierSource::render(PdfMagnifierTile tile)
{
    // This shared pointer lives in the coroutine's frame and keeps the document alive until the
    // render ends, even if the viewer moves to another one.
    const std::shared_ptr<PdfDocument> document = isReady() ? m_holder->controller().document() : nullptr;
    if (!document || tile.pageIndex < 0 || tile.pageIndex >= document->pageCount())
        co_return std::nullopt;
    // Whole pixels around the page, so that the region is never cut at its edges.
    PdfRenderRequest request;
    request.pageIndex = tile.pageIndex;
    // The tile's fractional full size is rounded up, as its right and bottom limits were: a page
    // 150.4 pixels wide is drawn 151 wide, and a region may reach to 151.
    request.fullSize = QSize(int(std::ceil(tile.fullWidth)), int(std::ceil(tile.fullHeight)));
    request.region = QRect(tile.x, tile.y, tile.width, tile.height);
    request.annotations = true;
    // The lens shows the pages in the viewer's colours.
    if (const PdfViewer *viewer = m_holder->controller().viewer())
        request.colors = viewer->params().pageColors;
    co_return co_await document->renderRegion(request, PdfJobPriority::visible);
}

std::optional<QList<PdfLink>> PdfViewerMagnifierSource::linksOf(int pageIndex)
{
    const auto found = m_links.constFind(pageIndex);
    if (found != m_links.constEnd())
        return *found;
    // The page is marked before the load starts, so repeated paints during the wait do not start a
    // second one.
    if (isReady() && !m_linksLoading.contains(pageIndex)) {
        m_linksLoading.insert(pageIndex);
        startDetached(loadLinks(pageIndex), QStringLiteral("while loading the links of a page"));
    }
    return std::nullopt;
}

QCoro::Task<> PdfViewerMagnifierSource::loadLinks(int pageIndex)
{
    const QPointer<PdfViewerMagnifierSource> self(this);
    // Remembered to compare after the wait: if the document changes meanwhile, the counter has
    // moved from, say, 3 to 4 and the links that arrive for 3 are dropped. The early return also
    // leaves m_linksLoading alone, since the same page may be loading for the new document by
    // then.
    const int generation = m_documentGeneration;
    const std::shared_ptr<PdfDocument> document = m_holder->controller().document();
    QList<PdfLink> links;
    bool loaded = false;
    if (document) {
        try {
            links = co_await document->loadPageLinks(pageIndex);
            loaded = true;
        } catch (...) {
            loaded = false;
        }
    }
    if (!self || m_documentGeneration != generation)
        co_return;
    m_linksLoading.remove(pageIndex);
    // A page whose links failed keeps none and is not asked again.
    m_links.insert(pageIndex, loaded ? links : QList<PdfLink>());
    // A failed load changes nothing on screen, so it sends no signal.
    if (loaded && !m_disposed)
        Q_EMIT changed();
}

void PdfViewerMagnifierSource::paintOverlays(QPainter &painter, const QRectF &pageRect, int pageIndex,
                                             const QColor &linkColor)
{
    if (linkColor.alpha() > 0) {
        const std::shared_ptr<PdfDocument> document = isReady() ? m_holder->controller().document() : nullptr;
        const QSizeF size = document ? document->pageSize(pageIndex) : QSizeF();
        // The link list is empty of value until loaded, and an empty page size would divide by
        // zero below.
        if (const std::optional<QList<PdfLink>> links = linksOf(pageIndex); links && !size.isEmpty()) {
            // Link rectangles are in page units, so they are stretched to the painted page. A page
            // 600 wide painted 1200 wide gives sx = 2, and a link at 50 with width 100 is filled
            // from 100, 200 wide.
            const double sx = pageRect.width() / size.width();
            const double sy = pageRect.height() / size.height();
            for (const PdfLink &link : *links) {
                for (const QRectF &rect : link.rects)
                    painter.fillRect(QRectF(pageRect.left() + rect.left() * sx,
                                            pageRect.top() + rect.top() * sy, rect.width() * sx,
                                            rect.height() * sy),
                                     linkColor);
            }
        }
    }
    // Matches are painted after the links and so lie over their tint. The searcher counts pages
    // from 1, the lens from 0.
    if (m_searcher)
        m_searcher->paintPageMatches(painter, pageRect, pageIndex + 1);
}

} // namespace quillmere
