#pragma once

#include "page_model.h"

class QPdfWriter;

namespace quillmere::samples {

class FontSet;

// Draws the laid-out pages with QPainter onto a PDF writer set to 72 dpi: real text in
// embedded font subsets, shaped by the font (so "fi" and "fl" become ligature glyphs).
// Links, destinations and the outline are added afterwards by PdfStructure.
void paintDocument(QPdfWriter &writer, const FontSet &fonts, const DocumentModel &model);

// A writer for `path` at 72 dpi with no margins: painter units are PDF points.
void prepareWriter(QPdfWriter &writer, const QString &title);

} // namespace quillmere::samples
