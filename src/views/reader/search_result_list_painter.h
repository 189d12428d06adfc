#pragma once

#include <QRectF>

#include <optional>

class QPainter;

namespace quillmere {

class SearchResultRowMeasurer;
struct AppTheme;

// Paints the search result list from its measured rows: the rows in view (page headers, and
// tiles with the current one filled and the keyboard's one ringed), then the scroll thumb.
class SearchResultListPainter
{
public:
    static constexpr qreal kThumbWidth = 4;

    // The view being painted.
    struct View
    {
        int offset = 0;
        int height = 0;
        std::optional<int> currentRow;
        // The row the current fill leaves, while it does.
        std::optional<int> previousRow;
        // How far the current row is filled (0 to 1).
        qreal fill = 1;
        // The row the keyboard is on, -1 when none (or the list has no focus).
        int focusedRow = -1;
    };

    SearchResultListPainter(QPainter &painter, const AppTheme &theme);

    void paintRows(const SearchResultRowMeasurer &rows, const View &view);
    void paintThumb(const QRectF &thumb, bool grabbed);

private:
    QPainter &m_painter;
    const AppTheme &m_theme;
};

} // namespace quillmere
