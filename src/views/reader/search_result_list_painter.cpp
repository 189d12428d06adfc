/*
 * Draws the part of the result list that is in view, using the measurer's tops, heights and
 * layout. The first visible row is found by binary search and painting stops at the first row that
 * starts below the view, so rows outside it are not laid out. Text uses the same widths and styles
 * it was measured with, which keeps it within its row.
 */
#include "views/reader/search_result_list_painter.h"

#include "theme/app_theme.h"
#include "theme/application_constants.h"
#include "views/reader/search_result_list.h"
#include "views/reader/search_result_row_measurer.h"
#include "views/reader/search_result_tile.h"

#include <QPainter>

#include <algorithm>

namespace quillmere {

SearchResultListPainter::SearchResultListPainter(QPainter &painter, const AppTheme &theme)
    : m_painter(painter)
    , m_theme(theme)
{}

void SearchResultListPainter::paintRows(const SearchResultRowMeasurer &rows, const View &view)
{
    const TextHighlightStyle highlight = ApplicationConstants::searchHighlightStyle(m_theme);
    const QColor textColor = m_theme.color(&color::ColorScheme::onSurface);
    const QColor selection = m_theme.color(&color::ColorScheme::primary, 0.4);
    // Scales the selection colour's own alpha, so an amount of 0 gives a fully transparent fill.
    const auto fillOf = [&](qreal amount) {
        QColor fill = selection;
        fill.setAlphaF(float(selection.alphaF() * amount));
        return fill;
    };
    const SearchResultRowLayout &layout = rows.layout();
    const QList<qreal> &tops = rows.tops();
    const QList<qreal> &heights = rows.heights();
    // Finds the last row starting at or above the offset: with tops 0, 30, 70 and offset 35 the
    // search stops at index 2, giving row 1, partly scrolled out. With no rows the result would be
    // -1, hence the max.
    int row = std::max(
        0, int(std::upper_bound(tops.cbegin(), tops.cend(), qreal(view.offset)) - tops.cbegin()) - 1);
    for (; row < heights.size() && tops.at(row) < view.offset + view.height; ++row) {
        const QPointF topLeft(SearchResultList::kInset, tops.at(row) - view.offset);
        const QList<HighlightedSpan> spans = rows.spansOf(row, highlight);
        if (rows.isHeader(row)) {
            FixedLineText(spans, layout.header, layout.width)
                .paint(m_painter, topLeft + QPointF(0, SearchResultList::kHeaderSpaceAbove), textColor);
            continue;
        }
        // Cross-fade: at fill 0.25 the current row gets 0.25 and the one it leaves 0.75. If both
        // are the same row, the current one's amount wins.
        const qreal amount = row == view.currentRow ? view.fill : row == view.previousRow ? 1 - view.fill : 0;
        SearchResultTile(spans, layout.text, layout.width)
            .paint(m_painter, topLeft, fillOf(amount), textColor);
        if (row == view.focusedRow) {
            m_painter.save();
            m_painter.setRenderHint(QPainter::Antialiasing);
            m_painter.setPen(QPen(m_theme.color(&color::ColorScheme::secondary), 2));
            m_painter.setBrush(Qt::NoBrush);
            // The 2 wide pen is centred on its path, so insetting by 1 keeps the ring inside the
            // row's box.
            m_painter.drawRoundedRect(QRectF(rows.rowRect(row, view.offset)).adjusted(1, 1, -1, -1),
                                      SearchResultTile::kRadius, SearchResultTile::kRadius);
            m_painter.restore();
        }
    }
}

void SearchResultListPainter::paintThumb(const QRectF &thumb, bool grabbed)
{
    if (thumb.isEmpty())
        return;
    // These painter settings are not restored, so whatever is drawn afterwards inherits them.
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_theme.color(&color::ColorScheme::onSurface, grabbed ? 0.5 : 0.3));
    m_painter.drawRoundedRect(thumb, kThumbWidth / 2, kThumbWidth / 2);
}

} // namespace quillmere
