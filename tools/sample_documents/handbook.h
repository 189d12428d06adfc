#pragma once

#include "document_layout.h"

namespace quillmere::samples {

// "The Vantorel Handbook": a book on composition and harmony of exactly `pageCount` pages
// (at least 12): title, contents, preface with every kind of external link, one landscape
// table, parts, chapters with sections and figures, and a glossary as a named destination.
DocumentPlan handbookPlan(int pageCount);

} // namespace quillmere::samples
