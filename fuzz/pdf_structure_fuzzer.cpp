// The PDF structure reader (outline and links through QPDF).
#include "fuzz_support.h"
#include "pdfviewer/pdf_structure_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = quillmere::fuzz::writeInput(data, size, QStringLiteral("structure.pdf"));
    (void)quillmere::readPdfStructure(path);
    return 0;
}
