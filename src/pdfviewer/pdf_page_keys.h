#pragma once

#include <optional>

namespace quillmere {

// The page a paging key leads to (pages counted from 1): Page Up and Down one page, Space one
// page on (with Shift one back), Home the first page, End the last. Nothing for other keys.
// The target may lie outside the document; callers clamp it.
std::optional<int> pdfViewerPageKeyTarget(int key, int currentPage, int pageCount, bool shiftPressed);

} // namespace quillmere
