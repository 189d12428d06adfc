#pragma once

#include "pdfviewer/pdf_text_search_service.h"
#include "theme/type_scale.h"
#include "views/material/highlighted_spans.h"

#include <QList>
#include <QLocale>
#include <QRect>

#include <functional>

class QAbstractScrollArea;

namespace quillmere {

// What row heights depend on; any change of it drops them (colours do not count).
struct SearchResultRowLayout
{
    qreal width = 0;
    TextStyle text;   // the default style; excerpts are set at 14 in it
    TextStyle header; // small title, bold
    QFont::Weight highlightWeight = QFont::Bold;
    QLocale locale;

    bool operator==(const SearchResultRowLayout &other) const;
};

// The text of the header row before a page's first match.
QString searchResultPageHeader(int pageNumber);

// The heights and tops of the search result rows, measured a few milliseconds at a time: the
// rows in view at once, the rest a slice per frame (a slice is asked for once the rows
// measured so far are painted, so that the slices never hold a frame back).
class SearchResultRowMeasurer
{
public:
    // What the measurer asks of the list it measures for.
    struct Host
    {
        // The list's scroll area: its viewport is painted and scheduled against.
        QAbstractScrollArea *area = nullptr;
        // Takes up the layout rows are measured at now; true when it changed (every height
        // was dropped).
        std::function<bool()> checkLayout;
        // The rows changed as a whole.
        std::function<void()> rowsChanged;
        // Rows were measured: the scroll range follows.
        std::function<void()> rowsAdded;
        // A measuring pass has ended.
        std::function<void()> passEnded;
    };

    // `items` and `matches` are the list's rows: a match (its index, >= 0) or a page header
    // (minus the page number), and the matches they show.
    SearchResultRowMeasurer(const QList<int> &items, const QList<PdfTextMatch> &matches, Host host);

    const SearchResultRowLayout &layout() const { return m_layout; }
    // Keeps `layout`; when it differs from the one kept, every height is dropped and true
    // returned.
    bool setLayout(SearchResultRowLayout layout);

    const QList<qreal> &heights() const { return m_heights; }
    const QList<qreal> &tops() const { return m_tops; }
    int measuredCount() const { return int(m_heights.size()); }
    qreal totalHeight() const;
    void clear();
    // A row's box (tile or header, without the gap below) in viewport coordinates.
    QRect rowRect(int row, int offset) const;
    // The measured row at a viewport point, or -1.
    int rowAt(const QPoint &point, int offset) const;

    bool isHeader(int row) const { return m_items.at(row) < 0; }
    QList<HighlightedSpan> spansOf(int row, const TextHighlightStyle &highlight) const;
    qreal measure(int row) const;
    void appendHeight(qreal height);
    // Every row up to `row` at once.
    void measureUpTo(int row);
    // The rows down to the bottom of the view, within one slice.
    void measureRowsInView();
    void measurePass();
    void scheduleMeasuring();
    bool isScheduled() const { return m_scheduled; }
    // The viewport was painted: the next slice follows, if one is waiting for the frame.
    void painted();

private:
    void measureAfter(int delayMs);
    void grew(qsizetype before);

    const QList<int> &m_items;
    const QList<PdfTextMatch> &m_matches;
    Host m_host;
    QList<qreal> m_heights;
    QList<qreal> m_tops;
    SearchResultRowLayout m_layout;
    bool m_scheduled = false;
    bool m_afterPaint = false;
};

} // namespace quillmere
