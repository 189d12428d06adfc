/*
 * Turns a key code into a page number by plain arithmetic, so Page Up on page 1 yields 0, and so
 * does End in an empty document.
 */
#include "pdfviewer/pdf_page_keys.h"

#include <Qt>

namespace quillmere {

std::optional<int> pdfViewerPageKeyTarget(int key, int currentPage, int pageCount, bool shiftPressed)
{
    switch (key) {
    case Qt::Key_PageUp:
        return currentPage - 1;
    case Qt::Key_PageDown:
        return currentPage + 1;
    case Qt::Key_Space:
        return shiftPressed ? currentPage - 1 : currentPage + 1;
    case Qt::Key_Home:
        return 1;
    case Qt::Key_End:
        return pageCount;
    default:
        return std::nullopt;
    }
}

} // namespace quillmere
