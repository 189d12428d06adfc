// Opening a document as the viewer component's engine does (Qt PDF over PDFium), and drawing
// its first page small.
#include "fuzz_support.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPdfDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = quillmere::fuzz::bytesOf(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() == QPdfDocument::Status::Ready && document.pageCount() > 0) {
        const QSizeF points = document.pagePointSize(0);
        if (points.width() > 0 && points.height() > 0)
            (void)document.render(0, QSize(64, 64));
    }
    return 0;
}
