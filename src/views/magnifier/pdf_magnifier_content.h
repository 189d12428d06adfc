#pragma once

#include "views/magnifier/magnifying_glass_content.h"
#include "views/magnifier/pdf_magnifier_tiles.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>

#include <functional>

namespace quillmere {

class PdfViewerMagnifierSource;
class SharedPdfViewerControllerHolder;

// The document under the lens, rendered afresh at the lens's own resolution (zoom x
// magnification x device pixel ratio) with its links and search matches over it, above the
// enlarged pixels of the screen under the glass, which fill the lens wherever no tile is (yet).
// One render pass at a time, with at most one more to follow.
class PdfMagnifierContent : public MagnifyingGlassContent
{
    Q_OBJECT

public:
    using SourceFactory = std::function<PdfViewerMagnifierSource *(SharedPdfViewerControllerHolder &holder)>;

    struct RenderedTile
    {
        PdfMagnifierTile tile;
        QRectF rect; // document coordinates
        QImage image;
    };

    // `backdropSource`: the widget whose pixels show under the tiles.
    PdfMagnifierContent(SharedPdfViewerControllerHolder &holder, QColor linkColor, QWidget *backdropSource,
                        QWidget *parent, SourceFactory sourceFactory = {});
    ~PdfMagnifierContent() override;

    void setHolder(SharedPdfViewerControllerHolder &holder);
    PdfViewerMagnifierSource *source() const { return m_source; }
    const QList<RenderedTile> &tiles() const { return m_tiles; }
    bool isRendering() const { return m_rendering; }
    // Bytes of the tile images held now.
    qint64 tileBytes() const;

Q_SIGNALS:
    // After each pass that replaced the tiles.
    void tilesReplaced();

protected:
    void viewChanged(const MagnifyingGlassView &previous) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void replaceSource();
    void refreshBackdrop();
    void scheduleRender();
    QCoro::Task<> renderLens();
    void replaceTiles(QList<RenderedTile> tiles);
    std::optional<QRectF> lensRectOf(const QRectF &documentRect) const;
    std::optional<QRectF> documentRectOfSource() const;

    QPointer<SharedPdfViewerControllerHolder> m_holder;
    QColor m_linkColor;
    QPointer<QWidget> m_backdropSource;
    SourceFactory m_sourceFactory;
    PdfViewerMagnifierSource *m_source = nullptr;
    QList<RenderedTile> m_tiles;
    double m_devicePixelRatio = 1;
    bool m_rendering = false;
    bool m_renderAgain = false;
    bool m_renderScheduled = false;
    bool m_disposed = false;
};

} // namespace quillmere
