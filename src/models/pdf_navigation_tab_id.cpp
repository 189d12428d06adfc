/*
 * Converts navigation tabs to their stored names and back.
 */
#include "models/pdf_navigation_tab_id.h"

namespace quillmere {

QString pdfNavigationTabName(PdfNavigationTabId tab)
{
    switch (tab) {
    case PdfNavigationTabId::search:
        return QStringLiteral("search");
    case PdfNavigationTabId::tableOfContent:
        return QStringLiteral("tableOfContent");
    case PdfNavigationTabId::thumbnails:
        return QStringLiteral("thumbnails");
    case PdfNavigationTabId::bookmarks:
        return QStringLiteral("bookmarks");
    }
    // Reached only by a value outside the enum.
    return QStringLiteral("tableOfContent");
}

std::optional<PdfNavigationTabId> pdfNavigationTabFromName(const QString &name)
{
    // Compares with the names written above, so both directions agree; a new tab must also join
    // kPdfNavigationTabIds to be found.
    for (PdfNavigationTabId tab : kPdfNavigationTabIds) {
        if (pdfNavigationTabName(tab) == name)
            return tab;
    }
    return std::nullopt;
}

} // namespace quillmere
