// The PDF structure reader (QPDF): the outline and every page's link annotations of a
// document from outside. It must neither crash nor run without end, whatever the file holds.
#include "fuzz_support.h"

#include "pdfviewer/pdf_structure_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = quillmere::fuzz::writeInput(data, size, QStringLiteral("input.pdf"));
    const quillmere::PdfDocumentStructure structure = quillmere::readPdfStructure(path);
    // Walk what was read, so that a broken node is touched here and not only built.
    qsizetype seen = 0;
    QList<const quillmere::PdfOutlineNode *> pending;
    for (const auto &node : structure.outline)
        pending.append(&node);
    while (!pending.isEmpty()) {
        const quillmere::PdfOutlineNode *node = pending.takeLast();
        seen += node->title.size() + (node->destination ? node->destination->values.size() : 0);
        for (const auto &child : node->children)
            pending.append(&child);
    }
    for (const auto &page : structure.linksPerPage) {
        for (const auto &link : page)
            seen += link.rects.size() + link.address.size();
    }
    return seen < 0 ? 1 : 0;
}
