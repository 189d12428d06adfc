#pragma once

#include "pdfviewer/pdf_page_image_cache.h"
#include "pdfviewer/pdf_text_selection.h"
#include "pdfviewer/pdf_viewer_params.h"
#include "pdfviewer/pdf_viewport.h"

#include <QAbstractScrollArea>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

namespace quillmere {

class PdfDocument;
class PdfTextSelection;
class PdfViewerController;
struct PdfRenderRequest;

// Shows a PDF file: pages laid out by the parameters' layout, rendered off the UI thread into a
// byte-limited image cache (tiles at high zoom over a low-resolution placeholder), links,
// text selection, keyboard and wheel scrolling and zoom. Controlled through a
// PdfViewerController, which it attaches when it opens a document.
class PdfViewer : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PdfViewer(QWidget *parent = nullptr);
    ~PdfViewer() override;

    void open(const QString &filePath, PdfViewerController *controller, PdfViewerParams params);
    // New parameters for the open document: lays the pages out again and keeps the current page.
    void setParams(PdfViewerParams params);
    void setActive(bool active);
    // Shows the pages in other colours: they render again, each page showing the old image
    // until its new one is there. Nothing is laid out again.
    void setPageColors(const PdfPageColors &colors);
    const PdfViewerParams &params() const { return m_params; }

    std::shared_ptr<PdfDocument> document() const { return m_document; }
    PdfViewerController *controller() const { return m_controller; }
    PdfTextSelection *selection() const { return m_selection; }
    bool isLaidOut() const { return m_laidOut; }
    const PdfViewport &geometry() const { return m_geometry; }
    // Applies a change to the geometry, then scrollbars, repaint and listeners follow.
    bool changeGeometry(const std::function<bool(PdfViewport &)> &change);

    // For measurements: the page-image cache and the requests still running.
    const PdfPageImageCache *imageCache() const { return m_cache.get(); }
    int pendingRenders() const { return int(m_pending.size()); }
    // True while renders are queued or running, or the last frame asked for images not yet
    // requested.
    bool isRendering() const { return !m_pending.isEmpty() || m_requestTimer.isActive(); }
    // Images the last frame wanted and did not have (refused ones excluded).
    int missingImages() const;
    // The link under a viewport point, if any.
    std::optional<PdfLink> linkAt(QPointF viewPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    struct NeededImage
    {
        PdfImageKey key;
        QRect region;
        QSize fullSize;
        bool prefetch = false;
    };

    void closeDocument();
    void handleLoaded(bool succeeded);
    void relayout(bool keepPage);
    void maybeBecomeReady();
    void syncScrollBars();
    void geometryChanged();
    void showBanner(QWidget *banner);
    void placeBanner();

    void paintPage(QPainter &painter, int pageIndex, const QRectF &target, double dpr, bool visible);
    void drawPageImages(QPainter &painter, int pageIndex, const QRectF &target, double dpr);
    void scheduleRequests();
    void updateRequests();
    void requestImage(const NeededImage &needed);
    void releaseImages();
    void trimImagesWhenIdle();

    // Goes to the page a paging key leads to; false for other keys.
    bool goToPageOfKey(int key, bool shift);
    void scrollByPixels(QPointF delta);
    void zoomAround(QPointF viewPoint, double zoom);
    std::optional<PdfPagePoint> pagePointAt(QPointF viewPoint, bool clampToPage) const;

    PdfViewerParams m_params;
    QPointer<PdfViewerController> m_controller;
    std::shared_ptr<PdfDocument> m_document;
    PdfViewport m_geometry;
    std::unique_ptr<PdfPageImageCache> m_cache;
    PdfTextSelection *m_selection = nullptr;
    QList<QList<PdfLink>> m_links;
    QPointer<QWidget> m_banner;

    bool m_laidOut = false;
    bool m_readyReported = false;
    bool m_initialFit = true;
    bool m_syncingScrollBars = false;

    QList<NeededImage> m_frameNeeds;
    QSet<PdfImageKey> m_wanted;
    QSet<PdfImageKey> m_refused;
    struct PendingImage
    {
        QFuture<QImage> future;
        quint64 id = 0;
    };
    QHash<PdfImageKey, PendingImage> m_pending;
    quint64 m_nextRequestId = 0;
    QTimer m_requestTimer;
    QTimer m_idleTrimTimer;

    enum class DragKind { none, pending, select, pan };
    DragKind m_drag = DragKind::none;
    QPointF m_pressPos;
    QPointF m_lastDragPos;
    std::optional<PdfPagePoint> m_selectionAnchor;
};

} // namespace quillmere
