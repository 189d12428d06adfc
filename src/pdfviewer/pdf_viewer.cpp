/*
 * Shows a PDF document in a scrollable viewport, painting from cached images and asking the
 * document to render what is missing. A geometry object holds zoom, scroll and page layout; the
 * scroll bars mirror it, and user scrolling is fed back into it. Each paint draws what the cache
 * has and records what it lacks, and a zero-delay timer then turns that record into render
 * requests, whose results go into the cache and trigger another paint. Painting of pages starts
 * only once both a layout and a non-empty view size exist, which may come about in either order.
 */
#include "pdfviewer/pdf_viewer.h"

#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_future_result.h"
#include "pdfviewer/pdf_image_cache_budget.h"
#include "pdfviewer/pdf_image_memory.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>

#include <cmath>

namespace quillmere {

namespace {

// Pages up to this many pixels are rendered whole; larger ones in tiles over a placeholder.
constexpr qint64 kWholePageMaxPixels = 2048LL * 2048;
// Edge length of a tile in device pixels. Tiles in the last column and row are cut to what
// remains: a page 2100 pixels wide has five columns, the last of them 2100 - 4 * 512 = 52 pixels
// wide.
constexpr int kTileSize = 512;
constexpr qint64 kPlaceholderMaxPixels = 1024LL * 1024;
constexpr int kScrollStep = 40;

// An image rendered at the device scale, drawn pixel for pixel at the nearest device pixel:
// the unscaled blit, many times faster than a smooth scaled draw.
void drawAligned(QPainter &painter, QPointF topLeft, const QImage &image, double dpr)
{
    // Rounds in device pixels, then converts back to the painter's logical units. At a ratio of
    // 1.5, x = 10.4 is device pixel 15.6, which rounds to 16 and becomes 10.667.
    painter.drawImage(QPointF(std::round(topLeft.x() * dpr) / dpr, std::round(topLeft.y() * dpr) / dpr),
                      image);
}

// Neither side falls below one pixel, however small the zoom, so a tiny page still gives a valid
// image size and callers can divide by it.
QSize pixelSize(const QRectF &pageRect, double scale)
{
    return QSize(std::max(1, int(std::lround(pageRect.width() * scale))),
                 std::max(1, int(std::lround(pageRect.height() * scale))));
}

} // namespace

PdfViewer::PdfViewer(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so paintEvent has to fill the whole exposed
    // rectangle itself, even when there is no page to show.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
    // With a zero interval the timer fires when control is back in the event loop, so requests are
    // made after painting, and several paints in a row lead to one updateRequests call.
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(0);
    connect(&m_requestTimer, &QTimer::timeout, this, &PdfViewer::updateRequests);
    m_idleTrimTimer.setSingleShot(true);
    connect(&m_idleTrimTimer, &QTimer::timeout, this, &PdfViewer::trimImagesWhenIdle);
}

PdfViewer::~PdfViewer()
{
    closeDocument();
}

// The old document is closed before the parameters are replaced, so its closing notice goes to the
// callback it was opened with. The page anchor is set after closing because closeDocument replaces
// the geometry object.
void PdfViewer::open(const QString &filePath, PdfViewerController *controller, PdfViewerParams params)
{
    closeDocument();
    m_params = std::move(params);
    m_cache =
        std::make_unique<PdfPageImageCache>(m_params.maxImageBytesCachedOnMemory, m_params.imageCacheBudget);
    m_geometry.setPageAnchor(m_params.pageAnchor);
    m_controller = controller;
    if (m_controller)
        m_controller->attach(this);

    m_document = PdfDocument::open(filePath, m_params.textIndexPath);
    m_selection = new PdfTextSelection(m_document, this);
    connect(m_selection, &PdfTextSelection::changed, viewport(), qOverload<>(&QWidget::update));
    if (m_document->state() == PdfDocument::State::loading) {
        if (m_params.loadingBannerBuilder) {
            // A size that is not positive is passed to the banner builder as no total at all, so
            // the builder must handle progress without a known end.
            const qint64 total = m_document->fileSize();
            const auto showLoading = [this, total](qint64 loaded) {
                showBanner(m_params.loadingBannerBuilder(loaded, total > 0 ? std::optional<qint64>(total)
                                                                           : std::nullopt));
            };
            showLoading(m_document->bytesLoaded());
            // The amount grows while the engine reads the file.
            connect(m_document.get(), &PdfDocument::bytesLoadedChanged, this,
                    [this, showLoading](qint64 loaded) {
                        if (m_document && m_document->state() == PdfDocument::State::loading)
                            showLoading(loaded);
                    });
        }
        connect(m_document.get(), &PdfDocument::loaded, this, &PdfViewer::handleLoaded);
    } else {
        // The document is already past loading, so handleLoaded is called from the event loop
        // instead of from here. The caller thus gets control back from open() before the load
        // callbacks run.
        QPointer<PdfViewer> self(this);
        const bool ready = m_document->isReady();
        QTimer::singleShot(0, this, [self, ready] {
            if (self)
                self->handleLoaded(ready);
        });
    }
}

// Returns the viewer to its state before any document. Both open() and the destructor call it, so
// each step must also work when nothing is open.
void PdfViewer::closeDocument()
{
    releaseImages();
    showBanner(nullptr);
    // The selection was created on this document, so it goes before the viewer gives up its
    // reference.
    if (m_selection) {
        delete m_selection;
        m_selection = nullptr;
    }
    if (m_document) {
        // Callbacks were handed the shared pointer and may keep the document alive after this, so
        // its signals must be cut off explicitly.
        disconnect(m_document.get(), nullptr, this, nullptr);
        // A null document is reported only if this one had been announced in maybeBecomeReady. The
        // member is released first, so the callback runs when the viewer no longer holds the
        // document.
        const bool reported = m_readyReported;
        m_document.reset();
        if (reported && m_params.onDocumentChanged)
            m_params.onDocumentChanged(nullptr);
    }
    if (m_controller) {
        m_controller->detach(this);
        m_controller = nullptr;
    }
    m_links.clear();
    m_laidOut = false;
    m_readyReported = false;
    m_initialFit = true;
    m_geometry = PdfViewport();
    m_cache.reset();
}

// Runs once the outcome of loading is known. The finish callback is called for success and failure
// alike; after a failure no layout is made, so the viewer never reports itself ready for this
// document.
void PdfViewer::handleLoaded(bool succeeded)
{
    if (!m_document)
        return;
    showBanner(nullptr);
    if (m_params.onDocumentLoadFinished)
        m_params.onDocumentLoadFinished(m_document, succeeded);
    if (!succeeded) {
        if (m_params.errorBannerBuilder)
            showBanner(m_params.errorBannerBuilder(m_document->errorString(), QString()));
        viewport()->update();
        return;
    }
    connect(m_document.get(), &PdfDocument::pageSizesChanged, this, [this] { relayout(true); });
    // The structure arrives later, perhaps after another document was opened. The weak pointer
    // does not prolong the old document's life, and the comparison drops its links instead of
    // putting them on the new one's pages.
    std::weak_ptr<PdfDocument> weak = m_document;
    onPdfFutureResult(m_document->structure(), this, [this, weak](PdfDocumentStructure structure) {
        if (weak.lock() == m_document) {
            m_links = structure.linksPerPage;
            viewport()->update();
        }
    });
    relayout(false);
}

// Replaces all parameters at once. The old active state and colors must be compared around the
// move, since the old values are gone after it.
void PdfViewer::setParams(PdfViewerParams params)
{
    const bool wasActive = m_params.active;
    if (params.pageColors != m_params.pageColors)
        m_refused.clear();
    m_params = std::move(params);
    m_geometry.setPageAnchor(m_params.pageAnchor);
    // The limits are given to a cache when it is constructed, so a change means a new, empty one.
    // Outstanding requests are cancelled first, and the repaint below asks again for what is
    // visible.
    if (m_cache && (m_cache->maximumBytes() != m_params.maxImageBytesCachedOnMemory ||
                    m_cache->budget() != m_params.imageCacheBudget)) {
        releaseImages();
        m_cache = std::make_unique<PdfPageImageCache>(m_params.maxImageBytesCachedOnMemory,
                                                      m_params.imageCacheBudget);
    }
    if (m_document && m_document->isReady())
        relayout(true);
    if (wasActive != m_params.active)
        setActive(m_params.active);
    viewport()->update();
}

// The color id is part of each image key, so images in the old colors are simply no longer found,
// and no new layout is needed. The next updateRequests cancels pending renders in the old colors,
// as their keys are no longer wanted.
void PdfViewer::setPageColors(const PdfPageColors &colors)
{
    if (colors == m_params.pageColors)
        return;
    m_params.pageColors = colors;
    m_refused.clear();
    viewport()->update();
}

// An inactive viewer holds no page images and requests none, but still paints paper, links and
// selection. On activation nothing is requested here: the repaint finds the cache empty and
// records what it needs.
void PdfViewer::setActive(bool active)
{
    m_params.active = active;
    if (!active) {
        m_requestTimer.stop();
        m_idleTrimTimer.stop();
        releaseImages();
    }
    viewport()->update();
}

// Rebuilds the layout from the current page sizes, which can change after loading. With keepPage,
// the reader's position is restored as a fraction of the current page, so it survives a change in
// that page's size.
void PdfViewer::relayout(bool keepPage)
{
    if (!m_document || !m_document->isReady())
        return;
    // Keep the point at the view's top-left corner where it is on its page.
    const int page = m_laidOut ? m_geometry.currentPageIndex().value_or(-1) : -1;
    // Position of the view's corner as fractions of the page. If the corner is 300 down a page 800
    // high, this holds 0.375, and a new height of 1000 puts the corner at 375.
    QPointF within;
    if (page >= 0) {
        const QRectF rect = m_geometry.layout().pageRects.at(page);
        within = QPointF((m_geometry.visibleRect().left() - rect.left()) / rect.width(),
                         (m_geometry.visibleRect().top() - rect.top()) / rect.height());
    }
    const QList<QSizeF> &sizes = m_document->pageSizes();
    const PdfPageLayout layout = m_params.layoutPages ? m_params.layoutPages(sizes, m_params)
                                                      : singleColumnPdfPageLayout(sizes, m_params.margin);
    // A document shown at its cover scale stays at it (the layout may have widened).
    const bool atCover = m_laidOut && std::abs(m_geometry.zoom() - m_geometry.coverScale()) < 1e-9;
    // The cover-scale comparison above must come before this call: afterwards coverScale() can
    // answer for the new layout, and a document that was at cover would no longer be recognized.
    m_geometry.setLayout(layout, sizes);
    m_laidOut = true;
    if (atCover)
        m_geometry.setZoom(m_geometry.coverScale(), m_geometry.centerPosition());
    m_refused.clear();
    // The new layout may have fewer pages than the old one, so the remembered index is checked
    // before use.
    if (keepPage && page >= 0 && page < layout.pageRects.size()) {
        m_geometry.setZoom(m_geometry.zoom(), m_geometry.centerPosition());
        const QRectF rect = layout.pageRects.at(page);
        m_geometry.scrollTopLeftTo(rect.topLeft() +
                                   QPointF(within.x() * rect.width(), within.y() * rect.height()));
    }
    maybeBecomeReady();
    geometryChanged();
}

// Called after a layout and after a resize, because either can come last; whichever completes the
// pair does the work here. The initial fit and the ready report each happen once per document.
void PdfViewer::maybeBecomeReady()
{
    if (!m_laidOut || m_geometry.viewSize().isEmpty())
        return;
    if (m_initialFit) {
        m_initialFit = false;
        const double cover = m_geometry.coverScale();
        m_geometry.setZoom(cover, QPointF());
        m_geometry.setScroll(QPointF());
    }
    if (!m_readyReported) {
        // Set before the callbacks, so that a callback which causes another relayout or resize
        // does not set off a second report. The scroll bars are synchronized first, so callbacks
        // find them matching the geometry.
        m_readyReported = true;
        syncScrollBars();
        if (m_params.onDocumentChanged)
            m_params.onDocumentChanged(m_document);
        if (m_params.onViewerReady)
            m_params.onViewerReady(m_document, m_controller);
    }
}

// Lets a caller alter the geometry and keeps scroll bars, painting and controller in step with it.
// They are updated whatever the change returns; the result is only passed on. Without a layout the
// change is not run.
bool PdfViewer::changeGeometry(const std::function<bool(PdfViewport &)> &change)
{
    if (!m_laidOut)
        return false;
    const bool result = change(m_geometry);
    geometryChanged();
    return result;
}

void PdfViewer::geometryChanged()
{
    syncScrollBars();
    viewport()->update();
    if (m_controller && m_readyReported)
        m_controller->notifyChanged();
}

// Setting a range or value makes the scroll area call scrollContentsBy at once. The flag makes it
// ignore those calls, which would otherwise write half-updated bar values back into the geometry.
void PdfViewer::syncScrollBars()
{
    m_syncingScrollBars = true;
    const QPointF limit = m_geometry.maxScroll();
    const QPointF scroll = m_geometry.scroll();
    // Rounded up so that the end stays reachable: a limit of 100.3 gives a range of 0 to 101.
    horizontalScrollBar()->setRange(0, int(std::ceil(limit.x())));
    horizontalScrollBar()->setPageStep(int(m_geometry.viewSize().width()));
    horizontalScrollBar()->setValue(int(std::lround(scroll.x())));
    verticalScrollBar()->setRange(0, int(std::ceil(limit.y())));
    verticalScrollBar()->setPageStep(int(m_geometry.viewSize().height()));
    verticalScrollBar()->setValue(int(std::lround(scroll.y())));
    m_syncingScrollBars = false;
}

// Takes user scrolling from the bars into the geometry. The bars hold whole numbers: with a scroll
// of 10.4 and a bar at 10, that axis is left at 10.4, while a bar moved to 50 sets it to 50.
void PdfViewer::scrollContentsBy(int, int)
{
    if (m_syncingScrollBars)
        return;
    QPointF scroll = m_geometry.scroll();
    // Keep the fractional part when the bar only mirrors what the geometry already has.
    if (int(std::lround(scroll.x())) != horizontalScrollBar()->value())
        scroll.setX(horizontalScrollBar()->value());
    if (int(std::lround(scroll.y())) != verticalScrollBar()->value())
        scroll.setY(verticalScrollBar()->value());
    if (m_geometry.setScroll(scroll)) {
        viewport()->update();
        if (m_controller && m_readyReported)
            m_controller->notifyChanged();
    }
}

void PdfViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The old size, the cover test and the top-left point must all be read before setViewSize, as
    // they describe the view being left. An empty old size means there was no real view yet, so no
    // cover state to keep.
    const QSizeF oldSize = m_geometry.viewSize();
    const bool atCover =
        m_laidOut && !oldSize.isEmpty() && std::abs(m_geometry.zoom() - m_geometry.coverScale()) < 1e-9;
    const QPointF topLeft = m_geometry.visibleRect().topLeft();
    m_geometry.setViewSize(viewport()->size());
    if (atCover) {
        // A document shown at its cover scale stays so, with the same point at the top.
        m_geometry.setZoom(m_geometry.coverScale(), QPointF());
        m_geometry.scrollTopLeftTo(topLeft);
    }
    // Images the cache turned down before may be requested again after the resize.
    m_refused.clear();
    placeBanner();
    maybeBecomeReady();
    geometryChanged();
}

void PdfViewer::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    placeBanner();
}

bool PdfViewer::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave)
        viewport()->unsetCursor();
    return QAbstractScrollArea::viewportEvent(event);
}

// Takes ownership of the banner and schedules the previous one for deletion, so each call needs a
// fresh widget; passing the current one again would delete it. Null only removes. The show() is
// required because setParent hides a widget.
void PdfViewer::showBanner(QWidget *banner)
{
    if (m_banner)
        m_banner->deleteLater();
    m_banner = banner;
    if (banner) {
        banner->setParent(this);
        banner->show();
        placeBanner();
    }
}

void PdfViewer::placeBanner()
{
    if (!m_banner)
        return;
    // A banner larger than the viewer is cut to its size, then centered: a 200 x 100 hint in an
    // 800 x 600 viewer lands at (300, 250).
    const QSize hint = m_banner->sizeHint().boundedTo(size());
    m_banner->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
}

// --- painting ---------------------------------------------------------------------------------

void PdfViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_params.backgroundColor);
    if (!m_laidOut || !m_readyReported || !m_cache)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_cache->beginFrame();
    // Rebuilt from nothing on each paint. The loop below tests pages against the whole visible
    // area, not the exposed rectangle, so even a partial repaint records the needs of the full
    // view.
    m_frameNeeds.clear();
    const double dpr = viewport()->devicePixelRatioF();
    const QRectF visible = m_geometry.visibleRect();
    // Shadow sizes are in view units and page rectangles in document units, hence the division by
    // zoom. Blur 6, spread 2 and offset (0, 2) at zoom 2 reach (6 + 2 + 2) / 2 = 5 units.
    const double shadowReach = m_params.pageDropShadow ? (m_params.pageDropShadow->blurRadius +
                                                          m_params.pageDropShadow->spreadRadius +
                                                          std::abs(m_params.pageDropShadow->offset.x()) +
                                                          std::abs(m_params.pageDropShadow->offset.y())) /
                                                             m_geometry.zoom()
                                                       : 0;
    const QRectF reach = visible.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
    const auto &rects = m_geometry.layout().pageRects;
    for (int i = 0; i < rects.size(); ++i) {
        // A page whose shadow alone reaches into view gets its shadow, not its images.
        if (rects.at(i).intersects(reach))
            paintPage(painter, i, m_geometry.documentToView(rects.at(i)), dpr,
                      rects.at(i).intersects(visible));
    }
    scheduleRequests();
}

// Layers go from bottom to top: shadow, paper, images, links, selection, then the callbacks, which
// can therefore draw over everything else on the page.
void PdfViewer::paintPage(QPainter &painter, int pageIndex, const QRectF &target, double dpr, bool visible)
{
    if (const auto &shadow = m_params.pageDropShadow) {
        // A few widening translucent rounds stand in for a blur. Only the ring outside the page
        // is filled: the page covers the rest, and filling under it costs most of a frame.
        const int steps = std::max(1, int(std::ceil(shadow->blurRadius)));
        QColor color = shadow->color;
        // The opacity is shared among the rounds, which add up where they overlap near the page.
        // With alpha 0.5 and blur 4 there are four rounds of 0.125 each.
        color.setAlphaF(shadow->color.alphaF() / steps);
        const QRectF base = target.translated(shadow->offset);
        QRegion page(target.toAlignedRect());
        for (int step = steps; step >= 1; --step) {
            // The rounds go from widest to narrowest, centered on the spread. With spread 0 and
            // blur 4, grow runs 2, 1, 0, -1.
            const double grow =
                shadow->spreadRadius + shadow->blurRadius * step / steps - shadow->blurRadius / 2;
            const QRectF ring = base.adjusted(-grow, -grow, grow, grow);
            for (const QRect &part : QRegion(ring.toAlignedRect()).subtracted(page))
                painter.fillRect(part, color);
        }
    }
    if (!visible)
        return;
    painter.fillRect(target, QColor::fromRgb(m_params.pageColors.paper));
    if (m_params.active)
        drawPageImages(painter, pageIndex, target, dpr);

    const QSizeF pageSize = m_document->pageSize(pageIndex);
    // Factors from page points to view units: a page 600 points wide drawn 900 wide gives 1.5. An
    // empty page size gives 0, which avoids dividing by zero.
    const double sx = pageSize.isEmpty() ? 0 : target.width() / pageSize.width();
    const double sy = pageSize.isEmpty() ? 0 : target.height() / pageSize.height();
    auto toView = [&](const QRectF &rect) {
        return QRectF(target.left() + rect.left() * sx, target.top() + rect.top() * sy, rect.width() * sx,
                      rect.height() * sy);
    };
    // The links arrive separately from the page sizes, so the list may still be empty while pages
    // are already being painted.
    if (m_params.linkColor.alpha() > 0 && pageIndex < m_links.size()) {
        for (const PdfLink &link : m_links.at(pageIndex)) {
            for (const QRectF &rect : link.rects)
                painter.fillRect(toView(rect), m_params.linkColor);
        }
    }
    if (m_selection && !m_selection->isEmpty()) {
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(100);
        for (const QRectF &rect : m_selection->rectsOnPage(pageIndex))
            painter.fillRect(toView(rect), highlight);
    }
    for (const PdfPagePaintCallback &callback : std::as_const(m_params.pagePaintCallbacks)) {
        // Painter changes made by one callback must not leak into the next callback or page.
        // Callbacks receive page numbers counted from 1, not the index used here.
        painter.save();
        callback(painter, target, pageIndex + 1);
        painter.restore();
    }
}

// Draws the best images at hand and adds the missing ones to m_frameNeeds; it starts no rendering
// itself. The pixel width is part of the key, so a zoom that changes it needs new images, and
// until they arrive an older whole-page image is stretched over the page.
void PdfViewer::drawPageImages(QPainter &painter, int pageIndex, const QRectF &target, double dpr)
{
    const QRectF pageRect = m_geometry.layout().pageRects.at(pageIndex);
    const double scale = m_geometry.zoom() * dpr;
    const QSize full = pixelSize(pageRect, scale);
    const qint64 pixels = qint64(full.width()) * full.height();
    const quint32 colors = m_params.pageColors.id();

    if (pixels <= kWholePageMaxPixels) {
        // Tile coordinates of -1 mark an image of the whole page, so it cannot be confused with
        // tile (0, 0).
        const PdfImageKey key{pageIndex, full.width(), -1, -1, colors};
        if (const QImage *image = m_cache->find(key)) {
            drawAligned(painter, target.topLeft(), *image, dpr);
            return;
        }
        if (auto placeholder = m_cache->bestWholePage(pageIndex, colors))
            painter.drawImage(target, *placeholder->second);
        m_frameNeeds.append(NeededImage{key, QRect(), full, false});
        return;
    }

    // Tiles of the visible part over the best whole-page image there is.
    const double reduce = std::sqrt(double(kPlaceholderMaxPixels) / double(pixels));
    // The square root spreads the reduction over both sides and keeps the proportions. A page of
    // 4096 x 4096 pixels has a factor of 0.25 and gets a 1024 x 1024 placeholder.
    const QSize placeholderSize = pixelSize(pageRect, scale * reduce);
    const PdfImageKey placeholderKey{pageIndex, placeholderSize.width(), -1, -1, colors};
    if (auto placeholder = m_cache->bestWholePage(pageIndex, colors))
        painter.drawImage(target, *placeholder->second);
    if (!m_cache->contains(placeholderKey))
        m_frameNeeds.append(NeededImage{placeholderKey, QRect(), placeholderSize, false});

    const QRectF visiblePart = pageRect.intersected(m_geometry.visibleRect());
    if (visiblePart.isEmpty())
        return;
    // Taken from the rounded pixel size rather than from the scale, so that the page's far edge
    // falls exactly on the image's last pixel.
    const double px = full.width() / pageRect.width();
    const double py = full.height() / pageRect.height();
    // Rounds outward, so partly visible pixels count, then clamps to the image so that no tile
    // outside it is asked for.
    const int x0 = std::max(0, int(std::floor((visiblePart.left() - pageRect.left()) * px)));
    const int y0 = std::max(0, int(std::floor((visiblePart.top() - pageRect.top()) * py)));
    const int x1 = std::min(full.width(), int(std::ceil((visiblePart.right() - pageRect.left()) * px)));
    const int y1 = std::min(full.height(), int(std::ceil((visiblePart.bottom() - pageRect.top()) * py)));
    const double toViewX = target.width() / full.width();
    const double toViewY = target.height() / full.height();
    // Walks the tiles that touch the half-open pixel range. For x0 = 600 and x1 = 1100, tx runs
    // from 600 / 512 = 1 to 2, since tile 3 would begin at 1536.
    for (int ty = y0 / kTileSize; ty * kTileSize < y1; ++ty) {
        for (int tx = x0 / kTileSize; tx * kTileSize < x1; ++tx) {
            const QRect region(tx * kTileSize, ty * kTileSize,
                               std::min(kTileSize, full.width() - tx * kTileSize),
                               std::min(kTileSize, full.height() - ty * kTileSize));
            const PdfImageKey key{pageIndex, full.width(), tx, ty, colors};
            if (const QImage *image = m_cache->find(key)) {
                const QRectF tileTarget(target.left() + region.x() * toViewX,
                                        target.top() + region.y() * toViewY, region.width() * toViewX,
                                        region.height() * toViewY);
                drawAligned(painter, tileTarget.topLeft(), *image, dpr);
            } else {
                m_frameNeeds.append(NeededImage{key, region, full, false});
            }
        }
    }
}

// --- render requests ------------------------------------------------------------------------------

void PdfViewer::scheduleRequests()
{
    // A timer already waiting is left alone: it will read the needs of the latest paint anyway.
    if (m_params.active && !m_requestTimer.isActive())
        m_requestTimer.start();
}

// Brings the running renders in line with the last painted frame: it drops those no longer wanted,
// then requests what is neither cached, pending nor refused.
void PdfViewer::updateRequests()
{
    if (!m_document || !m_cache || !m_params.active)
        return;
    QList<NeededImage> needs = m_frameNeeds;
    // Neighbouring pages at the same scale, so that paging shows them at once.
    if (const auto current = m_geometry.currentPageIndex()) {
        const double scale = m_geometry.zoom() * viewport()->devicePixelRatioF();
        const auto &rects = m_geometry.layout().pageRects;
        // The next page comes first, then the previous, then the one after next. Neighbours too
        // large for a whole-page image are skipped.
        for (int page : {*current + 1, *current - 1, *current + 2}) {
            if (page < 0 || page >= rects.size())
                continue;
            const QSize full = pixelSize(rects.at(page), scale);
            if (qint64(full.width()) * full.height() <= kWholePageMaxPixels)
                needs.append(NeededImage{PdfImageKey{page, full.width(), -1, -1, m_params.pageColors.id()},
                                         QRect(), full, true});
        }
    }
    // Kept beyond this call: finished renders are checked against this set, and the idle trim
    // spares the images in it.
    m_wanted.clear();
    for (const NeededImage &needed : std::as_const(needs))
        m_wanted.insert(needed.key);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (!m_wanted.contains(it.key())) {
            it->future.cancel();
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (const NeededImage &needed : std::as_const(needs)) {
        if (!m_cache->contains(needed.key) && !m_pending.contains(needed.key) &&
            !m_refused.contains(needed.key))
            requestImage(needed);
    }
    // Runs once per frame, so the trim waits for the last one.
    m_idleTrimTimer.start(m_params.idleImageTrimDelayMs);
}

// Frees images outside the wanted set once no new frame has come for the configured delay. While
// renders are still pending it only waits for another delay.
void PdfViewer::trimImagesWhenIdle()
{
    if (!m_cache || !m_params.active)
        return;
    if (!m_pending.isEmpty()) {
        m_idleTrimTimer.start(m_params.idleImageTrimDelayMs);
        return;
    }
    // The last frame's images and the neighbours stay, so nothing on screen changes.
    m_cache->releaseUnused(m_wanted);
    returnFreedMemoryToSystem();
}

void PdfViewer::requestImage(const NeededImage &needed)
{
    PdfRenderRequest request{needed.key.pageIndex, needed.fullSize, needed.region, m_params.renderAnnotations,
                             m_params.pageColors};
    request.devicePixelRatio = viewport()->devicePixelRatioF();
    QFuture<QImage> future =
        m_document->render(request, needed.prefetch ? PdfJobPriority::prefetch : PdfJobPriority::visible);
    // The key alone cannot identify a request: one may be cancelled by scrolling away and made
    // again on return. The id lets the handler ignore a late result of the first.
    const quint64 id = ++m_nextRequestId;
    m_pending.insert(needed.key, PendingImage{future, id});
    // Copied for the callback, because needed refers to an element of the caller's temporary list,
    // gone by the time the image arrives.
    const PdfImageKey key = needed.key;
    onPdfFutureResult(future, this, [self = this, key, id](QImage image) {
        if (!self || !self->m_cache)
            return;
        auto found = self->m_pending.find(key);
        if (found == self->m_pending.end() || found->id != id)
            return;
        self->m_pending.erase(found);
        if (!self->m_wanted.contains(key) || image.isNull())
            return;
        // Already the image's own unless the window moved to another screen meanwhile.
        image.setDevicePixelRatio(self->viewport()->devicePixelRatioF());
        // An image the cache will not take is remembered as refused. Otherwise the repaint below
        // would find it missing and request it again, endlessly.
        if (!self->m_cache->insert(key, std::move(image)))
            self->m_refused.insert(key);
        self->viewport()->update();
    });
}

// Counts what the last painted frame lacked and the cache still does, including renders under way.
// Refused images are left out, since waiting would not bring them, and so are prefetched
// neighbours, which never enter m_frameNeeds.
int PdfViewer::missingImages() const
{
    int missing = 0;
    for (const NeededImage &needed : m_frameNeeds) {
        if (!m_refused.contains(needed.key) && !(m_cache && m_cache->contains(needed.key)))
            ++missing;
    }
    return missing;
}

// Forgets all images and requests. With m_pending empty, a result that still arrives finds no
// entry and is dropped, so nothing slips into the cleared cache.
void PdfViewer::releaseImages()
{
    m_idleTrimTimer.stop();
    for (PendingImage &pending : m_pending)
        pending.future.cancel();
    m_pending.clear();
    m_wanted.clear();
    m_refused.clear();
    m_frameNeeds.clear();
    if (m_cache)
        m_cache->clear();
}

} // namespace quillmere
