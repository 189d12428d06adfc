#pragma once

#include "pdfviewer/pdf_structure_reader.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace quillmere {

// The outline and the links of every page are read by QPDF in a process of its own: this same
// executable, started with QUILLMERE_PDF_STRUCTURE_WORKER set to the document's path, writes
// the structure on its standard output and ends before the program's own main() runs.
// QPDF's objects for a long document's annotations (about 40 MiB for 2000 pages) come and go
// there, not in the application while it fills its page images, and a file that crashed QPDF
// would end the worker, not the application.

// Starts the worker for `filePath` (niced, ending with the application) under `context`, which
// stops it when it goes. The future gets the structure, or one with an error when the worker
// failed; if no worker can be started, the structure is what `fallback` reads instead.
QFuture<PdfDocumentStructure>
readPdfStructureInWorker(const QString &filePath, QObject *context,
                         std::function<QFuture<PdfDocumentStructure>()> fallback);

// The worker's output and its reading back; nullopt for anything but a whole, valid stream.
QByteArray serializePdfStructure(const PdfDocumentStructure &structure);
std::optional<PdfDocumentStructure> deserializePdfStructure(const QByteArray &data);

} // namespace quillmere
