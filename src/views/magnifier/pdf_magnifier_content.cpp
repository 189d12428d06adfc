/*
 * Draws the document under the lens in layers: enlarged screen pixels, tiles rendered at lens
 * resolution, then links and search matches. A change of view, source or device pixel ratio goes
 * through scheduleRender() to a renderLens() pass on the event loop, which converts the source
 * rectangle to document coordinates, renders or reuses tiles and swaps them in with
 * replaceTiles(). Painting places tiles by their document rectangle against the current view, so
 * it never waits for a pass. m_rendering and m_renderAgain keep passes from overlapping, and
 * m_source is compared after each render to drop work for a replaced source.
 */
#include "views/magnifier/pdf_magnifier_content.h"

#include "foundation/async.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "views/magnifier/pdf_viewer_magnifier_source.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace quillmere {

PdfMagnifierContent::PdfMagnifierContent(SharedPdfViewerControllerHolder &holder, QColor linkColor,
                                         QWidget *backdropSource, QWidget *parent,
                                         SourceFactory sourceFactory)
    : MagnifyingGlassContent(parent)
    , m_holder(&holder)
    , m_linkColor(linkColor)
    , m_backdropSource(backdropSource)
    , m_sourceFactory(std::move(sourceFactory))
{
    setObjectName(QStringLiteral("pdf-magnifier-content"));
    m_devicePixelRatio = devicePixelRatioF();
    replaceSource();
}

PdfMagnifierContent::~PdfMagnifierContent()
{
    m_disposed = true;
}

void PdfMagnifierContent::setHolder(SharedPdfViewerControllerHolder &holder)
{
    if (m_holder == &holder)
        return;
    m_holder = &holder;
    replaceSource();
}

void PdfMagnifierContent::replaceSource()
{
    if (m_source) {
        // Disposing cuts the old source's signals at once, while the object itself lives until the
        // event loop deletes it.
        m_source->dispose();
        m_source->deleteLater();
        m_source = nullptr;
    }
    // A tile's identity holds page, size and region but no document, so tiles kept across a change
    // of holder could be reused for the wrong one.
    replaceTiles({});
    if (!m_holder)
        return;
    m_source = m_sourceFactory ? m_sourceFactory(*m_holder) : new PdfViewerMagnifierSource(*m_holder);
    m_source->setParent(this);
    connect(m_source, &PdfViewerMagnifierSource::changed, this, [this] {
        refreshBackdrop();
        update(view().layout.lensRect().toAlignedRect());
        scheduleRender();
    });
    scheduleRender();
}

qint64 PdfMagnifierContent::tileBytes() const
{
    qint64 bytes = 0;
    for (const RenderedTile &tile : m_tiles)
        bytes += tile.image.sizeInBytes();
    return bytes;
}

void PdfMagnifierContent::refreshBackdrop()
{
    // Always the enlarged pixels of what is on screen now, under the tiles: after a far move
    // or a page change the tiles kept from before lie elsewhere, and until the new ones render
    // the lens shows the page as the screen has it, never the viewer's empty background.
    grabBackdrop(m_backdropSource);
}

void PdfMagnifierContent::viewChanged(const MagnifyingGlassView &previous)
{
    // The backdrop is grabbed on every view change, but tiles depend on the source rectangle and
    // magnification alone; when just the lens layout changes, the existing tiles are placed anew
    // at painting.
    refreshBackdrop();
    updateLens(previous);
    if (previous.sourceRect != view().sourceRect || previous.magnification != view().magnification)
        scheduleRender();
}

bool PdfMagnifierContent::event(QEvent *event)
{
    if (event->type() == QEvent::ScreenChangeInternal && devicePixelRatioF() != m_devicePixelRatio) {
        m_devicePixelRatio = devicePixelRatioF();
        scheduleRender();
    }
    return MagnifyingGlassContent::event(event);
}

void PdfMagnifierContent::scheduleRender()
{
    // Bursts of changes (a drag, scrolling) make one pass.
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass starts, so that a change arriving while it renders can schedule
        // again and set m_renderAgain.
        m_renderScheduled = false;
        if (!m_disposed)
            startDetached(renderLens(), QStringLiteral("while rendering the magnifying glass"));
    });
}

std::optional<QRectF> PdfMagnifierContent::documentRectOfSource() const
{
    if (!m_source)
        return std::nullopt;
    // The view's source rectangle is relative to the glass's host; adding windowOffset gives the
    // window coordinates that the source converts. Both corners must convert, otherwise there is
    // no rectangle.
    const QRectF source = view().sourceRect.translated(view().windowOffset);
    const std::optional<QPointF> topLeft = m_source->windowToDocument(source.topLeft());
    const std::optional<QPointF> bottomRight = m_source->windowToDocument(source.bottomRight());
    if (!topLeft || !bottomRight)
        return std::nullopt;
    return QRectF(*topLeft, *bottomRight).normalized();
}

std::optional<QRectF> PdfMagnifierContent::lensRectOf(const QRectF &documentRect) const
{
    if (!m_source)
        return std::nullopt;
    const std::optional<QPointF> topLeft = m_source->documentToWindow(documentRect.topLeft());
    const std::optional<QPointF> bottomRight = m_source->documentToWindow(documentRect.bottomRight());
    if (!topLeft || !bottomRight)
        return std::nullopt;
    const MagnifyingGlassView &v = view();
    // The origin is the window point shown at the lens's top-left corner. With a source left of
    // 100, a window offset of 20 and a lens left of 10, a point at window x 150 under
    // magnification 2 lands at 10 + (150 - 120) * 2 = 70.
    const QPointF origin = v.sourceRect.topLeft() + v.windowOffset;
    const QPointF lens = v.layout.lensRect().topLeft();
    return QRectF(lens + (*topLeft - origin) * v.magnification,
                  lens + (*bottomRight - origin) * v.magnification);
}

QCoro::Task<> PdfMagnifierContent::renderLens()
{
    // A call during a running pass only leaves a request; the running coroutine picks it up in its
    // loop.
    if (m_rendering) {
        m_renderAgain = true;
        co_return;
    }
    m_rendering = true;
    m_renderAgain = true;
    const QPointer<PdfMagnifierContent> self(this);
    try {
        while (m_renderAgain) {
            // Cleared before the view is read, so a move during one of the waits below sets it
            // again and brings another round with the new view.
            m_renderAgain = false;
            PdfViewerMagnifierSource *source = m_source;
            const std::optional<QRectF> documentRect = documentRectOfSource();
            if (!source || !documentRect)
                break;
            // Pixels per document unit: zoom 1.5, magnification 2 and a device pixel ratio of 2
            // give 6.
            const double scale = source->zoom() * view().magnification * m_devicePixelRatio;
            const QList<QRectF> pages = source->pageRects();
            const QList<PdfMagnifierTile> tiles = pdfMagnifierTiles(*documentRect, pages, scale);
            QList<RenderedTile> next;
            for (const PdfMagnifierTile &tile : tiles) {
                const QRectF rect = pdfMagnifierTileRect(tile, pages.at(tile.pageIndex));
                // An equal tile has the same page, full size and region, so its picture is still
                // exact and needs no render. The rectangle is taken from the current page list, as
                // the page may have moved in the document.
                const auto reused =
                    std::find_if(m_tiles.cbegin(), m_tiles.cend(),
                                 [&tile](const RenderedTile &done) { return done.tile == tile; });
                if (reused != m_tiles.cend()) {
                    next.append({tile, rect, reused->image});
                    continue;
                }
                std::optional<QImage> image = co_await source->render(tile);
                // This object can be destroyed during the wait, so self is tested before any
                // member is touched.
                if (!self)
                    co_return;
                if (m_disposed || m_source != source) {
                    // Another document now: what this pass made is dropped, and a new one starts.
                    m_rendering = false;
                    if (!m_disposed)
                        scheduleRender();
                    co_return;
                }
                // A tile that could not be rendered is left out, and the backdrop shows in its
                // place.
                if (!image)
                    continue;
                next.append({tile, rect, std::move(*image)});
            }
            // A move arrived meanwhile and this pass lacks pictures: the old ones stay until the
            // next pass, so the lens never goes blank.
            if (m_renderAgain && next.size() < tiles.size()) {
                for (const RenderedTile &old : std::as_const(m_tiles)) {
                    const bool kept = std::any_of(next.cbegin(), next.cend(), [&old](const RenderedTile &t) {
                        return t.tile == old.tile;
                    });
                    if (!kept)
                        next.append(old);
                }
            }
            // The tiles are swapped in together at the end of a round, so the lens does not show a
            // half-built set.
            replaceTiles(std::move(next));
        }
    } catch (...) {
        // Without this reset a failed render would leave m_rendering set, and every later call
        // would return at the top.
        if (self)
            m_rendering = false;
        throw;
    }
    m_rendering = false;
}

void PdfMagnifierContent::replaceTiles(QList<RenderedTile> tiles)
{
    // Images no longer listed are released with the old list.
    m_tiles = std::move(tiles);
    // One pixel more on each side takes in the antialiased rim of the lens.
    update(view().layout.lensRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    Q_EMIT tilesReplaced();
}

void PdfMagnifierContent::paintEvent(QPaintEvent *)
{
    // A second check beside the one in event(), for a ratio that differs by the time of painting.
    // The tiles at hand are still drawn, scaled to fit, until the new pass ends.
    if (devicePixelRatioF() != m_devicePixelRatio) {
        m_devicePixelRatio = devicePixelRatioF();
        scheduleRender();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(lensPath());
    paintBackdrop(painter, m_source ? m_source->backgroundColor() : palette().color(QPalette::Window));
    if (!m_source)
        return;
    const QRectF lens = view().layout.lensRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const RenderedTile &tile : std::as_const(m_tiles)) {
        // The target follows from the current view, so tiles of an earlier pass move and grow with
        // the document under the lens.
        const std::optional<QRectF> target = lensRectOf(tile.rect);
        if (target && target->intersects(lens))
            painter.drawImage(*target, tile.image);
    }
    const std::optional<QRectF> documentRect = documentRectOfSource();
    if (!documentRect)
        return;
    const QList<QRectF> pages = m_source->pageRects();
    for (int i = 0; i < pages.size(); ++i) {
        if (!pages.at(i).intersects(*documentRect))
            continue;
        if (const std::optional<QRectF> pageInLens = lensRectOf(pages.at(i))) {
            // Saved for each page, so that painter state set by one page's overlays does not carry
            // over to the next. Painting overlays can also start the loading of a page's links,
            // whose arrival comes back as a changed signal and a repaint.
            painter.save();
            m_source->paintOverlays(painter, *pageInLens, i, m_linkColor);
            painter.restore();
        }
    }
}

} // namespace quillmere
