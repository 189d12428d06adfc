#pragma once

#include "pdfviewer/pdf_page_colors.h"

#include <functional>

class QWidget;

namespace quillmere {

// The colours document pages take below `widget`: the dark scheme's surface and on-surface
// while the dark scheme is shown (or being switched to) and "Dark Pages in Dark Mode" is on;
// as printed otherwise.
PdfPageColors pdfPageColorsFor(const QWidget *widget);

// Calls `apply` whenever those colours change for `widget` (theme switched, setting toggled,
// widget moved under another root), for as long as the widget lives. Not called at once.
void followPdfPageColors(QWidget *widget, std::function<void(const PdfPageColors &)> apply);

} // namespace quillmere
