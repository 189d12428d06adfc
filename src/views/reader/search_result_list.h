#pragma once

#include "pdfviewer/pdf_text_search_service.h"
#include "views/reader/search_result_row_measurer.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QVariantAnimation>

#include <optional>

namespace quillmere {

// The search results as one painted list: a "Page N" header before the first match of each
// page, then a tile per match. Long lists stay smooth because only the rows on screen are
// painted and rows are measured a few milliseconds per frame (the list shows the rows measured
// so far and grows as more are). New results are merged in place: added at the end they
// extend the rows; added above the shown ones (a search that wrapped around) they are
// inserted without moving the rows in view; anything else rebuilds the rows.
class SearchResultList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kInset = 8;
    static constexpr qint64 kMeasureSliceNs = 4'000'000;
    static constexpr int kMeasureGapMs = 1;
    static constexpr int kScrollMs = 300;
    static constexpr int kCurrentFillMs = 200;
    static constexpr qreal kHeaderSpaceAbove = 8;
    static constexpr qreal kHeaderSpaceBelow = 4;
    static constexpr qreal kRowGap = 2;

    // What row heights depend on; any change of it drops them (colours do not count).
    using ItemLayout = SearchResultRowLayout;

    explicit SearchResultList(QWidget *parent = nullptr);
    ~SearchResultList() override;

    // Merges a new match list (document order) into the rows.
    void setMatches(const QList<PdfTextMatch> &matches);
    const QList<PdfTextMatch> &shownMatches() const { return m_shown; }
    // The current match by its index in the list last given; its tile is filled.
    void setCurrentIndex(std::optional<int> index);
    std::optional<int> currentRow() const;

    // Scrolls the match's row into view (300 ms); a row not yet measured is measured at once
    // with every row above it and scrolled to after the frame.
    void bringMatchIntoView(int index);

    // Rows: a match (its index, >= 0) or a page header (minus the page number).
    const QList<int> &items() const { return m_items; }
    std::optional<int> rowOfMatch(int index) const;
    int measuredRowCount() const { return m_measurer.measuredCount(); }
    qreal rowTop(int row) const { return m_measurer.tops().at(row); }
    qreal rowHeight(int row) const { return m_measurer.heights().at(row); }
    bool isMeasuringScheduled() const { return m_measurer.isScheduled(); }
    int scrollOffset() const;
    // A row's box (tile or header, without the gap below) in viewport coordinates.
    QRect rowRect(int row) const;
    // The measured row at a viewport point, or -1.
    int rowAt(const QPoint &point) const;
    QString rowText(int row) const;
    // The row the keyboard is on, -1 when none.
    int focusRow() const { return rowOfKey(m_focus).value_or(-1); }
    bool isScrollAnimating() const { return m_scroll.state() == QAbstractAnimation::Running; }

Q_SIGNALS:
    // A tile was tapped or chosen with Enter; the index is in the list last given.
    void matchActivated(int index);
    // A measuring pass has ended (rows may have been added to what is shown).
    void rowsMeasured();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class SearchResultListAccessible;
    friend class SearchResultRowAccessible;
    struct MatchKey
    {
        int pageNumber = 0;
        int start = 0;
        int end = 0;
        bool operator==(const MatchKey &) const = default;
    };

    static MatchKey keyOf(const PdfTextMatch &match) { return {match.pageNumber, match.start, match.end}; }
    ItemLayout currentItemLayout() const;
    // Drops every height when what they depend on changed; true when it did.
    bool checkItemLayout();
    void clearRows();
    void extend(const QList<PdfTextMatch> &matches);
    void insertKeepingView(const QList<PdfTextMatch> &matches, const QList<int> &newIndexOfShown);
    void rowsChanged();
    void updateScrollRange();
    void scrollRowIntoView(int row);
    void animateScrollTo(int value);
    std::optional<int> rowOfKey(const std::optional<MatchKey> &key) const;
    std::optional<int> indexOfKey(const MatchKey &key) const;
    bool hasShownPage(int pageNumber) const;
    void moveFocusRow(int row);
    int nextMatchRow(int from, int step) const;
    void activateRow(int row);
    QRectF thumbRect() const;
    void invalidateAccessibleRows();

    QList<PdfTextMatch> m_shown;
    QList<int> m_items;
    QList<int> m_positions;
    SearchResultRowMeasurer m_measurer;

    std::optional<MatchKey> m_current;
    std::optional<MatchKey> m_previous;
    QVariantAnimation m_currentFill;
    qreal m_fill = 1;

    QVariantAnimation m_scroll;
    int m_pressedRow = -1;
    std::optional<qreal> m_thumbGrab;
    std::optional<MatchKey> m_focus;
    QHash<int, unsigned> m_accessibleRows; // row -> accessible interface id
};

} // namespace quillmere
