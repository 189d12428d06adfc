#pragma once

#include "pdfviewer/pdf_engine.h"
#include "pdfviewer/pdf_page_colors.h"
#include "pdfviewer/pdf_structure_reader.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

class PdfTextStore;

// What a render job produces: a page, or a region of it, scaled to `fullSize` pixels.
struct PdfRenderRequest
{
    int pageIndex = 0;
    QSize fullSize;
    QRect region; // within fullSize; null for the whole page
    bool annotations = true;
    // Pictures on the page keep theirs; see PdfPageColors.
    PdfPageColors colors{};
    // Given to the image where it is made: set later, on an image a future still shares, it
    // would copy every pixel.
    qreal devicePixelRatio = 1.0;
};

// An open document as the UI thread sees it: the page sizes read once at opening, and
// asynchronous access to rendering, text and structure. All PDFium work runs on its engine
// thread. Shared: viewers, thumbnails and the search service of one file use one instance.
class PdfDocument : public QObject
{
    Q_OBJECT

public:
    enum class State { loading, ready, failed };

    // The document of that file: an open instance when one is alive and the file is unchanged,
    // otherwise a new one that starts loading at once. `loaded` follows on the UI thread. With
    // a text index path, the page texts are read from there or written there once extracted.
    static std::shared_ptr<PdfDocument> open(const QString &filePath, const QString &textIndexPath = {});
    ~PdfDocument() override;

    QString filePath() const { return m_filePath; }
    State state() const { return m_state; }
    bool isReady() const { return m_state == State::ready; }
    QString errorString() const { return m_errorString; }
    qint64 fileSize() const { return m_fileSize; }
    // How far into the file the engine has read (it reads what it needs, not always all).
    qint64 bytesLoaded() const { return m_bytesRead->load(); }

    int pageCount() const { return int(m_pageSizes.size()); }
    // Page sizes in points, rotation applied, as PDFium lays the page out. A long document opens
    // with its first pages measured and the others assumed like the first until measured in
    // the background; `pageSizesChanged` follows when any turned out different.
    const QList<QSizeF> &pageSizes() const { return m_pageSizes; }
    bool arePageSizesFinal() const { return m_pageSizesFinal; }
    QSizeF pageSize(int pageIndex) const;

    // An opaque image on white paper, or on the request's paper colour; null when the page does
    // not exist or rendering failed.
    QFuture<QImage> render(const PdfRenderRequest &request, PdfJobPriority priority);
    QCoro::Task<std::optional<QImage>> renderRegion(PdfRenderRequest request,
                                                    PdfJobPriority priority = PdfJobPriority::interactive);

    // Outline and links, read once by QPDF on a pool thread. The read waits for the document's
    // first page image (for at most a moment): on two cores, parsing the whole file beside the
    // first render would hold back the first page a reader sees.
    QFuture<PdfDocumentStructure> structure();
    QCoro::Task<QList<PdfOutlineNode>> loadOutline();
    QCoro::Task<QList<PdfLink>> loadPageLinks(int pageIndex);

    PdfTextStore *textStore() const { return m_textStore.get(); }
    PdfEngine &engine() { return *m_engine; }

Q_SIGNALS:
    // Once, when the state leaves `loading`.
    void loaded(bool succeeded);
    void pageSizesChanged();
    // While loading, at most every tenth of a second when more of the file has been read.
    void bytesLoadedChanged(qint64 bytes);

private:
    explicit PdfDocument(const QString &filePath);
    void start();
    void readRemainingPageSizes(int from);
    void noteImageRendered();
    void startStructureRead();

    QString m_filePath;
    State m_state = State::loading;
    QString m_errorString;
    qint64 m_fileSize = 0;
    qint64 m_fileStamp = 0;
    std::shared_ptr<std::atomic<qint64>> m_bytesRead = std::make_shared<std::atomic<qint64>>(0);
    qint64 m_reportedBytesLoaded = 0;
    QList<QSizeF> m_pageSizes;
    bool m_pageSizesFinal = false;
    bool m_pageSizesDiffer = false;
    std::unique_ptr<PdfEngine> m_engine;
    std::unique_ptr<PdfTextStore> m_textStore;
    std::optional<QFuture<PdfDocumentStructure>> m_structure;
    std::function<void()> m_readStructure;
    bool m_imageRendered = false;
    bool m_watchingFirstImage = false;
};

// An opaque white copy of what PDFium drew over transparency.
QImage pdfOpaqueWhite(QImage image);

} // namespace quillmere
