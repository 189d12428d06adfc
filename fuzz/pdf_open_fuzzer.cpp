// Opening a document the way the viewer does: through the program's PDF engine (the module's
// entry point, linked in here), then what the viewer asks of a first page: its size, a whole
// render, a clipped render as the glass and the tiles ask, its text and a few character boxes.
#include "fuzz_support.h"

#include "pdfviewer/pdf_backend.h"

#include <QBuffer>
#include <QGuiApplication>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const quillmere::PdfBackend *backend = quillmerePdfBackend();
    const std::unique_ptr<quillmere::PdfEngineDocument> document = backend->createDocument();
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(quillmere::fuzz::bytesOf(data, size));
    buffer->open(QIODevice::ReadOnly);
    if (document->load(std::move(buffer)) != quillmere::PdfLoadError::none || document->pageCount() <= 0)
        return 0;
    const QSizeF points = document->pagePointSize(0);
    if (!(points.width() > 0 && points.height() > 0))
        return 0;
    const QSize full(64, 64);
    (void)document->render(0, full, QRect(), true);
    (void)document->render(0, full, QRect(16, 16, 24, 24), false);
    const quillmere::PdfPageText text = document->pageText(0);
    if (!text.text.isEmpty())
        (void)document->rangeRects(0, 0, qMin<int>(text.text.size(), 8));
    return 0;
}
