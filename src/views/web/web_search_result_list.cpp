/*
 * Shows the matches of a page search as a column of tiles painted straight onto the viewport,
 * without a widget per row. setResults() and setCurrentIndex() bring in the state; painting, hit
 * testing and scrolling then work on two parallel lists, the tops and heights of the rows, which
 * measureUpTo() extends from the first row on. Before these are used, checkLayout() compares the
 * layout key and drops them if it changed. A left click goes out as rowActivated, and the owner
 * decides what becomes current.
 */
#include "views/web/web_search_result_list.h"

#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/material_curves.h"
#include "views/reader/search_result_tile.h"
#include "views/reader/search_snippet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quillmere {

namespace {

// Page text keeps the source's runs of spaces; a result shows them as one.
SearchSnippet tidy(SearchSnippet snippet)
{
    // Each part is tidied on its own, so the bounds of the match survive. Three spaces become one,
    // while a single tab or line break stays, as the pattern needs at least two characters.
    static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
    snippet.before.replace(runs, QStringLiteral(" "));
    snippet.match.replace(runs, QStringLiteral(" "));
    snippet.after.replace(runs, QStringLiteral(" "));
    return snippet;
}

} // namespace

WebSearchResultList::WebSearchResultList(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("web-search-results"));
    setAccessibleName(QStringLiteral("Search Results"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    m_scroll.setDuration(kScrollMs);
    m_scroll.setEasingCurve(easeOutCurve());
    connect(&m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(qRound(value.toReal())); });
}

void WebSearchResultList::setResults(const QString &text, const QList<WebTextRange> &matches)
{
    if (text == m_text && matches == m_matches)
        return;
    m_text = text;
    m_matches = matches;
    // The layout key knows nothing of the matches, so rows measured for the old ones have to be
    // dropped here.
    m_heights.clear();
    m_tops.clear();
    // A slide still running would write its next value over the 0 set below.
    m_scroll.stop();
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
}

void WebSearchResultList::setCurrentIndex(std::optional<int> index)
{
    if (index == m_current)
        return;
    m_current = index;
    viewport()->update();
}

// Uses the same snippet and tidying as the painted tile but measures nothing; a row out of range
// gives an empty string.
QString WebSearchResultList::rowText(int row) const
{
    if (row < 0 || row >= m_matches.size())
        return {};
    return tidy(searchSnippet(m_text, m_matches.at(row).start, m_matches.at(row).end)).text();
}

WebSearchResultList::LayoutKey WebSearchResultList::currentKey() const
{
    const AppTheme &theme = appTheme(this);
    const TextStyle style = SearchResultTile::excerptStyle(theme.text.bodyMedium);
    LayoutKey key;
    key.width = std::max(0, viewport()->width() - 2 * kInset);
    key.font = style.font.key();
    key.lineHeight = style.lineHeight;
    // pixelSize() is -1 for a font set in points, which would give a negative scale; 1 stands in
    // then.
    key.textScale =
        style.font.pixelSize() > 0 ? style.font.pixelSize() / SearchResultTile::kExcerptPixelSize : 1;
    key.direction = layoutDirection();
    return key;
}

void WebSearchResultList::checkLayout()
{
    const LayoutKey key = currentKey();
    if (key == m_key)
        return;
    m_key = key;
    m_heights.clear();
    m_tops.clear();
}

void WebSearchResultList::measureUpTo(int row)
{
    checkLayout();
    // An empty list turns the row into -1 or less, which is below the size 0 and ends here.
    row = std::min(row, int(m_matches.size()) - 1);
    if (row < m_heights.size())
        return;
    const AppTheme &theme = appTheme(this);
    const TextHighlightStyle highlight = ApplicationConstants::searchHighlightStyle(theme);
    const TextHighlightStyle base{theme.color(&color::ColorScheme::onSurface), QColor(), QFont::Normal};
    for (int i = int(m_heights.size()); i <= row; ++i) {
        const WebTextRange &match = m_matches.at(i);
        const SearchSnippet snippet = tidy(searchSnippet(m_text, match.start, match.end));
        const qreal height =
            SearchResultTile(searchSnippetSpan(snippet, base, highlight), theme.text.bodyMedium, m_key.width)
                .height();
        // The top is added first, while both last() calls still mean the row before: heights 50
        // and 70 give the next row the top 120.
        m_tops.append(m_heights.isEmpty() ? 0 : m_tops.last() + m_heights.last());
        m_heights.append(height);
    }
}

qreal WebSearchResultList::rowTop(int row)
{
    measureUpTo(row);
    return m_tops.value(row);
}

qreal WebSearchResultList::rowHeight(int row)
{
    measureUpTo(row);
    return m_heights.value(row);
}

int WebSearchResultList::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void WebSearchResultList::updateScrollRange()
{
    // The whole list is measured for its range; web pages have far fewer matches than books.
    measureUpTo(int(m_matches.size()) - 1);
    const qreal total = m_heights.isEmpty() ? 0 : m_tops.last() + m_heights.last();
    // Rounded up so that the last part of a pixel can be reached: a total of 500.2 in a view of
    // 300 gives 501 - 300 = 201. A list shorter than the view gives 0.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(total)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(24);
}

void WebSearchResultList::scrollToRow(int row)
{
    if (row < 0 || row >= m_matches.size())
        return;
    const qreal top = rowTop(row);
    const qreal bottom = top + rowHeight(row) - SearchResultTile::kGapBelow;
    const qreal offset = scrollOffset();
    const qreal view = viewport()->height();
    int target;
    // In a view of 300 at offset 0, a row ending at 340.5 needs the offset 41; at offset 200, a
    // row starting at 150.5 needs 150. Rounding goes outwards so that the edge of the row is not
    // cut.
    if (bottom > offset + view)
        target = int(std::ceil(bottom - view));
    else if (top < offset)
        target = int(std::floor(top));
    else
        return;
    target = std::clamp(target, verticalScrollBar()->minimum(), verticalScrollBar()->maximum());
    m_scroll.stop();
    if (target == scrollOffset())
        return;
    m_scroll.setStartValue(qreal(scrollOffset()));
    m_scroll.setEndValue(qreal(target));
    m_scroll.start();
}

int WebSearchResultList::rowAt(qreal y)
{
    measureUpTo(int(m_matches.size()) - 1);
    // The row before the first top beyond y is the one that starts at or above it: with tops 0, 50
    // and 120, y 50 gives row 1 and y -3 gives -1. The end check below turns a point under the
    // last row into -1.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    const int row = int(it - m_tops.cbegin()) - 1;
    return row >= 0 && row < m_heights.size() && y < m_tops.at(row) + m_heights.at(row) ? row : -1;
}

void WebSearchResultList::paintEvent(QPaintEvent *)
{
    checkLayout();
    QPainter painter(viewport());
    const AppTheme &theme = appTheme(this);
    const TextHighlightStyle highlight = ApplicationConstants::searchHighlightStyle(theme);
    const TextHighlightStyle base{theme.color(&color::ColorScheme::onSurface), QColor(), QFont::Normal};
    const QColor textColor = theme.color(&color::ColorScheme::onSurface);
    const QColor currentFill = theme.color(&color::ColorScheme::primary, 0.4);
    const int offset = scrollOffset();
    const int view = viewport()->height();
    for (int row = 0; row < m_matches.size(); ++row) {
        const qreal top = rowTop(row);
        if (top >= offset + view)
            break;
        if (top + rowHeight(row) < offset)
            continue;
        const WebTextRange &match = m_matches.at(row);
        const SearchSnippet snippet = tidy(searchSnippet(m_text, match.start, match.end));
        SearchResultTile(searchSnippetSpan(snippet, base, highlight), theme.text.bodyMedium, m_key.width)
            .paint(painter, QPointF(kInset, top - offset), row == m_current ? currentFill : Qt::transparent,
                   textColor);
    }
}

void WebSearchResultList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    checkLayout();
    // Runs also when only the height changed: the rows keep their heights then, but the range
    // depends on the view.
    updateScrollRange();
}

void WebSearchResultList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange ||
        event->type() == QEvent::StyleChange) {
        checkLayout();
        updateScrollRange();
        viewport()->update();
    }
}

void WebSearchResultList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    // The event's position counts from the top of the viewport, the rows from the top of the list.
    const int row = rowAt(event->position().y() + scrollOffset());
    if (row >= 0)
        Q_EMIT rowActivated(row);
}

} // namespace quillmere
