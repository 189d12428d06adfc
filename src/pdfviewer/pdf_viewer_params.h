#pragma once

#include "pdfviewer/pdf_link.h"
#include "pdfviewer/pdf_page_colors.h"
#include "pdfviewer/pdf_page_layout.h"
#include "pdfviewer/pdf_viewport.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QPainter;
class QWidget;

namespace quillmere {

class PdfDocument;
class PdfImageCacheBudget;
class PdfViewerController;

struct PdfPageDropShadow
{
    QColor color = QColor(0, 0, 0, 138);
    QPointF offset{2, 2};
    double blurRadius = 4;
    double spreadRadius = 2;
};

// Which ways the user can move the document by dragging or scrolling.
enum class PdfPanAxis { free, horizontal, vertical };

struct PdfViewerParams;

using PdfLayoutPages =
    std::function<PdfPageLayout(const QList<QSizeF> &pageSizes, const PdfViewerParams &params)>;
// Paints over one page; the rectangle is the page's in viewer coordinates.
using PdfPagePaintCallback = std::function<void(QPainter &painter, const QRectF &pageRect, int pageNumber)>;

// Everything a viewer is opened with. Callbacks run on the UI thread.
struct PdfViewerParams
{
    // Inactive viewers stop timers, release their page images and render nothing until active.
    bool active = true;
    double margin = 8;
    QColor backgroundColor = QColor(158, 158, 158);
    // Null: the viewer's own single-column layout.
    PdfLayoutPages layoutPages;
    PdfPageAnchor pageAnchor = PdfPageAnchor::top;
    PdfPageAnchor pageAnchorEnd = PdfPageAnchor::bottom;
    bool scrollHorizontallyByMouseWheel = false;
    std::optional<PdfPageDropShadow> pageDropShadow = PdfPageDropShadow{};
    PdfPanAxis panAxis = PdfPanAxis::free;
    bool renderAnnotations = true;
    // The colours pages are shown in (pictures keep theirs); as printed by default.
    PdfPageColors pageColors;
    bool enableTextSelection = true;

    // Where the document's page texts are kept between runs (see PdfTextStore); empty: none.
    QString textIndexPath;

    // Page images this viewer keeps at most, drawn from the shared budget when one is given.
    qint64 maxImageBytesCachedOnMemory = 100 * 1024 * 1024;
    std::shared_ptr<PdfImageCacheBudget> imageCacheBudget;
    // After this long without a new frame, the images the view does not show (nor the
    // neighbouring pages it keeps ready) are let go and the freed memory goes back to the system.
    int idleImageTrimDelayMs = 2000;

    // Link areas are tinted with this colour unless it is fully transparent.
    QColor linkColor = Qt::transparent;
    std::function<void(const PdfLink &link)> onLinkTap;

    // Banners shown centred over the viewer; null shows none. The viewer owns what they return.
    std::function<QWidget *(qint64 loadedBytes, std::optional<qint64> totalBytes)> loadingBannerBuilder;
    std::function<QWidget *(const QString &error, const QString &stackTrace)> errorBannerBuilder;

    std::function<void(const std::shared_ptr<PdfDocument> &document, PdfViewerController *controller)>
        onViewerReady;
    std::function<void(const std::shared_ptr<PdfDocument> &document, bool succeeded)> onDocumentLoadFinished;
    // The document shown, or null when the viewer lets it go.
    std::function<void(const std::shared_ptr<PdfDocument> &document)> onDocumentChanged;
    // Sees every key press first; returning true stops the viewer's own handling.
    std::function<bool(QKeyEvent *event)> onKeyEvent;
    QList<PdfPagePaintCallback> pagePaintCallbacks;
};

} // namespace quillmere
