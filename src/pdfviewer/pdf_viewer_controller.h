#pragma once

#include "pdfviewer/pdf_destination.h"
#include "pdfviewer/pdf_page_layout.h"
#include "pdfviewer/pdf_viewport.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

namespace quillmere {

class PdfDocument;
class PdfViewer;

// Drives a viewer from outside and reports its state. It outlives viewers: a viewer attaches
// it when it opens a document, and it is ready while an attached viewer has a laid-out
// document. Every change of position, zoom or layout emits `changed()`. Page numbers are
// 1-based; geometry is in document layout units unless a name says otherwise.
class PdfViewerController : public QObject
{
    Q_OBJECT

public:
    explicit PdfViewerController(QObject *parent = nullptr);
    ~PdfViewerController() override;

    bool isReady() const;
    PdfViewer *viewer() const;
    std::shared_ptr<PdfDocument> document() const;

    // The page with the largest visible area (ties go to the lower page); absent when not ready.
    std::optional<int> pageNumber() const;
    int pageCount() const;
    QList<QSizeF> pageSizes() const;
    PdfPageLayout layout() const;
    QList<QRectF> pageRects() const { return layout().pageRects; }
    QSizeF documentSize() const { return layout().documentSize; }
    QSizeF viewSize() const;
    QRectF visibleRect() const;
    QPointF centerPosition() const;
    double zoom() const;
    double coverScale() const;
    double minScale() const;
    double maxScale() const { return PdfViewport::kMaxScale; }
    PdfPageAnchor pageAnchor() const;

    // Zoom (clamped to the scales) with a document point at the view's centre.
    bool setZoom(QPointF documentCenter, double zoom);
    bool goToDestination(const PdfDestination &destination);
    bool goToPage(int pageNumber);
    // Scrolls, keeping the zoom, until a rectangle of a page (page coordinates) is in view;
    // a rectangle already in view stays where it is.
    bool ensureVisible(int pageNumber, const QRectF &pageRect);
    // The viewer's own zoom stops, around the current centre.
    bool zoomUp();
    bool zoomDown();
    static double nextZoomStop(double zoom, bool up);

    // Conversions between document coordinates and the viewer's viewport, its window and the
    // screen; absent while not ready.
    std::optional<QPointF> documentToView(QPointF point) const;
    std::optional<QPointF> viewToDocument(QPointF point) const;
    std::optional<QPointF> documentToWindow(QPointF point) const;
    std::optional<QPointF> windowToDocument(QPointF point) const;
    std::optional<QPointF> documentToGlobal(QPointF point) const;
    std::optional<QPointF> globalToDocument(QPointF point) const;
    // PDF page coordinates (points, bottom-left origin) of a page to document coordinates.
    std::optional<QPointF> pdfToDocument(int pageNumber, QPointF pdfPoint) const;
    // Page coordinates with a top-left origin (text, links, matches) to document coordinates.
    QRectF pageRectToDocument(int pageNumber, const QRectF &pageRect) const;

Q_SIGNALS:
    void changed();

private:
    friend class PdfViewer;
    void attach(PdfViewer *viewer);
    void detach(PdfViewer *viewer);
    void notifyChanged() { Q_EMIT changed(); }
    const PdfViewport *geometry() const;

    QPointer<PdfViewer> m_viewer;
};

} // namespace quillmere
