#pragma once

#include <array>

namespace quillmere {

// The two reference documents. Every per-document object is chosen by this type.
enum class PdfDocumentType { handbook, userManual };

inline constexpr std::array<PdfDocumentType, 2> kPdfDocumentTypes{PdfDocumentType::handbook,
                                                                  PdfDocumentType::userManual};

} // namespace quillmere
