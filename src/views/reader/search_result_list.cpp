/*
 * Shows search matches as one scrolling column of page headers and result rows, painted directly
 * without a widget per row. New matches are turned into rows by appending, by merging or by a full
 * rebuild, and the measurer then finds the row heights from the top down, partly in later frames.
 * A row's position can therefore be used only once the measurer has reached it, which is why
 * scrolling and focus moves measure first. The current and the focused match are remembered by key
 * instead of index, so they survive rows being inserted before them. The scroll bar's value is the
 * one scroll position that painting, hit testing and the scroll animation share.
 */
#include "views/reader/search_result_list.h"

#include "foundation/async.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/material_curves.h"
#include "views/reader/search_result_list_accessible.h"
#include "views/reader/search_result_list_painter.h"
#include "views/reader/search_snippet.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quillmere {

namespace {

constexpr qreal kThumbMinimumHeight = 24;
constexpr int kWheelStep = 48;

QStringView matchedText(const PdfTextMatch &match)
{
    return QStringView(match.excerpt).mid(match.start - match.excerptStart, match.end - match.start);
}

// Same place and same text: the rectangles, which arrive later, do not count.
bool sameMatch(const PdfTextMatch &a, const PdfTextMatch &b)
{
    return a.pageNumber == b.pageNumber && a.start == b.start && a.end == b.end &&
           matchedText(a) == matchedText(b);
}

} // namespace

SearchResultList::SearchResultList(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_measurer(m_items, m_shown,
                 {
                     .area = this,
                     .checkLayout = [this] { return checkItemLayout(); },
                     .rowsChanged = [this] { rowsChanged(); },
                     .rowsAdded = [this] { updateScrollRange(); },
                     .passEnded = [this] { Q_EMIT rowsMeasured(); },
                 })
{
    installSearchResultListAccessibleFactory();

    setObjectName(QStringLiteral("search-result-list"));
    setFrameShape(QFrame::NoFrame);
    // The scroll bar stays a model: its thumb is painted in the right inset, so that the
    // width rows are laid out at never depends on whether it shows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(kWheelStep);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The keyboard reaches the list with Tab; a click on a result leaves the focus in the field.
    setFocusPolicy(Qt::TabFocus);
    viewport()->setFocusProxy(this);

    m_currentFill.setDuration(kCurrentFillMs);
    m_currentFill.setStartValue(0.0);
    m_currentFill.setEndValue(1.0);
    connect(&m_currentFill, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.toReal();
        viewport()->update();
    });
    // The animation writes its steps to the scroll bar, so scrollOffset() gives the position on
    // the way and the animation's end value gives the target.
    m_scroll.setDuration(kScrollMs);
    m_scroll.setEasingCurve(easeOutCurve());
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(qRound(value.toReal())); });
}

SearchResultList::~SearchResultList()
{
    // The accessible interfaces are registered with QAccessible by id and would otherwise stay
    // there after the list is gone.
    invalidateAccessibleRows();
}

SearchResultList::ItemLayout SearchResultList::currentItemLayout() const
{
    const AppTheme &theme = appTheme(this);
    ItemLayout layout;
    // The inset is kept free on both sides; a viewport narrower than both gives 0 instead of a
    // negative width.
    layout.width = std::max(0, viewport()->width() - 2 * kInset);
    layout.text = theme.text.bodyMedium;
    layout.header = theme.text.titleSmall.withWeight(QFont::Bold);
    layout.highlightWeight = ApplicationConstants::searchHighlightStyle(theme).weight;
    layout.locale = locale();
    return layout;
}

bool SearchResultList::checkItemLayout()
{
    // True means that the measurer took a new layout. The resize and change handlers then refresh
    // the rows and start measuring again.
    if (!m_measurer.setLayout(currentItemLayout()))
        return false;
    invalidateAccessibleRows();
    return true;
}

void SearchResultList::clearRows()
{
    // These go together: m_positions holds rows of m_items, whose entries are in turn indexes into
    // m_shown.
    m_items.clear();
    m_positions.clear();
    m_measurer.clear();
    m_shown.clear();
    invalidateAccessibleRows();
}

void SearchResultList::extend(const QList<PdfTextMatch> &matches)
{
    // A header is stored as its negated page number and a match as its index, so matches on pages
    // 3, 3, 5 give the items -3, 0, 1, -5, 2 and the positions 1, 2, 4. Page numbers must start at
    // 1, since a negated 0 would read as match 0. Starting at m_positions.size() serves both an
    // empty list and an append, provided the matches already shown are an unchanged beginning of
    // the new list.
    for (qsizetype i = m_positions.size(); i < matches.size(); ++i) {
        if (i == 0 || matches.at(i).pageNumber != matches.at(i - 1).pageNumber)
            m_items.append(-matches.at(i).pageNumber);
        m_positions.append(int(m_items.size()));
        m_items.append(int(i));
    }
    m_shown = matches;
}

bool SearchResultList::hasShownPage(int pageNumber) const
{
    // The binary search relies on m_shown being in page order.
    const auto it = std::lower_bound(m_shown.cbegin(), m_shown.cend(), pageNumber,
                                     [](const PdfTextMatch &m, int page) { return m.pageNumber < page; });
    return it != m_shown.cend() && it->pageNumber == pageNumber;
}

void SearchResultList::setMatches(const QList<PdfTextMatch> &matches)
{
    // Lists that share their data are equal, so this common case ends without comparing a match.
    if (matches.isSharedWith(m_shown))
        return;
    // Comes before the rows change, so that rows measured while merging use the layout now in
    // force.
    checkItemLayout();
    const qsizetype rowsBefore = m_items.size();
    const qsizetype shownCount = m_shown.size();
    if (m_shown.isEmpty()) {
        clearRows();
        extend(matches);
    } else if (matches.size() > shownCount && sameMatch(matches.first(), m_shown.first()) &&
               sameMatch(matches.at(shownCount / 2), m_shown.at(shownCount / 2)) &&
               sameMatch(matches.at(shownCount - 1), m_shown.last()) &&
               matches.at(shownCount).pageNumber > m_shown.last().pageNumber) {
        // The usual change while a search runs: pages after the shown ones. Matches come a
        // page at a time in page order, so a page put in between would have moved the last
        // shown one; the rows are extended without walking the whole list again.
        extend(matches);
    } else {
        // Where each shown match went; a match new on a page already shown means the rows
        // cannot be merged (as does a shown match that is gone).
        QList<int> newIndexOfShown;
        // Shown matches on pages 2 and 5, with a new one on page 3 between them, give the indexes
        // 0 and 2. The last index, 2, differs from its place, 1, so rows have to be inserted.
        // Indexes 0 and 1 would mean that the shown matches still lead the list and that the rest
        // can be appended.
        newIndexOfShown.reserve(m_shown.size());
        bool rebuild = false;
        for (qsizetype i = 0; i < matches.size(); ++i) {
            const PdfTextMatch &match = matches.at(i);
            if (newIndexOfShown.size() < m_shown.size() &&
                sameMatch(match, m_shown.at(newIndexOfShown.size()))) {
                newIndexOfShown.append(int(i));
                continue;
            }
            if (hasShownPage(match.pageNumber)) {
                rebuild = true;
                break;
            }
        }
        // A shown match that was not met in order has gone or changed, so its row cannot be kept.
        if (newIndexOfShown.size() < m_shown.size())
            rebuild = true;
        if (rebuild) {
            clearRows();
            extend(matches);
        } else if (newIndexOfShown.last() == newIndexOfShown.size() - 1) {
            // Even when this adds no row it replaces m_shown, which is how rectangles that arrive
            // later get into the list.
            extend(matches);
            if (m_items.size() == rowsBefore)
                return;
        } else {
            insertKeepingView(matches, newIndexOfShown);
        }
    }
    rowsChanged();
    // The rows in view at once, the rest a slice per frame.
    m_measurer.measureRowsInView();
    m_measurer.scheduleMeasuring();
}

void SearchResultList::insertKeepingView(const QList<PdfTextMatch> &matches,
                                         const QList<int> &newIndexOfShown)
{
    // Copied before clearRows() empties the originals; the old rows are needed to find out where
    // each one went.
    const QList<int> oldItems = m_items;
    const QList<qreal> oldHeights = m_measurer.heights();
    const QList<qreal> oldTops = m_measurer.tops();
    const int offset = scrollOffset();
    // The row at the top of the view: the last whose top is at or above the offset.
    const int anchor =
        int(std::upper_bound(oldTops.cbegin(), oldTops.cend(), qreal(offset)) - oldTops.cbegin()) - 1;

    clearRows();
    extend(matches);
    // A header is always followed by the first match of its page, which keeps its header.
    const auto newRowOf = [&](int oldRow) {
        const int item = oldItems.at(oldRow);
        if (item >= 0)
            return m_positions.at(newIndexOfShown.at(item));
        return m_positions.at(newIndexOfShown.at(oldItems.at(oldRow + 1))) - 1;
    };
    // Heights are appended from row 0 without gaps, so the known ones are first put at their new
    // rows. A -1 marks an inserted row that has no height yet.
    QList<qreal> carried(m_items.size(), -1);
    int lastCarried = -1;
    for (int row = 0; row < oldHeights.size(); ++row) {
        const int newRow = newRowOf(row);
        carried[newRow] = oldHeights.at(row);
        lastCarried = std::max(lastCarried, newRow);
    }
    // The inserted rows among the measured ones are measured now, so the rows in view keep
    // their place on screen.
    for (int row = 0; row <= lastCarried; ++row)
        m_measurer.appendHeight(carried.at(row) >= 0 ? carried.at(row) : m_measurer.measure(row));
    // With no measured row at or above the offset there is nothing to hold in place.
    if (anchor < 0)
        return;
    // If 100 pixels of rows were inserted above an anchor at 400, its new top is 500 and the shift
    // 100. An offset of 410 becomes 510, and the anchor still starts 10 pixels above the view.
    const qreal shift = m_measurer.tops().at(newRowOf(anchor)) - oldTops.at(anchor);
    // The range has to grow first, because the scroll bar clamps a value to its range.
    updateScrollRange();
    const int shiftPixels = qRound(shift);
    if (m_scroll.state() == QAbstractAnimation::Running) {
        // A running scroll would otherwise pull the view back to the old coordinates. Moving both
        // ends by the same amount keeps it heading for the same row.
        m_scroll.setStartValue(m_scroll.startValue().toReal() + shiftPixels);
        m_scroll.setEndValue(m_scroll.endValue().toReal() + shiftPixels);
    }
    verticalScrollBar()->setValue(offset + shiftPixels);
}

void SearchResultList::setCurrentIndex(std::optional<int> index)
{
    std::optional<MatchKey> key;
    // An index out of range is treated like no index: the key stays empty and the list has no
    // current match.
    if (index && *index >= 0 && *index < m_shown.size())
        key = keyOf(m_shown.at(*index));
    // Setting the same match again does not restart the fade.
    if (key == m_current)
        return;
    // The old match is kept so that painting can show both while m_fill runs from 0 to 1.
    m_previous = m_current;
    m_current = key;
    m_currentFill.stop();
    m_fill = 0;
    m_currentFill.start();
    viewport()->update();
}

std::optional<int> SearchResultList::indexOfKey(const MatchKey &key) const
{
    // Needs m_shown ordered by page and then by start. The search gives the first match not before
    // the key, which may be a different one, hence the comparison after it.
    const auto it =
        std::lower_bound(m_shown.cbegin(), m_shown.cend(), key, [](const PdfTextMatch &m, const MatchKey &k) {
            return std::pair(m.pageNumber, m.start) < std::pair(k.pageNumber, k.start);
        });
    if (it == m_shown.cend() || keyOf(*it) != key)
        return std::nullopt;
    return int(it - m_shown.cbegin());
}

std::optional<int> SearchResultList::rowOfKey(const std::optional<MatchKey> &key) const
{
    if (!key)
        return std::nullopt;
    const std::optional<int> index = indexOfKey(*key);
    return index ? rowOfMatch(*index) : std::nullopt;
}

std::optional<int> SearchResultList::rowOfMatch(int index) const
{
    if (index < 0 || index >= m_positions.size())
        return std::nullopt;
    return m_positions.at(index);
}

std::optional<int> SearchResultList::currentRow() const
{
    return rowOfKey(m_current);
}

QString SearchResultList::rowText(int row) const
{
    const int item = m_items.at(row);
    return item < 0 ? searchResultPageHeader(-item) : searchResultSnippet(m_shown.at(item)).text();
}

void SearchResultList::rowsChanged()
{
    invalidateAccessibleRows();
    updateScrollRange();
    viewport()->update();
}

void SearchResultList::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const int view = viewport()->height();
    bar->setPageStep(std::max(1, view));
    // Rounded up so that a last fraction of a pixel can be reached: a height of 1000.4 in a view
    // of 400 gives a maximum of 601. Rows that fit the view give 0.
    bar->setRange(0, std::max(0, int(std::ceil(m_measurer.totalHeight())) - view));
}

int SearchResultList::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void SearchResultList::bringMatchIntoView(int index)
{
    const std::optional<int> row = rowOfMatch(index);
    if (!row)
        return;
    if (*row < m_measurer.measuredCount()) {
        scrollRowIntoView(*row);
        return;
    }
    // A row not measured yet has no usable position, so the scroll waits for the frame to pass.
    // The key is captured because the index may belong to another match by then, and the row is
    // checked again in case it is gone or still not measured.
    m_measurer.measureUpTo(*row);
    const MatchKey key = keyOf(m_shown.at(index));
    runAfterFrame(this, [this, key] {
        if (const std::optional<int> measured = rowOfKey(key);
            measured && *measured < m_measurer.measuredCount())
            scrollRowIntoView(*measured);
    });
}

void SearchResultList::scrollRowIntoView(int row)
{
    const qreal top = rowTop(row);
    // The row's height includes the gap below it, which need not be in view.
    const qreal bottom = top + rowHeight(row) - kRowGap;
    // Where the view is heading, so that steps in a row do not fight a running scroll.
    const qreal offset = m_scroll.state() == QAbstractAnimation::Running ? m_scroll.endValue().toReal()
                                                                         : qreal(scrollOffset());
    // The view moves only as far as needed. With a view of 400 at offset 100, a row from 480 to
    // 540 ends below 500, so the target is 140. A row already fully inside starts no scroll.
    const qreal view = viewport()->height();
    if (bottom > offset + view)
        animateScrollTo(qCeil(bottom - view));
    else if (top < offset)
        animateScrollTo(qFloor(top));
}

void SearchResultList::animateScrollTo(int value)
{
    value = std::clamp(value, verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    // A new scroll starts from the position reached so far, not from where the stopped one was
    // heading.
    m_scroll.stop();
    if (value == scrollOffset())
        return;
    m_scroll.setStartValue(qreal(scrollOffset()));
    m_scroll.setEndValue(qreal(value));
    m_scroll.start();
}

QRect SearchResultList::rowRect(int row) const
{
    return m_measurer.rowRect(row, scrollOffset());
}

int SearchResultList::rowAt(const QPoint &point) const
{
    return m_measurer.rowAt(point, scrollOffset());
}

void SearchResultList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    SearchResultListPainter rows(painter, appTheme(this));
    SearchResultListPainter::View view;
    view.offset = scrollOffset();
    view.height = viewport()->height();
    view.currentRow = rowOfKey(m_current);
    // Once the fade is complete the previous match is painted like any other row.
    view.previousRow = m_fill < 1 ? rowOfKey(m_previous) : std::nullopt;
    view.fill = m_fill;
    view.focusedRow = hasFocus() ? focusRow() : -1;
    rows.paintRows(m_measurer, view);
    m_measurer.painted();
    rows.paintThumb(thumbRect(), m_thumbGrab.has_value());
}

QRectF SearchResultList::thumbRect() const
{
    const QScrollBar *bar = verticalScrollBar();
    // Nothing to scroll gives an empty rectangle, which the mouse handler takes as no thumb.
    if (bar->maximum() <= 0)
        return {};
    const qreal view = viewport()->height();
    const qreal content = bar->maximum() + view;
    // A view of 400 over 2000 pixels of content gives a thumb of 80. At the value 800 of 1600 its
    // top is halfway along the remaining 320, at 160. Content of 20000 would give 8, so the
    // minimum of 24 applies.
    const qreal height = std::max(kThumbMinimumHeight, view * view / content);
    const qreal top = (view - height) * bar->value() / bar->maximum();
    constexpr qreal kThumbWidth = SearchResultListPainter::kThumbWidth;
    return QRectF(viewport()->width() - kInset / 2.0 - kThumbWidth / 2, top, kThumbWidth, height);
}

void SearchResultList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width changes how rows wrap and needs new heights; a new height alone changes just the
    // scroll range.
    if (checkItemLayout()) {
        rowsChanged();
        m_measurer.measurePass();
    } else {
        updateScrollRange();
    }
}

void SearchResultList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // These events can change the font, locale or theme that the item layout is made from. The
    // repaint comes even when the layout is the same, since colours may differ.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
        if (checkItemLayout()) {
            rowsChanged();
            m_measurer.scheduleMeasuring();
        }
        viewport()->update();
        break;
    default:
        break;
    }
}

int SearchResultList::nextMatchRow(int from, int step) const
{
    // Headers are skipped: in the items -3, 0, 1, -5, 2 the step down from row 2 lands on row 4.
    // Starting from -1 or from the row count finds the first or the last match. When there is
    // none, the start comes back, and moveFocusRow() ignores those two values.
    for (int row = from + step; row >= 0 && row < m_items.size(); row += step) {
        if (m_items.at(row) >= 0)
            return row;
    }
    return from;
}

void SearchResultList::moveFocusRow(int row)
{
    if (row < 0 || row >= m_items.size() || m_items.at(row) < 0)
        return;
    // Scrolling needs the row's top. If measuring does not get that far, the focus stays where it
    // was.
    m_measurer.measureUpTo(row);
    if (row >= m_measurer.measuredCount())
        return;
    m_focus = keyOf(m_shown.at(m_items.at(row)));
    scrollRowIntoView(row);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        // The row number serves as the child index, headers included.
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
}

void SearchResultList::activateRow(int row)
{
    if (row < 0 || row >= m_items.size() || m_items.at(row) < 0)
        return;
    Q_EMIT matchActivated(m_items.at(row));
}

void SearchResultList::keyPressEvent(QKeyEvent *event)
{
    const int focused = focusRow();
    const int view = viewport()->height();
    switch (event->key()) {
    case Qt::Key_Down:
        moveFocusRow(nextMatchRow(focused, 1));
        break;
    case Qt::Key_Up:
        // With no focused row, Up goes to the first match, just as Down does.
        moveFocusRow(focused < 0 ? nextMatchRow(-1, 1) : nextMatchRow(focused, -1));
        break;
    case Qt::Key_Home:
        moveFocusRow(nextMatchRow(-1, 1));
        break;
    case Qt::Key_End:
        moveFocusRow(nextMatchRow(int(m_items.size()), -1));
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        if (focused < 0) {
            moveFocusRow(nextMatchRow(-1, 1));
            break;
        }
        const bool down = event->key() == Qt::Key_PageDown;
        // With a view of 400 and the focused row at 300, Page Down stops at the first match whose
        // top is at 700 or below. Near an end it settles on the last match it can reach. Rows are
        // measured one by one, so no more of the list is measured than the jump needs.
        const qreal target = rowTop(focused) + (down ? view : -view);
        int row = focused;
        while (true) {
            const int next = nextMatchRow(row, down ? 1 : -1);
            if (next == row)
                break;
            m_measurer.measureUpTo(next);
            if (next >= m_measurer.measuredCount())
                break;
            row = next;
            if (down ? rowTop(row) >= target : rowTop(row) <= target)
                break;
        }
        moveFocusRow(row);
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activateRow(focused);
        break;
    default:
        // Keys not handled here go to the base class and must not be accepted below.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SearchResultList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (focusRow() < 0) {
        const std::optional<int> current = currentRow();
        // The first focus starts at the current match if its position is known, otherwise at the
        // first match.
        moveFocusRow(current && *current < m_measurer.measuredCount() ? *current : nextMatchRow(-1, 1));
    } else {
        scrollRowIntoView(focusRow());
    }
    viewport()->update();
}

void SearchResultList::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void SearchResultList::mousePressEvent(QMouseEvent *event)
{
    // A press takes over from a running scroll. Forgetting the earlier row first means that a
    // press of another button cannot complete a click.
    m_scroll.stop();
    m_pressedRow = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    const QRectF thumb = thumbRect();
    // The whole right inset takes the press, not just the narrow thumb.
    if (!thumb.isEmpty() && pos.x() >= viewport()->width() - kInset) {
        // A press beside the thumb moves it there first.
        if (pos.y() < thumb.top() || pos.y() > thumb.bottom()) {
            const qreal view = viewport()->height();
            const qreal travel = std::max<qreal>(1, view - thumb.height());
            // The thumb's centre goes to the pointer: a press at 200 with a view of 400 and a
            // thumb of 80 gives (200 - 40) / 320, half of the range.
            verticalScrollBar()->setValue(
                qRound((pos.y() - thumb.height() / 2) / travel * verticalScrollBar()->maximum()));
        }
        // The rectangle is read again because the thumb may just have moved. Keeping the distance
        // from its top stops it from jumping when the drag begins.
        m_thumbGrab = pos.y() - thumbRect().top();
        viewport()->update();
        return;
    }
    const int row = rowAt(pos.toPoint());
    if (row >= 0 && m_items.at(row) >= 0)
        m_pressedRow = row;
}

void SearchResultList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_thumbGrab)
        return;
    const qreal view = viewport()->height();
    // A thumb as tall as the view leaves no travel; the minimum of 1 avoids a division by zero.
    const qreal travel = std::max<qreal>(1, view - thumbRect().height());
    verticalScrollBar()->setValue(
        qRound((event->position().y() - *m_thumbGrab) / travel * verticalScrollBar()->maximum()));
}

void SearchResultList::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_thumbGrab) {
        // The release that ends a drag must not count as a click on the row under the pointer.
        m_thumbGrab.reset();
        viewport()->update();
        return;
    }
    const int row = rowAt(event->position().toPoint());
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    // A click needs press and release on the same row, so moving off the row before letting go
    // cancels it.
    if (event->button() != Qt::LeftButton || row < 0 || row != pressed)
        return;
    // The keyboard continues from the clicked row when the list next gets the focus.
    m_focus = keyOf(m_shown.at(m_items.at(row)));
    activateRow(row);
}

void SearchResultList::scrollContentsBy(int, int)
{
    // There are no child widgets to move; rows are painted from the scroll offset, so a repaint is
    // enough.
    viewport()->update();
}

bool SearchResultList::viewportEvent(QEvent *event)
{
    // The user's own scrolling takes over from a running one.
    if (event->type() == QEvent::Wheel)
        m_scroll.stop();
    return QAbstractScrollArea::viewportEvent(event);
}

void SearchResultList::invalidateAccessibleRows()
{
    for (const unsigned id : std::as_const(m_accessibleRows))
        QAccessible::deleteAccessibleInterface(id);
    // The deleted ids are dropped, so that a later call does not delete them again.
    m_accessibleRows.clear();
}

} // namespace quillmere
