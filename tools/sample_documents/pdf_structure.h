#pragma once

#include "page_model.h"

#include <QByteArray>

namespace quillmere::samples {

// Adds what QPainter cannot write to a painted PDF: link annotations, the nested outline,
// named destinations, fixed document information. Writes with a content-derived ID and
// without the writer's time stamps, so the same model always gives the same bytes.
// Throws std::runtime_error when QPDF cannot read or write the file.
QByteArray addStructure(const QByteArray &paintedPdf, const DocumentModel &model);

} // namespace quillmere::samples
