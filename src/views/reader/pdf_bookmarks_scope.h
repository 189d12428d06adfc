#pragma once

#include "controllers/pdf_bookmarks_controller.h"
#include "views/scope.h"

namespace quillmere {

// Both documents' bookmarks, published by the root view.
inline constexpr Scope<PdfBookmarksController> PdfBookmarksScope{"PdfBookmarksScope"};

} // namespace quillmere
