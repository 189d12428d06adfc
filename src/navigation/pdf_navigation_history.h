#pragma once

#include <QList>

#include <optional>

namespace quillmere {

// The pages of one document the user settled on, oldest first, with the current one. A
// page equal to a neighbour of the current entry is taken as a step back or forward, so
// scrolling back by hand keeps the forward entries.
class PdfNavigationHistory
{
public:
    const QList<int> &pages() const { return m_pages; }
    // -1 while empty.
    int index() const { return m_index; }

    std::optional<int> currentPage() const;
    std::optional<int> previousPage() const;
    std::optional<int> nextPage() const;

    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index >= 0 && m_index < m_pages.size() - 1; }

    // True when the history changed. Throws std::invalid_argument for a page below 1.
    bool recordPage(int pageNumber);

private:
    QList<int> m_pages;
    int m_index = -1;
};

} // namespace quillmere
