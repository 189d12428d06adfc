#pragma once

#include "pdfviewer/pdf_link.h"
#include "views/magnifier/pdf_magnifier_tiles.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

class QPainter;

namespace quillmere {

class PdfTextSearcherHandle;
class SharedPdfViewerControllerHolder;

// What the magnifying glass needs of one document's viewer: its pages, conversions between the
// window and the document, renders of page regions at high priority, and the links and search
// matches of a page to draw over them. Every change of the viewer or of the search notifies.
class PdfViewerMagnifierSource : public QObject
{
    Q_OBJECT

public:
    explicit PdfViewerMagnifierSource(SharedPdfViewerControllerHolder &holder, QObject *parent = nullptr);
    ~PdfViewerMagnifierSource() override;

    SharedPdfViewerControllerHolder *holder() const;
    bool isReady() const;
    double zoom() const;
    // What the viewer shows between its pages.
    QColor backgroundColor() const;
    // Empty while the viewer is not ready.
    QList<QRectF> pageRects() const;
    // Between the viewer's window coordinates and the document; none while not ready.
    std::optional<QPointF> windowToDocument(QPointF point) const;
    std::optional<QPointF> documentToWindow(QPointF point) const;

    // The tile's region of its page on white; none when the page does not exist or the render
    // failed.
    QCoro::Task<std::optional<QImage>> render(PdfMagnifierTile tile);

    // The page's links (tinted with `linkColor` unless it is transparent) and search matches
    // over `pageRect`, the page's rectangle in the painter's coordinates.
    void paintOverlays(QPainter &painter, const QRectF &pageRect, int pageIndex, const QColor &linkColor);

    // Links once loaded (a page that failed has none); none until then.
    std::optional<QList<PdfLink>> linksOf(int pageIndex);

    void dispose();
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void changed();

private:
    void followSearcher();
    QCoro::Task<> loadLinks(int pageIndex);

    QPointer<SharedPdfViewerControllerHolder> m_holder;
    QPointer<PdfTextSearcherHandle> m_searcher;
    QMetaObject::Connection m_searcherConnection;
    QHash<int, QList<PdfLink>> m_links;
    QSet<int> m_linksLoading;
    // Counts document changes, so that a load for an older document is dropped.
    int m_documentGeneration = 0;
    bool m_disposed = false;
};

} // namespace quillmere
