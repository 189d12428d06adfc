// The PDF engine over Qt PDF (PDFium) and QPDF. The application builds it as a module of its
// own, loaded with the first document; tests and tools link it in.
#include "pdfviewer/pdf_backend.h"

#include "pdfviewer/backend/pdf_page_image_areas.h"

#include <QBitArray>
#include <QFile>
#include <QHash>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfLink>
#include <QPdfSearchModel>
#include <QPdfSelection>
#include <QPolygonF>

namespace quillmere {

namespace {

QList<QRectF> rectsOf(const QPdfSelection &selection)
{
    QList<QRectF> boxes;
    for (const QPolygonF &polygon : selection.bounds())
        boxes.append(polygon.boundingRect());
    return mergePdfTextBoxes(boxes);
}

PdfLoadError loadErrorOf(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return PdfLoadError::none;
    case QPdfDocument::Error::FileNotFound:
        return PdfLoadError::fileNotFound;
    case QPdfDocument::Error::InvalidFileFormat:
        return PdfLoadError::invalidFileFormat;
    case QPdfDocument::Error::IncorrectPassword:
        return PdfLoadError::incorrectPassword;
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return PdfLoadError::unsupportedSecurityScheme;
    case QPdfDocument::Error::DataNotYetAvailable:
        return PdfLoadError::dataNotYetAvailable;
    case QPdfDocument::Error::Unknown:
        break;
    }
    return PdfLoadError::unknown;
}

class QtPdfEngineDocument final : public PdfEngineDocument
{
public:
    PdfLoadError load(std::unique_ptr<QIODevice> file) override
    {
        // The file goes with the document, which reads pages from it later.
        m_file = std::move(file);
        if (auto *onDisk = qobject_cast<QFile *>(m_file.get()))
            m_imageAreaReader = std::make_unique<PdfPageImageAreaReader>(onDisk->fileName());
        const PdfLoadError error = loadFrom(*m_document);
        if (error == PdfLoadError::none)
            m_loadedPages.resize(m_document->pageCount());
        return error;
    }

    int pageCount() const override { return m_document->pageCount(); }

    QSizeF pagePointSize(int pageIndex) const override { return m_document->pagePointSize(pageIndex); }

    QImage render(int pageIndex, QSize fullSize, QRect region, bool annotations) override
    {
        QPdfDocumentRenderOptions options;
        if (annotations)
            options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        if (region.isNull() || region == QRect(QPoint(), fullSize))
            return documentFor(pageIndex).render(pageIndex, fullSize, options);
        // Qt PDF scales a clipped render by (clip width - 1) / image width; a clip one pixel
        // wider than the image makes that factor exactly 1, so regions line up with whole pages.
        options.setScaledSize(fullSize);
        options.setScaledClipRect(QRect(region.topLeft(), region.size() + QSize(1, 1)));
        return documentFor(pageIndex).render(pageIndex, region.size(), options);
    }

    PdfPageText pageText(int pageIndex) override
    {
        const QPdfSelection all = documentFor(pageIndex).getAllText(pageIndex);
        return PdfPageText{all.text(), rectsOf(all)};
    }

    PdfTextRange selectionBetween(int pageIndex, QPointF from, QPointF to) override
    {
        PdfTextRange range;
        range.pageIndex = pageIndex;
        const QPdfSelection selection = documentFor(pageIndex).getSelection(pageIndex, from, to);
        if (!selection.isValid())
            return range;
        range.start = selection.startIndex();
        range.end = selection.endIndex();
        range.text = selection.text();
        range.rects = rectsOf(selection);
        return range;
    }

    QList<QRectF> rangeRects(int pageIndex, int start, int length) override
    {
        return rectsOf(documentFor(pageIndex).getSelectionAtIndex(pageIndex, start, length));
    }

    QList<QList<QRectF>> literalOccurrences(int pageIndex, const QString &literal) override
    {
        // A model of its own for each question: one kept would go on searching the whole
        // document whenever its search string changes.
        QPdfSearchModel search;
        search.setDocument(&documentFor(pageIndex));
        search.setSearchString(literal);
        QList<QList<QRectF>> occurrences;
        for (const QPdfLink &link : search.resultsOnPage(pageIndex))
            occurrences.append(link.rectangles());
        return occurrences;
    }

    std::optional<QList<QRectF>> imageAreas(int pageIndex) override
    {
        if (!m_imageAreaReader)
            return std::nullopt;
        auto known = m_imageAreas.constFind(pageIndex);
        if (known == m_imageAreas.cend())
            known = m_imageAreas.insert(pageIndex, m_imageAreaReader->imageAreas(pageIndex));
        return *known;
    }

private:
    PdfLoadError loadFrom(QPdfDocument &document)
    {
        document.load(m_file.get());
        const PdfLoadError error = loadErrorOf(document.error());
        if (error == PdfLoadError::none && document.status() != QPdfDocument::Status::Ready)
            return PdfLoadError::unknown;
        return error;
    }

    // PDFium keeps what it has parsed of every page it loaded (its objects, fonts and their
    // glyphs at each size) until the document closes: about 10 KiB a page, 25 MiB over the
    // 2000 pages of a long document at 400 %. Once that many pages were loaded, the document
    // is read again from the same open file (the same content, whatever happened to the path
    // since), which takes about 15 ms for 2000 pages; should that fail, the old one stays.
    QPdfDocument &documentFor(int pageIndex)
    {
        if (pageIndex < 0 || pageIndex >= m_loadedPages.size() || m_loadedPages.testBit(pageIndex))
            return *m_document;
        if (m_loadedPageCount >= kPagesBeforeReading) {
            auto fresh = std::make_unique<QPdfDocument>();
            if (loadFrom(*fresh) == PdfLoadError::none && fresh->pageCount() == m_document->pageCount())
                m_document = std::move(fresh);
            m_loadedPages.fill(false);
            m_loadedPageCount = 0;
        }
        m_loadedPages.setBit(pageIndex);
        ++m_loadedPageCount;
        return *m_document;
    }

    static constexpr int kPagesBeforeReading = 400;

    // Declared first: the documents read from it.
    std::unique_ptr<QIODevice> m_file;
    std::unique_ptr<QPdfDocument> m_document = std::make_unique<QPdfDocument>();
    QBitArray m_loadedPages;
    int m_loadedPageCount = 0;
    // QPDF reads where the pictures are; PDFium's own page objects are not reachable through Qt PDF.
    std::unique_ptr<PdfPageImageAreaReader> m_imageAreaReader;
    QHash<int, std::optional<QList<QRectF>>> m_imageAreas;
};

std::unique_ptr<PdfEngineDocument> createDocument()
{
    return std::make_unique<QtPdfEngineDocument>();
}

const PdfBackend kBackend{&createDocument, &readPdfStructure};

} // namespace

} // namespace quillmere

extern "C" Q_DECL_EXPORT const quillmere::PdfBackend *quillmerePdfBackend()
{
    return &quillmere::kBackend;
}
