/*
 * Turns the list's items into heights and running tops, from the first row down, in short slices
 * of time. Heights and tops grow in step, because a row's top is known only once the row above it
 * is measured. Rows are added without a time limit up to a wanted row, until the view is filled,
 * or by passes that reschedule themselves while rows remain. The host supplies the layout check
 * and is told when rows were added and when a pass ends. A changed layout drops all heights, and
 * measuring starts over.
 */
#include "views/reader/search_result_row_measurer.h"

#include "views/reader/search_result_list.h"
#include "views/reader/search_result_tile.h"
#include "views/reader/search_snippet.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace quillmere {

namespace {

// Compares just the font and line height; a style that differs in anything else keeps the measured
// heights.
bool sameStyle(const TextStyle &a, const TextStyle &b)
{
    return a.font == b.font && a.lineHeight == b.lineHeight;
}

} // namespace

bool SearchResultRowLayout::operator==(const SearchResultRowLayout &other) const
{
    return width == other.width && sameStyle(text, other.text) && sameStyle(header, other.header) &&
           highlightWeight == other.highlightWeight && locale == other.locale;
}

QString searchResultPageHeader(int pageNumber)
{
    return QStringLiteral("Page ") + QString::number(pageNumber);
}

SearchResultRowMeasurer::SearchResultRowMeasurer(const QList<int> &items, const QList<PdfTextMatch> &matches,
                                                 Host host)
    : m_items(items)
    , m_matches(matches)
    , m_host(std::move(host))
{}

bool SearchResultRowMeasurer::setLayout(SearchResultRowLayout layout)
{
    // An equal layout keeps the heights, so true means they were dropped and have to be measured
    // again.
    if (layout == m_layout)
        return false;
    m_layout = std::move(layout);
    m_heights.clear();
    m_tops.clear();
    return true;
}

void SearchResultRowMeasurer::clear()
{
    m_heights.clear();
    m_tops.clear();
}

qreal SearchResultRowMeasurer::totalHeight() const
{
    return m_heights.isEmpty() ? 0 : m_tops.last() + m_heights.last();
}

QRect SearchResultRowMeasurer::rowRect(int row, int offset) const
{
    const qreal top = m_tops.at(row) - offset;
    // The box stops kRowGap short of the row's height and is rounded outwards: top 10.4 and height
    // 32 give 10.4 to 40.4, so 10 to 41.
    return QRectF(SearchResultList::kInset, top, m_layout.width,
                  m_heights.at(row) - SearchResultList::kRowGap)
        .toAlignedRect();
}

int SearchResultRowMeasurer::rowAt(const QPoint &point, int offset) const
{
    if (point.x() < SearchResultList::kInset || point.x() >= SearchResultList::kInset + m_layout.width)
        return -1;
    const qreal y = point.y() + offset;
    // With tops 0 and 40 and a first height of 40, y 39 finds row 0 but lies in its last 2 units,
    // the gap, so the result is -1; y 40 finds row 1. Without rows the search itself gives -1.
    const int row = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), y) - m_tops.cbegin()) - 1;
    if (row < 0 || y >= m_tops.at(row) + m_heights.at(row) - SearchResultList::kRowGap)
        return -1;
    return row;
}

QList<HighlightedSpan> SearchResultRowMeasurer::spansOf(int row, const TextHighlightStyle &highlight) const
{
    const int item = m_items.at(row);
    // A header's item is the negated page number: -12 becomes "Page 12", as one plain span.
    if (item < 0)
        return {HighlightedSpan{searchResultPageHeader(-item), {}, false, 0, 0}};
    return searchSnippetSpan(searchResultSnippet(m_matches.at(item)), TextHighlightStyle{}, highlight);
}

qreal SearchResultRowMeasurer::measure(int row) const
{
    TextHighlightStyle highlight;
    // Weight can change text widths and so line breaks; colours cannot, and are left unset while
    // measuring.
    highlight.weight = m_layout.highlightWeight;
    const QList<HighlightedSpan> spans = spansOf(row, highlight);
    // A header's height includes its spacing: a 20 high line gives 20 + 8 + 4 + 2 = 34.
    if (isHeader(row))
        return FixedLineText(spans, m_layout.header, m_layout.width).height() +
               SearchResultList::kHeaderSpaceAbove + SearchResultList::kHeaderSpaceBelow +
               SearchResultList::kRowGap;
    return SearchResultTile(spans, m_layout.text, m_layout.width).height();
}

void SearchResultRowMeasurer::appendHeight(qreal height)
{
    // Must run before the height is appended, as it reads the previous row's: heights 30, 40, 25
    // give tops 0, 30, 70.
    m_tops.append(m_heights.isEmpty() ? 0 : m_tops.last() + m_heights.last());
    m_heights.append(height);
}

void SearchResultRowMeasurer::grew(qsizetype before)
{
    if (m_heights.size() != before) {
        m_host.rowsAdded();
        m_host.area->viewport()->update();
    }
}

void SearchResultRowMeasurer::measureUpTo(int row)
{
    // Comes first because it may drop the heights, which would make a count taken earlier wrong.
    m_host.checkLayout();
    if (m_layout.width <= 0)
        return;
    const qsizetype before = m_heights.size();
    // The second condition ends the loop when the wanted row lies past the last item.
    while (m_heights.size() <= row && m_heights.size() < m_items.size())
        appendHeight(measure(int(m_heights.size())));
    grew(before);
}

void SearchResultRowMeasurer::measureRowsInView()
{
    if (m_layout.width <= 0)
        return;
    // Scrolled to 200 in a 600 high viewport, rows are measured until they reach 800, unless they
    // or the time slice run out first.
    const qreal bottom = m_host.area->verticalScrollBar()->value() + m_host.area->viewport()->height();
    const qsizetype before = m_heights.size();
    QElapsedTimer clock;
    clock.start();
    while (m_heights.size() < m_items.size() && totalHeight() < bottom &&
           clock.nsecsElapsed() < SearchResultList::kMeasureSliceNs)
        appendHeight(measure(int(m_heights.size())));
    grew(before);
}

void SearchResultRowMeasurer::measurePass()
{
    // Cleared before anything else, or scheduleMeasuring() below would return at once and
    // measuring would stop after this slice.
    m_scheduled = false;
    if (m_host.checkLayout())
        m_host.rowsChanged();
    // Nothing to lay out at before the list has a width; the resize that gives it one measures.
    if (m_layout.width <= 0)
        return;
    const qsizetype before = m_heights.size();
    QElapsedTimer clock;
    clock.start();
    while (m_heights.size() < m_items.size()) {
        appendHeight(measure(int(m_heights.size())));
        // Checked after the row, so a pass gets at least one row done even if that row alone
        // outlasts the slice.
        if (clock.nsecsElapsed() >= SearchResultList::kMeasureSliceNs)
            break;
    }
    // Scheduled before the host is told, so during its callbacks isScheduled() already reflects
    // whether rows remain.
    if (m_heights.size() < m_items.size())
        scheduleMeasuring();
    grew(before);
    m_host.passEnded();
}

void SearchResultRowMeasurer::scheduleMeasuring()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // One slice per frame: the next is asked for once the rows measured so far are painted, so
    // that the slices never hold a frame back (nor the search feeding the list). A list not on
    // screen measures on between turns of the event loop.
    QWidget *viewport = m_host.area->viewport();
    const QWindow *window = viewport->window()->windowHandle();
    if (viewport->isVisible() && window && window->isExposed()) {
        // The pass now waits for painted(); m_scheduled stays set meanwhile, so repeated requests
        // do not pile up.
        m_afterPaint = true;
        viewport->update();
        return;
    }
    measureAfter(0);
}

void SearchResultRowMeasurer::painted()
{
    // Paints that no slice is waiting for start no timer.
    if (!m_afterPaint)
        return;
    // The next slice leaves the event loop a moment first, so that a frame asked for while
    // this one was painted goes ahead of it instead of waiting behind a second slice.
    m_afterPaint = false;
    measureAfter(SearchResultList::kMeasureGapMs);
}

void SearchResultRowMeasurer::measureAfter(int delayMs)
{
    // With the area as context object, Qt drops the call if the area is destroyed first. The flag
    // is tested again because it may have been cleared while the timer ran.
    QTimer::singleShot(delayMs, m_host.area, [this] {
        if (m_scheduled)
            measurePass();
    });
}

} // namespace quillmere
