#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillmere {

// The tabs of the PDF navigation popover, in their order. Stored by member name.
enum class PdfNavigationTabId { search, tableOfContent, thumbnails, bookmarks };

inline constexpr std::array<PdfNavigationTabId, 4> kPdfNavigationTabIds{
    PdfNavigationTabId::search, PdfNavigationTabId::tableOfContent, PdfNavigationTabId::thumbnails,
    PdfNavigationTabId::bookmarks};

QString pdfNavigationTabName(PdfNavigationTabId tab);
std::optional<PdfNavigationTabId> pdfNavigationTabFromName(const QString &name);

} // namespace quillmere
