/*
 * Converts between document coordinates, view pixels and page coordinates, and keeps zoom and
 * scroll within what the layout and view allow. A document point is multiplied by the zoom,
 * shifted back by the scroll and forward by the centring offset. Changes of layout, view size,
 * zoom or position all end in setScroll(), which clamps the offset, so a new zoom has to be stored
 * before that call. Navigation works out a target in document coordinates and takes the same path.
 */
#include "pdfviewer/pdf_viewport.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

void PdfViewport::setLayout(const PdfPageLayout &layout, const QList<QSizeF> &pageSizes)
{
    m_layout = layout;
    m_pageSizes = pageSizes;
    // The old offset may lie beyond the new content, so it is clamped again; the zoom stays, even
    // if minScale() has changed.
    setScroll(m_scroll);
}

void PdfViewport::setViewSize(QSizeF size)
{
    m_viewSize = size;
    setScroll(m_scroll);
}

QPointF PdfViewport::maxScroll() const
{
    const QSizeF content = contentSize();
    // Zero on an axis where the content fits, which keeps the limits valid for std::clamp: 600
    // pixels of content in an 800 pixel view give 0, not -200.
    return QPointF(std::max(0.0, content.width() - m_viewSize.width()),
                   std::max(0.0, content.height() - m_viewSize.height()));
}

QPointF PdfViewport::centringOffset() const
{
    const QSizeF content = contentSize();
    return QPointF(std::max(0.0, (m_viewSize.width() - content.width()) / 2),
                   std::max(0.0, (m_viewSize.height() - content.height()) / 2));
}

QRectF PdfViewport::visibleRect() const
{
    const QPointF origin = (m_scroll - centringOffset()) / m_zoom;
    return QRectF(origin, m_viewSize / m_zoom);
}

QPointF PdfViewport::documentToView(QPointF point) const
{
    return point * m_zoom - m_scroll + centringOffset();
}

QPointF PdfViewport::viewToDocument(QPointF point) const
{
    return (point + m_scroll - centringOffset()) / m_zoom;
}

QRectF PdfViewport::documentToView(const QRectF &rect) const
{
    return QRectF(documentToView(rect.topLeft()), rect.size() * m_zoom);
}

double PdfViewport::coverScale() const
{
    const QSizeF document = m_layout.documentSize;
    if (document.isEmpty() || m_viewSize.isEmpty())
        return 1.0;
    return isHorizontal() ? m_viewSize.height() / document.height() : m_viewSize.width() / document.width();
}

double PdfViewport::minScale() const
{
    double scale = coverScale();
    // The limit follows the current page, so it can change while scrolling through pages of
    // different sizes. A 600 by 800 page in an 800 by 600 view needs 600 / 816, about 0.74.
    if (const auto page = currentPageIndex()) {
        const QRectF rect = m_layout.pageRects.at(*page);
        if (!rect.isEmpty() && !m_viewSize.isEmpty()) {
            scale = std::min({scale, m_viewSize.width() / (rect.width() + 2 * kPageFitMargin),
                              m_viewSize.height() / (rect.height() + 2 * kPageFitMargin)});
        }
    }
    // Keeps the lower bound from passing the upper one in clampZoom(): a 50 by 50 page filling its
    // document, in an 800 by 800 view, would give 800 / 66, about 12.
    return std::min(scale, kMaxScale);
}

double PdfViewport::clampZoom(double zoom) const
{
    // Keeping the current zoom for zero, negative, infinite or NaN input protects the conversions
    // that divide by it.
    if (!std::isfinite(zoom) || zoom <= 0)
        return m_zoom;
    return std::clamp(zoom, minScale(), kMaxScale);
}

std::optional<int> PdfViewport::currentPageIndex() const
{
    const auto &rects = m_layout.pageRects;
    if (rects.isEmpty())
        return std::nullopt;
    const QRectF visible = visibleRect();
    std::optional<int> best;
    double bestArea = 0;
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF overlap = rects.at(i).intersected(visible);
        const double area = overlap.width() * overlap.height();
        // A later page must win by more than rounding noise: against an area of 100000 it needs
        // more than 100000.1. Equal areas thus stay with the lower page, and a zero area does not
        // count.
        if (area > bestArea * 1.000001 + 1e-9) {
            best = i;
            bestArea = area;
        }
    }
    if (best)
        return best;
    const QPointF center = visible.center();
    double nearest = 0;
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF &rect = rects.at(i);
        // Distance from the centre to the nearest edge, or 0 within the page's span: a centre at x
        // 650 beside a page from 0 to 600 gives 50.
        const double dx = std::max({rect.left() - center.x(), 0.0, center.x() - rect.right()});
        const double dy = std::max({rect.top() - center.y(), 0.0, center.y() - rect.bottom()});
        const double distance = dx * dx + dy * dy;
        if (!best || distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

std::optional<int> PdfViewport::pageAt(QPointF documentPoint) const
{
    const auto &rects = m_layout.pageRects;
    for (int i = 0; i < rects.size(); ++i) {
        if (rects.at(i).contains(documentPoint))
            return i;
    }
    return std::nullopt;
}

std::optional<QPointF> PdfViewport::pdfToDocument(int pageIndex, QPointF pdfPoint) const
{
    // Both lists are checked because setLayout() accepts them without comparing their lengths.
    if (pageIndex < 0 || pageIndex >= m_layout.pageRects.size() || pageIndex >= m_pageSizes.size())
        return std::nullopt;
    const QRectF rect = m_layout.pageRects.at(pageIndex);
    const QSizeF size = m_pageSizes.at(pageIndex);
    if (size.isEmpty())
        return rect.topLeft();
    // PDF's y grows upwards, hence the subtraction: y 600 on an 800 high page laid out 400 high
    // from top 10 gives 10 + 200 * 400 / 800 = 110.
    return QPointF(rect.left() + pdfPoint.x() * rect.width() / size.width(),
                   rect.top() + (size.height() - pdfPoint.y()) * rect.height() / size.height());
}

std::optional<QPointF> PdfViewport::documentToPdf(int pageIndex, QPointF documentPoint) const
{
    if (pageIndex < 0 || pageIndex >= m_layout.pageRects.size() || pageIndex >= m_pageSizes.size())
        return std::nullopt;
    const QRectF rect = m_layout.pageRects.at(pageIndex);
    const QSizeF size = m_pageSizes.at(pageIndex);
    if (rect.isEmpty())
        return std::nullopt;
    return QPointF((documentPoint.x() - rect.left()) * size.width() / rect.width(),
                   size.height() - (documentPoint.y() - rect.top()) * size.height() / rect.height());
}

QRectF PdfViewport::pageRectToDocument(int pageIndex, const QRectF &pageRect) const
{
    if (pageIndex < 0 || pageIndex >= m_layout.pageRects.size() || pageIndex >= m_pageSizes.size())
        return {};
    const QRectF rect = m_layout.pageRects.at(pageIndex);
    const QSizeF size = m_pageSizes.at(pageIndex);
    if (size.isEmpty())
        return {};
    const double sx = rect.width() / size.width();
    const double sy = rect.height() / size.height();
    return QRectF(rect.left() + pageRect.left() * sx, rect.top() + pageRect.top() * sy, pageRect.width() * sx,
                  pageRect.height() * sy);
}

QPointF PdfViewport::documentToPagePoint(int pageIndex, QPointF documentPoint) const
{
    // Failure gives (0, 0), the same value as the page's top left corner.
    if (pageIndex < 0 || pageIndex >= m_layout.pageRects.size() || pageIndex >= m_pageSizes.size())
        return {};
    const QRectF rect = m_layout.pageRects.at(pageIndex);
    const QSizeF size = m_pageSizes.at(pageIndex);
    if (rect.isEmpty())
        return {};
    return QPointF((documentPoint.x() - rect.left()) * size.width() / rect.width(),
                   (documentPoint.y() - rect.top()) * size.height() / rect.height());
}

bool PdfViewport::setZoom(double zoom, QPointF documentCenter)
{
    // Clamped against the page that is current under the old zoom and scroll, so this comes before
    // either changes.
    const double newZoom = clampZoom(zoom);
    const QPointF before = m_scroll;
    const double oldZoom = m_zoom;
    m_zoom = newZoom;
    const QPointF half(m_viewSize.width() / 2, m_viewSize.height() / 2);
    // Puts the point in the middle of the view: (500, 1000) at zoom 2 in an 800 by 600 view asks
    // for scroll (600, 1700). Near an edge, clamping moves it off centre.
    setScroll(documentCenter * m_zoom - half);
    return oldZoom != m_zoom || before != m_scroll;
}

bool PdfViewport::setScroll(QPointF scroll)
{
    const QPointF limit = maxScroll();
    const QPointF clamped(std::clamp(scroll.x(), 0.0, limit.x()), std::clamp(scroll.y(), 0.0, limit.y()));
    if (clamped == m_scroll)
        return false;
    m_scroll = clamped;
    return true;
}

bool PdfViewport::scrollTopLeftTo(QPointF documentPoint)
{
    return setScroll(documentPoint * m_zoom);
}

bool PdfViewport::centerOn(QPointF documentPoint)
{
    return setScroll(documentPoint * m_zoom - QPointF(m_viewSize.width() / 2, m_viewSize.height() / 2));
}

bool PdfViewport::goToDestination(const PdfDestination &destination)
{
    const int index = destination.pageNumber - 1;
    if (!hasGeometry() || index < 0 || index >= m_layout.pageRects.size() || index >= m_pageSizes.size())
        return false;
    const QRectF page = m_layout.pageRects.at(index);
    const QSizeF size = m_pageSizes.at(index);
    // Taken before any zooming, so an xyz destination without a left value keeps the left edge
    // shown until now.
    const QRectF visible = visibleRect();
    auto docX = [&](double x) { return page.left() + x * page.width() / size.width(); };
    auto docY = [&](double y) { return page.top() + (size.height() - y) * page.height() / size.height(); };
    // Sets the zoom alone and leaves the scroll stale; each case that uses it must then scroll,
    // which rescales and clamps the offset.
    auto zoomTo = [&](double zoom) { m_zoom = clampZoom(zoom); };
    const QSizeF view = m_viewSize;

    switch (destination.kind) {
    case PdfDestinationKind::xyz: {
        if (auto zoom = destination.value(2); zoom && *zoom > 0)
            zoomTo(*zoom);
        const auto left = destination.value(0);
        const auto top = destination.value(1);
        scrollTopLeftTo(QPointF(left ? docX(*left) : visible.left(), top ? docY(*top) : page.top()));
        return true;
    }
    case PdfDestinationKind::fitH:
    case PdfDestinationKind::fitBH: {
        zoomTo(view.width() / page.width());
        const auto top = destination.value(0);
        scrollTopLeftTo(QPointF(page.left(), top ? docY(*top) : page.top()));
        return true;
    }
    case PdfDestinationKind::fitV:
    case PdfDestinationKind::fitBV: {
        zoomTo(view.height() / page.height());
        const auto left = destination.value(0);
        scrollTopLeftTo(QPointF(left ? docX(*left) : page.left(), page.top()));
        return true;
    }
    case PdfDestinationKind::fitR: {
        const auto l = destination.value(0), b = destination.value(1), r = destination.value(2),
                   t = destination.value(3);
        if (l && b && r && t) {
            // The top value gives the upper corner because docY() flips y; normalized() covers
            // swapped edges. A 200 by 100 target in an 800 by 600 view gets min(4, 6) = 4.
            const QRectF target =
                QRectF(QPointF(docX(*l), docY(*t)), QPointF(docX(*r), docY(*b))).normalized();
            if (!target.isEmpty()) {
                zoomTo(std::min(view.width() / target.width(), view.height() / target.height()));
                centerOn(target.center());
                return true;
            }
        }
        // An incomplete or empty rectangle shows the whole page instead.
        [[fallthrough]];
    }
    case PdfDestinationKind::fit:
    case PdfDestinationKind::fitB:
        zoomTo(std::min(view.width() / page.width(), view.height() / page.height()));
        centerOn(page.center());
        return true;
    case PdfDestinationKind::unknown:
        scrollTopLeftTo(QPointF(visible.left(), page.top()));
        return true;
    }
    return false;
}

bool PdfViewport::goToPage(int pageIndex)
{
    if (!hasGeometry() || pageIndex < 0 || pageIndex >= m_layout.pageRects.size())
        return false;
    const QRectF page = m_layout.pageRects.at(pageIndex);
    const QRectF visible = visibleRect();
    // Only the paging direction moves. The margin is in document units, so it spans 16 pixels at
    // zoom 2, and a negative result for the first page is clamped to 0.
    if (isHorizontal())
        scrollTopLeftTo(QPointF(page.left() - kPageFitMargin, visible.top()));
    else
        scrollTopLeftTo(QPointF(visible.left(), page.top() - kPageFitMargin));
    return true;
}

} // namespace quillmere
