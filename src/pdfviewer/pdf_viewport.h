#pragma once

#include "pdfviewer/pdf_destination.h"
#include "pdfviewer/pdf_page_layout.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillmere {

// Which edge of a page lines up with the view when paging: top for vertical documents, left
// for horizontal ones.
enum class PdfPageAnchor { top, bottom, left, right };

// The geometry of a viewer without its widget: the page layout, the view size, the zoom and
// the scroll offset, and everything derived from them. Offsets are in view pixels
// (document units × zoom); a document narrower or shorter than the view is centred in it.
class PdfViewport
{
public:
    static constexpr double kMaxScale = 8.0;
    // Space kept around a page when the whole of it is shown.
    static constexpr double kPageFitMargin = 8.0;

    void setLayout(const PdfPageLayout &layout, const QList<QSizeF> &pageSizes);
    void setViewSize(QSizeF size);
    void setPageAnchor(PdfPageAnchor anchor) { m_anchor = anchor; }

    const PdfPageLayout &layout() const { return m_layout; }
    const QList<QSizeF> &pageSizes() const { return m_pageSizes; }
    QSizeF viewSize() const { return m_viewSize; }
    PdfPageAnchor pageAnchor() const { return m_anchor; }
    bool isHorizontal() const { return m_anchor == PdfPageAnchor::left || m_anchor == PdfPageAnchor::right; }
    bool hasGeometry() const { return !m_viewSize.isEmpty() && !m_layout.documentSize.isEmpty(); }

    double zoom() const { return m_zoom; }
    QPointF scroll() const { return m_scroll; }
    QSizeF contentSize() const { return m_layout.documentSize * m_zoom; }
    QPointF maxScroll() const;
    // Where the document's origin stands in the view when it is smaller than the view.
    QPointF centringOffset() const;

    QRectF visibleRect() const;
    QPointF centerPosition() const { return visibleRect().center(); }
    QPointF documentToView(QPointF point) const;
    QPointF viewToDocument(QPointF point) const;
    QRectF documentToView(const QRectF &rect) const;

    // The zoom at which the document's extent across the scrolling direction fills the view.
    double coverScale() const;
    // Never above the cover scale, and low enough to show the current page whole with a margin.
    double minScale() const;
    double maxScale() const { return kMaxScale; }
    double clampZoom(double zoom) const;

    // The page (0-based) with the largest visible area; ties go to the lower page. When no page
    // is visible, the page nearest to the view's centre. Absent without pages.
    std::optional<int> currentPageIndex() const;
    // The page whose rectangle contains a document point, if any.
    std::optional<int> pageAt(QPointF documentPoint) const;

    // PDF page coordinates (points, bottom-left origin) to document coordinates and back.
    std::optional<QPointF> pdfToDocument(int pageIndex, QPointF pdfPoint) const;
    std::optional<QPointF> documentToPdf(int pageIndex, QPointF documentPoint) const;
    // Page coordinates with a top-left origin (text and link geometry) to document coordinates.
    QRectF pageRectToDocument(int pageIndex, const QRectF &pageRect) const;
    QPointF documentToPagePoint(int pageIndex, QPointF documentPoint) const;

    // Each returns whether anything changed.
    bool setZoom(double zoom, QPointF documentCenter);
    bool setScroll(QPointF scroll);
    bool scrollTopLeftTo(QPointF documentPoint);
    bool centerOn(QPointF documentPoint);
    // False when the page does not exist or nothing is laid out.
    bool goToDestination(const PdfDestination &destination);
    // Puts the page's leading edge `kPageFitMargin` inside the view, keeping the zoom.
    bool goToPage(int pageIndex);

private:
    PdfPageLayout m_layout;
    QList<QSizeF> m_pageSizes;
    QSizeF m_viewSize;
    PdfPageAnchor m_anchor = PdfPageAnchor::top;
    double m_zoom = 1.0;
    QPointF m_scroll;
};

} // namespace quillmere
