/*
 * Keeps a document's visited pages as a list with an index; recording a page moves the index by
 * one, or cuts the list after it and appends, or changes nothing.
 */
#include "navigation/pdf_navigation_history.h"

#include <stdexcept>

namespace quillmere {

std::optional<int> PdfNavigationHistory::currentPage() const
{
    if (m_index < 0)
        return std::nullopt;
    return m_pages.at(m_index);
}

std::optional<int> PdfNavigationHistory::previousPage() const
{
    if (m_index < 1)
        return std::nullopt;
    return m_pages.at(m_index - 1);
}

std::optional<int> PdfNavigationHistory::nextPage() const
{
    if (m_index < 0 || m_index >= m_pages.size() - 1)
        return std::nullopt;
    return m_pages.at(m_index + 1);
}

bool PdfNavigationHistory::recordPage(int pageNumber)
{
    if (pageNumber < 1)
        throw std::invalid_argument("Page numbers start at 1."); // about pageNumber
    if (m_pages.isEmpty()) {
        m_pages.append(pageNumber);
        m_index = 0;
        return true;
    }
    if (pageNumber == currentPage())
        return false;
    // The previous page is tested before the next, so in 5, 9, 5 at index 1 recording 5 steps back
    // to index 0.
    if (pageNumber == previousPage()) {
        --m_index;
        return true;
    }
    if (pageNumber == nextPage()) {
        ++m_index;
        return true;
    }
    m_pages.resize(m_index + 1);
    m_pages.append(pageNumber);
    m_index = int(m_pages.size()) - 1;
    return true;
}

} // namespace quillmere
