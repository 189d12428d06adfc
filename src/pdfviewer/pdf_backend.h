#pragma once

#include "pdfviewer/pdf_structure_reader.h"
#include "pdfviewer/pdf_text_store.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace quillmere {

enum class PdfLoadError {
    none,
    fileNotFound,
    invalidFileFormat,
    incorrectPassword,
    unsupportedSecurityScheme,
    dataNotYetAvailable,
    unknown,
    engineUnavailable,
};

// One document of the PDF engine. It lives on its engine thread and is used only there.
class PdfEngineDocument
{
public:
    virtual ~PdfEngineDocument() = default;

    // Opens the document from `file` (open for reading), which it keeps to read pages later.
    // `none` means ready to show.
    virtual PdfLoadError load(std::unique_ptr<QIODevice> file) = 0;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int pageIndex) const = 0;
    // The page scaled to `fullSize` pixels, or the part `region` of it (null: the whole page).
    virtual QImage render(int pageIndex, QSize fullSize, QRect region, bool annotations) = 0;
    virtual PdfPageText pageText(int pageIndex) = 0;
    // The text between two points of a page, as a pointer drag selects it.
    virtual PdfTextRange selectionBetween(int pageIndex, QPointF from, QPointF to) = 0;
    // The rectangles of the characters [start, start + length) of a page's text, merged into lines.
    virtual QList<QRectF> rangeRects(int pageIndex, int start, int length) = 0;
    // Every occurrence of `literal` on a page (case ignored), each as its own rectangles, in the
    // engine's order: one page load finds them all.
    virtual QList<QList<QRectF>> literalOccurrences(int pageIndex, const QString &literal) = 0;
    // Where the page shows raster pictures, in fractions of the page as rendered (0...1 across
    // and down); none when the page's content cannot be read. It may run on another thread
    // beside render() (it does not touch the rendering engine), never beside another call of its own.
    virtual std::optional<QList<QRectF>> imageAreas(int pageIndex) = 0;
};

// The engine behind the viewer: Qt PDF for pages and text, QPDF for structure.
struct PdfBackend
{
    std::unique_ptr<PdfEngineDocument> (*createDocument)();
    PdfDocumentStructure (*readStructure)(const QString &filePath, const QByteArray &password);
};

// The engine linked into the program or, in the application, its module, loaded on first use
// (the libraries behind it are not loaded by a start that shows no document). Null when it
// cannot be loaded; pdfBackendError() then says why.
const PdfBackend *pdfBackend();
QString pdfBackendError();

// A document whose every call fails: what an engine thread holds when the engine is missing.
std::unique_ptr<PdfEngineDocument> createUnavailablePdfDocument();

} // namespace quillmere

// The entry point of the engine, in the module or linked into a program.
extern "C" const quillmere::PdfBackend *quillmerePdfBackend();
