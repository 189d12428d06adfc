#include "views/reader/search_result_list.h"

#include "foundation/async.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/material_curves.h"
#include "views/reader/search_result_tile.h"
#include "views/reader/search_snippet.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quillmere {

namespace {

constexpr qreal kThumbWidth = 4;
constexpr qreal kThumbMinimumHeight = 24;
constexpr int kWheelStep = 48;

bool sameStyle(const TextStyle &a, const TextStyle &b)
{
    return a.font == b.font && a.lineHeight == b.lineHeight;
}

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

QString headerText(int pageNumber)
{
    return QStringLiteral("Page ") + QString::number(pageNumber);
}

} // namespace

bool SearchResultList::ItemLayout::operator==(const ItemLayout &other) const
{
    return width == other.width && sameStyle(text, other.text) && sameStyle(header, other.header) &&
           highlightWeight == other.highlightWeight && locale == other.locale;
}

// One row for assistive technologies: its text as name, the current match as selected.
class SearchResultRowAccessible : public QAccessibleInterface
{
public:
    SearchResultRowAccessible(SearchResultList *list, int row)
        : m_list(list)
        , m_row(row)
    {}

    bool isValid() const override { return m_list && m_row < m_list->measuredRowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const int item = m_list->m_items.at(m_row);
        if (t == QAccessible::Name)
            return m_list->rowText(m_row);
        if (t == QAccessible::Description && item >= 0)
            return headerText(m_list->m_shown.at(item).pageNumber);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = m_list->rowRect(m_row);
        return QRect(m_list->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() && m_list->m_items.at(m_row) < 0 ? QAccessible::Heading : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool match = m_list->m_items.at(m_row) >= 0;
        s.focusable = match;
        s.selectable = match;
        s.focused = match && m_list->hasFocus() && m_list->focusRow() == m_row;
        s.selected = match && m_list->currentRow() == m_row;
        s.offscreen = !m_list->viewport()->rect().intersects(m_list->rowRect(m_row));
        return s;
    }

private:
    QPointer<SearchResultList> m_list;
    int m_row;
};

// The list for assistive technologies: its rows as children, measured ones only (the rows
// not measured yet are not shown either).
class SearchResultListAccessible : public QAccessibleWidget
{
public:
    explicit SearchResultListAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::List, QStringLiteral("Search results"))
    {}

    SearchResultList *list() const { return static_cast<SearchResultList *>(widget()); }

    int childCount() const override { return list()->measuredRowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        SearchResultList *l = list();
        if (index < 0 || index >= l->measuredRowCount())
            return nullptr;
        auto known = l->m_accessibleRows.constFind(index);
        if (known != l->m_accessibleRows.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto *row = new SearchResultRowAccessible(l, index);
        l->m_accessibleRows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        for (auto it = list()->m_accessibleRows.constBegin(); it != list()->m_accessibleRows.constEnd();
             ++it) {
            if (*it == id)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int row = list()->rowAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row >= 0 ? child(row) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int row = list()->focusRow();
        return list()->hasFocus() && row >= 0 ? child(row) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Search results");
        return QAccessibleWidget::text(t);
    }
};

namespace {

QAccessibleInterface *searchResultListFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("quillmere::SearchResultList") && object && object->isWidgetType())
        return new SearchResultListAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

SearchResultList::SearchResultList(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(searchResultListFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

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
    m_scroll.setDuration(kScrollMs);
    m_scroll.setEasingCurve(easeOutCurve());
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(qRound(value.toReal())); });
}

SearchResultList::~SearchResultList()
{
    invalidateAccessibleRows();
}

SearchResultList::ItemLayout SearchResultList::currentItemLayout() const
{
    const AppTheme &theme = appTheme(this);
    ItemLayout layout;
    layout.width = std::max(0, viewport()->width() - 2 * kInset);
    layout.text = theme.text.bodyMedium;
    layout.header = theme.text.titleSmall.withWeight(QFont::Bold);
    layout.highlightWeight = ApplicationConstants::searchHighlightStyle(theme).weight;
    layout.locale = locale();
    return layout;
}

bool SearchResultList::checkItemLayout()
{
    ItemLayout layout = currentItemLayout();
    if (layout == m_layout)
        return false;
    m_layout = std::move(layout);
    m_heights.clear();
    m_tops.clear();
    invalidateAccessibleRows();
    return true;
}

void SearchResultList::clearRows()
{
    m_items.clear();
    m_positions.clear();
    m_heights.clear();
    m_tops.clear();
    m_shown.clear();
    invalidateAccessibleRows();
}

void SearchResultList::extend(const QList<PdfTextMatch> &matches)
{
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
    const auto it = std::lower_bound(m_shown.cbegin(), m_shown.cend(), pageNumber,
                                     [](const PdfTextMatch &m, int page) { return m.pageNumber < page; });
    return it != m_shown.cend() && it->pageNumber == pageNumber;
}

void SearchResultList::setMatches(const QList<PdfTextMatch> &matches)
{
    if (matches.isSharedWith(m_shown))
        return;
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
        if (newIndexOfShown.size() < m_shown.size())
            rebuild = true;
        if (rebuild) {
            clearRows();
            extend(matches);
        } else if (newIndexOfShown.last() == newIndexOfShown.size() - 1) {
            extend(matches);
            if (m_items.size() == rowsBefore)
                return;
        } else {
            insertKeepingView(matches, newIndexOfShown);
        }
    }
    rowsChanged();
    // The rows in view at once, the rest a slice per frame.
    measureRowsInView();
    scheduleMeasuring();
}

void SearchResultList::insertKeepingView(const QList<PdfTextMatch> &matches,
                                         const QList<int> &newIndexOfShown)
{
    const QList<int> oldItems = m_items;
    const QList<qreal> oldHeights = m_heights;
    const QList<qreal> oldTops = m_tops;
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
        appendHeight(carried.at(row) >= 0 ? carried.at(row) : measure(row));
    if (anchor < 0)
        return;
    const qreal shift = m_tops.at(newRowOf(anchor)) - oldTops.at(anchor);
    updateScrollRange();
    const int shiftPixels = qRound(shift);
    if (m_scroll.state() == QAbstractAnimation::Running) {
        m_scroll.setStartValue(m_scroll.startValue().toReal() + shiftPixels);
        m_scroll.setEndValue(m_scroll.endValue().toReal() + shiftPixels);
    }
    verticalScrollBar()->setValue(offset + shiftPixels);
}

void SearchResultList::setCurrentIndex(std::optional<int> index)
{
    std::optional<MatchKey> key;
    if (index && *index >= 0 && *index < m_shown.size())
        key = keyOf(m_shown.at(*index));
    if (key == m_current)
        return;
    m_previous = m_current;
    m_current = key;
    m_currentFill.stop();
    m_fill = 0;
    m_currentFill.start();
    viewport()->update();
}

std::optional<int> SearchResultList::indexOfKey(const MatchKey &key) const
{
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

QList<HighlightedSpan> SearchResultList::spansOf(int row, const TextHighlightStyle &highlight) const
{
    const int item = m_items.at(row);
    if (item < 0)
        return {HighlightedSpan{headerText(-item), {}, false, 0, 0}};
    return searchSnippetSpan(searchResultSnippet(m_shown.at(item)), TextHighlightStyle{}, highlight);
}

QString SearchResultList::rowText(int row) const
{
    const int item = m_items.at(row);
    return item < 0 ? headerText(-item) : searchResultSnippet(m_shown.at(item)).text();
}

qreal SearchResultList::measure(int row) const
{
    TextHighlightStyle highlight;
    highlight.weight = m_layout.highlightWeight;
    const QList<HighlightedSpan> spans = spansOf(row, highlight);
    if (m_items.at(row) < 0)
        return FixedLineText(spans, m_layout.header, m_layout.width).height() + kHeaderSpaceAbove +
               kHeaderSpaceBelow + kRowGap;
    return SearchResultTile(spans, m_layout.text, m_layout.width).height();
}

void SearchResultList::appendHeight(qreal height)
{
    m_tops.append(m_heights.isEmpty() ? 0 : m_tops.last() + m_heights.last());
    m_heights.append(height);
}

qreal SearchResultList::totalHeight() const
{
    return m_heights.isEmpty() ? 0 : m_tops.last() + m_heights.last();
}

void SearchResultList::measureUpTo(int row)
{
    checkItemLayout();
    if (m_layout.width <= 0)
        return;
    const qsizetype before = m_heights.size();
    while (m_heights.size() <= row && m_heights.size() < m_items.size())
        appendHeight(measure(int(m_heights.size())));
    if (m_heights.size() != before) {
        updateScrollRange();
        viewport()->update();
    }
}

void SearchResultList::measureRowsInView()
{
    if (m_layout.width <= 0)
        return;
    const qreal bottom = scrollOffset() + viewport()->height();
    const qsizetype before = m_heights.size();
    QElapsedTimer clock;
    clock.start();
    while (m_heights.size() < m_items.size() && totalHeight() < bottom &&
           clock.nsecsElapsed() < kMeasureSliceNs)
        appendHeight(measure(int(m_heights.size())));
    if (m_heights.size() != before) {
        updateScrollRange();
        viewport()->update();
    }
}

void SearchResultList::measurePass()
{
    m_measureScheduled = false;
    if (checkItemLayout())
        rowsChanged();
    // Nothing to lay out at before the list has a width; the resize that gives it one measures.
    if (m_layout.width <= 0)
        return;
    const qsizetype before = m_heights.size();
    QElapsedTimer clock;
    clock.start();
    while (m_heights.size() < m_items.size()) {
        appendHeight(measure(int(m_heights.size())));
        if (clock.nsecsElapsed() >= kMeasureSliceNs)
            break;
    }
    if (m_heights.size() < m_items.size())
        scheduleMeasuring();
    if (m_heights.size() != before) {
        updateScrollRange();
        viewport()->update();
    }
    Q_EMIT rowsMeasured();
}

void SearchResultList::scheduleMeasuring()
{
    if (m_measureScheduled)
        return;
    m_measureScheduled = true;
    // One slice per frame: the next is asked for once the rows measured so far are painted, so
    // that the slices never hold a frame back (nor the search feeding the list). A list not on
    // screen measures on between turns of the event loop.
    const QWindow *window = viewport()->window()->windowHandle();
    if (viewport()->isVisible() && window && window->isExposed()) {
        m_measureAfterPaint = true;
        viewport()->update();
        return;
    }
    measureAfter(0);
}

void SearchResultList::measureAfter(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this] {
        if (m_measureScheduled)
            measurePass();
    });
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
    bar->setRange(0, std::max(0, int(std::ceil(totalHeight())) - view));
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
    if (*row < m_heights.size()) {
        scrollRowIntoView(*row);
        return;
    }
    measureUpTo(*row);
    const MatchKey key = keyOf(m_shown.at(index));
    runAfterFrame(this, [this, key] {
        if (const std::optional<int> measured = rowOfKey(key); measured && *measured < m_heights.size())
            scrollRowIntoView(*measured);
    });
}

void SearchResultList::scrollRowIntoView(int row)
{
    const qreal top = m_tops.at(row);
    const qreal bottom = top + m_heights.at(row) - kRowGap;
    // Where the view is heading, so that steps in a row do not fight a running scroll.
    const qreal offset = m_scroll.state() == QAbstractAnimation::Running ? m_scroll.endValue().toReal()
                                                                         : qreal(scrollOffset());
    const qreal view = viewport()->height();
    if (bottom > offset + view)
        animateScrollTo(qCeil(bottom - view));
    else if (top < offset)
        animateScrollTo(qFloor(top));
}

void SearchResultList::animateScrollTo(int value)
{
    value = std::clamp(value, verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    m_scroll.stop();
    if (value == scrollOffset())
        return;
    m_scroll.setStartValue(qreal(scrollOffset()));
    m_scroll.setEndValue(qreal(value));
    m_scroll.start();
}

QRect SearchResultList::rowRect(int row) const
{
    const qreal top = m_tops.at(row) - scrollOffset();
    return QRectF(kInset, top, m_layout.width, m_heights.at(row) - kRowGap).toAlignedRect();
}

int SearchResultList::rowAt(const QPoint &point) const
{
    if (point.x() < kInset || point.x() >= kInset + m_layout.width)
        return -1;
    const qreal y = point.y() + scrollOffset();
    const int row = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), y) - m_tops.cbegin()) - 1;
    if (row < 0 || y >= m_tops.at(row) + m_heights.at(row) - kRowGap)
        return -1;
    return row;
}

void SearchResultList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const AppTheme &theme = appTheme(this);
    const TextHighlightStyle highlight = ApplicationConstants::searchHighlightStyle(theme);
    const QColor textColor = theme.color(&color::ColorScheme::onSurface);
    const QColor selection = theme.color(&color::ColorScheme::primary, 0.4);
    const auto fillOf = [&](qreal amount) {
        QColor fill = selection;
        fill.setAlphaF(float(selection.alphaF() * amount));
        return fill;
    };
    const std::optional<int> current = rowOfKey(m_current);
    const std::optional<int> previous = m_fill < 1 ? rowOfKey(m_previous) : std::nullopt;
    const int focused = hasFocus() ? focusRow() : -1;

    const int offset = scrollOffset();
    const int view = viewport()->height();
    int row = std::max(
        0, int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), qreal(offset)) - m_tops.cbegin()) - 1);
    for (; row < m_heights.size() && m_tops.at(row) < offset + view; ++row) {
        const QPointF topLeft(kInset, m_tops.at(row) - offset);
        const QList<HighlightedSpan> spans = spansOf(row, highlight);
        if (m_items.at(row) < 0) {
            FixedLineText(spans, m_layout.header, m_layout.width)
                .paint(painter, topLeft + QPointF(0, kHeaderSpaceAbove), textColor);
            continue;
        }
        const qreal amount = row == current ? m_fill : row == previous ? 1 - m_fill : 0;
        SearchResultTile(spans, m_layout.text, m_layout.width)
            .paint(painter, topLeft, fillOf(amount), textColor);
        if (row == focused) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rowRect(row)).adjusted(1, 1, -1, -1), SearchResultTile::kRadius,
                                    SearchResultTile::kRadius);
            painter.restore();
        }
    }

    if (m_measureAfterPaint) {
        // The next slice leaves the event loop a moment first, so that a frame asked for while
        // this one was painted goes ahead of it instead of waiting behind a second slice.
        m_measureAfterPaint = false;
        measureAfter(kMeasureGapMs);
    }

    if (const QRectF thumb = thumbRect(); !thumb.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(&color::ColorScheme::onSurface, m_thumbGrab ? 0.5 : 0.3));
        painter.drawRoundedRect(thumb, kThumbWidth / 2, kThumbWidth / 2);
    }
}

QRectF SearchResultList::thumbRect() const
{
    const QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() <= 0)
        return {};
    const qreal view = viewport()->height();
    const qreal content = bar->maximum() + view;
    const qreal height = std::max(kThumbMinimumHeight, view * view / content);
    const qreal top = (view - height) * bar->value() / bar->maximum();
    return QRectF(viewport()->width() - kInset / 2.0 - kThumbWidth / 2, top, kThumbWidth, height);
}

void SearchResultList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (checkItemLayout()) {
        rowsChanged();
        measurePass();
    } else {
        updateScrollRange();
    }
}

void SearchResultList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LocaleChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
        if (checkItemLayout()) {
            rowsChanged();
            scheduleMeasuring();
        }
        viewport()->update();
        break;
    default:
        break;
    }
}

int SearchResultList::nextMatchRow(int from, int step) const
{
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
    measureUpTo(row);
    if (row >= m_heights.size())
        return;
    m_focus = keyOf(m_shown.at(m_items.at(row)));
    scrollRowIntoView(row);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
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
        const qreal target = m_tops.at(focused) + (down ? view : -view);
        int row = focused;
        while (true) {
            const int next = nextMatchRow(row, down ? 1 : -1);
            if (next == row)
                break;
            measureUpTo(next);
            if (next >= m_heights.size())
                break;
            row = next;
            if (down ? m_tops.at(row) >= target : m_tops.at(row) <= target)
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
        moveFocusRow(current && *current < m_heights.size() ? *current : nextMatchRow(-1, 1));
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
    m_scroll.stop();
    m_pressedRow = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    const QRectF thumb = thumbRect();
    if (!thumb.isEmpty() && pos.x() >= viewport()->width() - kInset) {
        // A press beside the thumb moves it there first.
        if (pos.y() < thumb.top() || pos.y() > thumb.bottom()) {
            const qreal view = viewport()->height();
            const qreal travel = std::max<qreal>(1, view - thumb.height());
            verticalScrollBar()->setValue(
                qRound((pos.y() - thumb.height() / 2) / travel * verticalScrollBar()->maximum()));
        }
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
    const qreal travel = std::max<qreal>(1, view - thumbRect().height());
    verticalScrollBar()->setValue(
        qRound((event->position().y() - *m_thumbGrab) / travel * verticalScrollBar()->maximum()));
}

void SearchResultList::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_thumbGrab) {
        m_thumbGrab.reset();
        viewport()->update();
        return;
    }
    const int row = rowAt(event->position().toPoint());
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    if (event->button() != Qt::LeftButton || row < 0 || row != pressed)
        return;
    m_focus = keyOf(m_shown.at(m_items.at(row)));
    activateRow(row);
}

void SearchResultList::scrollContentsBy(int, int)
{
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
    m_accessibleRows.clear();
}

} // namespace quillmere
