/*
 * Draws a scrollable strip of page thumbnails, grouped into cards of one or more pages, and
 * reports the page a user picks. Nothing is a child widget: positions are computed from the group
 * index and the scroll value, and painting, hit testing and scrolling share that arithmetic.
 * Painting also drives rendering. Each paint looks up the pictures for the visible pages, asks the
 * document for missing ones, and at its end drops requests for pages that have left the view. An
 * arriving picture triggers another paint, which finds it in the cache or among the pictures the
 * cache did not take.
 */
#include "views/reader/pdf_thumbnail_list.h"

#include "pdf/pdf_page_look.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_future_result.h"
#include "theme/theme_notifier.h"
#include "views/material/shadow.h"
#include "views/reader/pdf_thumbnails_tab.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillmere {

namespace {

// The margin below is worked out from this blur: 4 * 0.577 + 0.5 is 2.808, three times that is
// 8.42, rounded up to 9. A larger blur needs a larger margin, or the shadow is cut off at the edge
// of its picture.
constexpr qreal kShadowBlur = 4;
constexpr QPointF kShadowOffset{0, 1};
constexpr int kShadowAlpha = 20;
// Room around a shadow picture for its blur (sigma 4 * 0.577 + 0.5, three sigmas).
constexpr int kShadowMargin = 9;

// Only left and right are honoured; vertically the result is centred. QRect::right() is the last
// column inside, hence the + 1: in a slot from 10 with width 100, a 60 wide picture aligned right
// starts at 109 + 1 - 60 = 50, and centred at 30.
QRect alignedIn(const QRect &slot, QSize size, Qt::Alignment alignment)
{
    int x = slot.left() + (slot.width() - size.width()) / 2;
    if (alignment & Qt::AlignLeft)
        x = slot.left();
    else if (alignment & Qt::AlignRight)
        x = slot.right() + 1 - size.width();
    const int y = slot.top() + (slot.height() - size.height()) / 2;
    return QRect(QPoint(x, y), size);
}

} // namespace

PdfThumbnailList::PdfThumbnailList(std::shared_ptr<PdfDocument> document,
                                   std::shared_ptr<PdfImageCacheBudget> budget, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(std::move(document))
    , m_cache(kImageCacheBytes, std::move(budget))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Thumbnails"));
    // Without tracking, move events come only while a button is down, and the hover tint would not
    // follow the mouse.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // A repaint is enough: page sizes change the pictures inside their slots, while the cards and
    // so the scroll range have a fixed extent.
    if (m_document)
        connect(m_document.get(), &PdfDocument::pageSizesChanged, viewport(), qOverload<>(&QWidget::update));
    // The new colours are not taken from the callback; the paint it causes reads them again.
    followPdfPageColors(this, [this](const PdfPageColors &) { viewport()->update(); });
}

PdfThumbnailList::~PdfThumbnailList()
{
    cancelAll();
}

void PdfThumbnailList::setGrouping(QList<QList<int>> groups, PdfPageDistribution distribution)
{
    // Keep the page at the start of the view in view across the change.
    const auto [first, last] = visibleGroups();
    const int leadingPage = first >= 0 ? m_groups.at(first).value(0) : 0;
    // Both pages are read while m_groups still holds the old grouping. 0 stands for no page, which
    // is also what an empty group gives.
    const int currentPage =
        m_current >= 0 && m_current < m_groups.size() ? m_groups.at(m_current).value(0) : 0;

    m_groups = std::move(groups);
    m_distribution = distribution;
    // Builds the reverse table, indexed by page number minus one: groups {1} and {2, 3} give 0, 1,
    // 1. Pages in no group keep -1, numbers below 1 are skipped, and a page listed twice belongs
    // to the later group.
    m_groupOfPage.clear();
    for (int g = 0; g < m_groups.size(); ++g) {
        for (const int page : std::as_const(m_groups.at(g))) {
            if (page >= 1) {
                if (m_groupOfPage.size() < page)
                    m_groupOfPage.resize(page, -1);
                m_groupOfPage[page - 1] = g;
            }
        }
    }
    setHorizontalScrollBarPolicy(isHorizontal() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(isHorizontal() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // The current group follows its first page: going from single pages to {1}, {2, 3}, {4, 5},
    // page 4 moves from group 3 to group 2. If the old group gave no page, the first group becomes
    // current, but a list without a current group stays without one.
    m_current = currentPage > 0 ? groupOfPage(currentPage) : (m_current >= 0 ? 0 : -1);
    m_hoverPage = 0;
    m_pressedPage = 0;
    // The ranges must be set before the values, because a scroll bar clamps a value to its present
    // range.
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    if (leadingPage > 0) {
        // A page missing from the new groups gives a null rectangle, and the bar then stays at its
        // start.
        const QRect rect = contentGroupRect(groupOfPage(leadingPage));
        if (isHorizontal())
            horizontalScrollBar()->setValue(rect.left() - kGap);
        else
            verticalScrollBar()->setValue(rect.top() - kGap);
    }
    viewport()->update();
}

int PdfThumbnailList::labelHeight() const
{
    return int(std::ceil(appTheme(this).text.labelMedium.lineHeight));
}

int PdfThumbnailList::entryHeight() const
{
    return kCardInset + kImageHeight + kGap + labelHeight() + kCardInset;
}

// The size of a card along the scrolling direction; the scroll range, hit testing and the visible
// range all build on it being the same for every group.
int PdfThumbnailList::entryExtent() const
{
    return isHorizontal() ? kHorizontalEntryWidth : entryHeight();
}

// Works in content coordinates, before scrolling. With a gap of 8 and an extent of 100, group 2
// would start at 8 + 2 * 108 = 224. An index out of range gives a null rectangle, which callers
// use as a test.
QRect PdfThumbnailList::contentGroupRect(int group) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    const int along = kGap + group * (entryExtent() + kGap);
    if (isHorizontal()) {
        // Centred across the strip, but in a low viewport the card stays a gap below the top and
        // runs out at the bottom instead.
        const int y = std::max(kGap, (viewport()->height() - entryHeight()) / 2);
        return QRect(along, y, kHorizontalEntryWidth, entryHeight());
    }
    return QRect(kGap, along, std::max(0, viewport()->width() - 2 * kGap), entryHeight());
}

// The group must be a valid index, as it is used to fetch the pages before the card is tested; the
// slot may be out of range and gives a null rectangle.
QRect PdfThumbnailList::contentImageRect(int group, int slot) const
{
    const QRect card = contentGroupRect(group);
    const QList<int> &pages = m_groups.at(group);
    const int count = int(pages.size());
    if (card.isNull() || slot < 0 || slot >= count)
        return {};
    const QRect inner = card.adjusted(kCardInset, kCardInset, -kCardInset, -kCardInset);
    // The slots share what the gaps leave: 208 wide with a gap of 8 and two pages makes 100 each.
    // The check above ensures that count is at least 1 here.
    const int slotWidth = std::max(0, (inner.width() - kGap * (count - 1)) / count);
    const QRect slotRect(inner.left() + slot * (slotWidth + kGap), inner.top(), slotWidth, kImageHeight);
    const int page = pages.at(slot);
    // The document counts pages from 0, the groups from 1. A size not known yet is replaced by a
    // fixed one, so that the page still gets a tile.
    QSizeF points = m_document ? m_document->pageSize(page - 1) : QSizeF();
    if (points.isEmpty())
        points = QSizeF(612, 792);
    // The page is fitted into the slot with its proportions kept: 612 by 792 in a slot of 100 by
    // 130 is limited by the width and becomes 100 by 129.
    const QSize shown = points.scaled(QSizeF(slotRect.size()), Qt::KeepAspectRatio).toSize();
    return alignedIn(slotRect, shown, thumbnailAlignmentForPage(m_distribution, page, count));
}

QPoint PdfThumbnailList::scrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

QRect PdfThumbnailList::groupRect(int group) const
{
    return contentGroupRect(group).translated(-scrollOffset());
}

// The result is in viewport coordinates and may lie outside the visible part; a page in no group
// gives a null rectangle.
QRect PdfThumbnailList::tileRect(int pageNumber) const
{
    const int group = groupOfPage(pageNumber);
    if (group < 0)
        return {};
    return contentImageRect(group, int(m_groups.at(group).indexOf(pageNumber))).translated(-scrollOffset());
}

// Division finds the one group that can be under the point, then its pictures are tested. Gaps,
// labels and the rest of the card give 0, meaning no page.
int PdfThumbnailList::pageAt(QPoint point) const
{
    const QPoint content = point + scrollOffset();
    const int along = isHorizontal() ? content.x() : content.y();
    const int group = (along - kGap) / (entryExtent() + kGap);
    // The test against kGap is needed because integer division rounds towards zero, so a point
    // just before the first card would come out as group 0.
    if (along < kGap || group < 0 || group >= m_groups.size())
        return 0;
    for (int slot = 0; slot < m_groups.at(group).size(); ++slot) {
        if (contentImageRect(group, slot).contains(content))
            return m_groups.at(group).at(slot);
    }
    return 0;
}

QString PdfThumbnailList::groupLabel(int group) const
{
    // An index out of range gives an empty list here instead of a failure; the temporary lives as
    // long as the reference bound to it.
    const QList<int> &pages = m_groups.value(group);
    if (pages.isEmpty())
        return {};
    if (pages.size() == 1)
        return QString::number(pages.first());
    return QStringLiteral("%1-%2").arg(pages.first()).arg(pages.last());
}

int PdfThumbnailList::groupOfPage(int pageNumber) const
{
    return pageNumber >= 1 && pageNumber <= m_groupOfPage.size() ? m_groupOfPage.at(pageNumber - 1) : -1;
}

// The range includes groups that are only partly in view, and is -1, -1 when there are no groups.
std::pair<int, int> PdfThumbnailList::visibleGroups() const
{
    if (m_groups.isEmpty())
        return {-1, -1};
    const int start = isHorizontal() ? horizontalScrollBar()->value() : verticalScrollBar()->value();
    const int length = isHorizontal() ? viewport()->width() : viewport()->height();
    const int step = entryExtent() + kGap;
    // With a gap of 8, an extent of 100, a scroll value of 300 and a view of 250, first is 292 /
    // 108 = 2 and last is 542 / 108 = 5. The clamps keep both inside the list and last not below
    // first.
    const int first = std::clamp((start - kGap) / step, 0, int(m_groups.size()) - 1);
    const int last = std::clamp((start + length - kGap) / step, first, int(m_groups.size()) - 1);
    return {first, last};
}

void PdfThumbnailList::updateScrollBars()
{
    const int count = int(m_groups.size());
    // There is a gap before, between and after the cards: three of 100 with gaps of 8 take 8 + 300
    // + 16 + 8 = 332, so a view of 250 scrolls up to 82.
    const int content = count > 0 ? kGap + count * entryExtent() + (count - 1) * kGap + kGap : 0;
    QScrollBar *along = isHorizontal() ? horizontalScrollBar() : verticalScrollBar();
    QScrollBar *across = isHorizontal() ? verticalScrollBar() : horizontalScrollBar();
    const int length = isHorizontal() ? viewport()->width() : viewport()->height();
    along->setRange(0, std::max(0, content - length));
    along->setPageStep(length);
    along->setSingleStep(entryExtent() / 4);
    across->setRange(0, 0);
}

void PdfThumbnailList::setCurrentGroup(int group)
{
    if (m_groups.isEmpty())
        return;
    // Clamping here lets the key handling pass an index one step or one page beyond either end.
    m_current = std::clamp(group, 0, int(m_groups.size()) - 1);
    setAccessibleDescription(groupLabel(m_current));
    scrollToGroup(m_current);
    viewport()->update();
}

// Scrolls by the least that shows the card with a gap beside it, and not at all if that is already
// so.
void PdfThumbnailList::scrollToGroup(int group)
{
    const QRect rect = contentGroupRect(group);
    if (rect.isNull())
        return;
    QScrollBar *along = isHorizontal() ? horizontalScrollBar() : verticalScrollBar();
    const int start = isHorizontal() ? rect.left() : rect.top();
    const int end = isHorizontal() ? rect.right() : rect.bottom();
    const int length = isHorizontal() ? viewport()->width() : viewport()->height();
    // The rectangle's end is its last pixel, hence the + 1. A card ending at 431 with a gap of 8
    // in a view of 250 gives 431 + 8 + 1 - 250 = 190, so that 439 is the last pixel in view.
    if (start - kGap < along->value())
        along->setValue(start - kGap);
    else if (end + kGap >= along->value() + length)
        along->setValue(end + kGap + 1 - length);
}

// Turns the tile's size into device pixels for rendering. A page 612 by 792 points shown 100 wide
// at a pixel ratio of 2 asks for 200 by 259, unless the resolution cap, counted at 72 points to
// the inch, makes it smaller. Needs a document; the paint checks for one.
QSize PdfThumbnailList::wantedPixels(int pageNumber, QSize shown) const
{
    const QSizeF points = m_document->pageSize(pageNumber - 1);
    if (points.isEmpty() || shown.isEmpty())
        return {};
    const double scale = std::min(shown.width() * devicePixelRatioF() / points.width(), kMaximumDpi / 72.0);
    return {std::max(1, int(std::lround(points.width() * scale))),
            std::max(1, int(std::lround(points.height() * scale)))};
}

// The reference points into m_shadows and is to be used before the next call, which may clear or
// rearrange it.
const QImage &PdfThumbnailList::shadowFor(QSize size)
{
    // Most pages of a document share one size, so a handful of blurred pictures serve them all.
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    auto found = m_shadows.find(key);
    if (found != m_shadows.end())
        return *found;
    // Resizing the list brings new tile sizes all the time. Once 17 pictures are held, all are
    // dropped before the next is added, so the store stays small without tracking which were used
    // last.
    if (m_shadows.size() > 16)
        m_shadows.clear();
    QImage image(size + QSize(2 * kShadowMargin, 2 * kShadowMargin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(kShadowMargin, kShadowMargin), QSizeF(size)), kCornerRadius,
                             kCornerRadius);
        paintShadow(painter, shape, QColor(0, 0, 0, kShadowAlpha), kShadowBlur, kShadowOffset);
    }
    return *m_shadows.insert(key, image);
}

// Paints from back to front: shadow, paper, picture, tint, outline. The key of every picture
// wanted is added to onScreen, found or not, since that set later decides which requests survive.
void PdfThumbnailList::paintPage(QPainter &painter, int pageNumber, const QRect &box,
                                 QSet<PdfImageKey> &onScreen)
{
    const AppTheme &theme = appTheme(this);
    painter.drawImage(box.topLeft() - QPoint(kShadowMargin, kShadowMargin), shadowFor(box.size()));

    QPainterPath card;
    card.addRoundedRect(QRectF(box), kCornerRadius, kCornerRadius);
    painter.fillPath(card, QColor::fromRgb(m_pageColors.paper));

    const QSize pixels = wantedPixels(pageNumber, box.size());
    if (!pixels.isEmpty()) {
        // Pixel width and colours are part of the key, so a resized tile, another pixel ratio or a
        // change of colours leads to a new picture instead of an outdated one.
        const PdfImageKey key{pageNumber - 1, pixels.width(), -1, -1, m_pageColors.id()};
        onScreen.insert(key);
        const QImage *image = m_cache.find(key);
        if (!image) {
            // Pictures the cache did not accept are kept here while on screen; without this second
            // look they would be rendered again on every paint.
            auto uncached = m_uncached.constFind(key);
            if (uncached != m_uncached.cend())
                image = &*uncached;
        }
        if (!image) {
            // A picture of another size stands in while the right one renders.
            if (const auto best = m_cache.bestWholePage(pageNumber - 1, key.colors))
                image = best->second;
            // A key that failed is not asked for again, or each repaint would start the same
            // render anew.
            if (!m_failed.contains(key))
                request(key);
        }
        if (image) {
            // The clip cuts the picture to the rounded corners. It is undone right after, so that
            // it does not trim the outline drawn last.
            painter.save();
            painter.setClipPath(card);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(box), *image);
            painter.restore();
        }
    }
    if (pageNumber == m_hoverPage || pageNumber == m_pressedPage)
        painter.fillPath(
            card, theme.color(&color::ColorScheme::onSurface, pageNumber == m_pressedPage ? 0.12 : 0.08));
    painter.setPen(QPen(theme.color(&color::ColorScheme::outlineVariant), 1));
    painter.setBrush(Qt::NoBrush);
    // The half pixel inset puts the one pixel line on pixel centres, where it stays sharp and
    // inside the box.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

void PdfThumbnailList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    m_cache.beginFrame();
    // The colours are read once for the whole paint, so the paper, the keys and the render
    // requests of all pages agree.
    m_pageColors = pdfPageColorsFor(this);
    QSet<PdfImageKey> onScreen;
    const AppTheme &theme = appTheme(this);
    const auto [first, last] = visibleGroups();
    if (first >= 0 && m_document) {
        painter.setFont(theme.text.labelMedium.font);
        for (int group = first; group <= last; ++group) {
            const QList<int> &pages = m_groups.at(group);
            for (int slot = 0; slot < pages.size(); ++slot) {
                const QRect box = contentImageRect(group, slot).translated(-scrollOffset());
                if (!box.isEmpty())
                    paintPage(painter, pages.at(slot), box, onScreen);
            }
            const QRect card = groupRect(group);
            const QRect label(card.left() + kCardInset, card.top() + kCardInset + kImageHeight + kGap,
                              card.width() - 2 * kCardInset, labelHeight());
            painter.setPen(theme.color(&color::ColorScheme::onSurfaceVariant));
            painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, groupLabel(group));
            // The ring marks the current group only while the list has focus and the focus came by
            // other means than the mouse.
            if (group == m_current && m_focusVisible && hasFocus()) {
                painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
            }
        }
    }
    // Runs after all visible pages have added their keys. Without a document or groups the set is
    // empty, and everything waiting is dropped.
    forget(onScreen);
}

void PdfThumbnailList::request(const PdfImageKey &key)
{
    // One render per key is under way at a time, however often the list is painted. While the
    // document is not ready nothing is recorded, so a later paint tries again.
    if (m_pending.contains(key) || !m_document || !m_document->isReady())
        return;
    // The key holds only the width, so the height is worked out again from the page: 200 wide for
    // 612 by 792 gives 259, as in wantedPixels. A key exists only for a page with a size, so the
    // division has a width to work with.
    const QSizeF points = m_document->pageSize(key.pageIndex);
    const QSize pixels(key.fullWidth,
                       std::max(1, int(std::lround(points.height() * key.fullWidth / points.width()))));
    QFuture<QImage> future = m_document->render(
        PdfRenderRequest{key.pageIndex, pixels, QRect(), true, m_pageColors}, PdfJobPriority::thumbnail);
    // Recorded before the callback is attached, so the callback cannot come ahead of the entry it
    // removes.
    m_pending.insert(key, future);
    onPdfFutureResult(future, this, [this, key](QImage image) {
        m_pending.remove(key);
        if (image.isNull()) {
            m_failed.insert(key);
            return;
        }
        // The cache gets a copy of the handle, so the image is still whole when it has to go to
        // m_uncached instead.
        if (!m_cache.insert(key, image))
            m_uncached.insert(key, std::move(image));
        viewport()->update();
        Q_EMIT imageArrived();
    });
}

// Pictures in the cache and the record of failures are left alone; only waiting requests and
// pictures kept outside the cache end when their page leaves the view.
void PdfThumbnailList::forget(const QSet<PdfImageKey> &onScreen)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (onScreen.contains(it.key())) {
            ++it;
            continue;
        }
        // Cancelled before the entry goes, as the entry is the handle this list keeps to the
        // render.
        it->cancel();
        it = m_pending.erase(it);
    }
    for (auto it = m_uncached.begin(); it != m_uncached.end();)
        it = onScreen.contains(it.key()) ? std::next(it) : m_uncached.erase(it);
}

void PdfThumbnailList::cancelAll()
{
    for (QFuture<QImage> &future : m_pending)
        future.cancel();
    m_pending.clear();
    m_uncached.clear();
}

void PdfThumbnailList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The range depends on the viewport's length, so it is worked out again after each resize.
    updateScrollBars();
}

void PdfThumbnailList::scrollContentsBy(int, int)
{
    // There are no child widgets to move; painting reads the scroll value and places everything
    // anew.
    viewport()->update();
}

void PdfThumbnailList::wheelEvent(QWheelEvent *event)
{
    if (!isHorizontal()) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A plain mouse wheel scrolls the horizontal list too.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    QScrollBar *bar = horizontalScrollBar();
    int delta = 0;
    // Exact pixel distances are preferred when the device sends them. In either case the axis with
    // the larger movement counts.
    if (!pixels.isNull())
        delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else
        delta =
            (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) * 3 * bar->singleStep() / 120;
    // A wheel notch is an angle of 120 and moves three single steps: with a step of 25 that is 120
    // * 3 * 25 / 120 = 75 pixels. Multiplying first keeps small angles from being rounded away.
    // Turning away from the user is positive and scrolls towards the start.
    bar->setValue(bar->value() - delta);
    event->accept();
}

void PdfThumbnailList::keyPressEvent(QKeyEvent *event)
{
    if (m_groups.isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Without a current group, Enter, Space and the page keys work from group 0.
    const int current = std::max(0, m_current);
    const auto [first, last] = visibleGroups();
    // One less than the groups in view, so a page step keeps one of them in sight: with groups 2
    // to 5 visible it moves by 3.
    const int perPage = std::max(1, last - first);
    // In a right-to-left layout the left and right keys change places; the vertical list is not
    // affected.
    const int back =
        isHorizontal() ? (layoutDirection() == Qt::RightToLeft ? Qt::Key_Right : Qt::Key_Left) : Qt::Key_Up;
    const int forward =
        isHorizontal() ? (layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right) : Qt::Key_Down;
    const int key = event->key();
    m_focusVisible = true;
    // The first arrow key only makes the first group current; moving starts with the next.
    if (key == back)
        setCurrentGroup(m_current < 0 ? 0 : current - 1);
    else if (key == forward)
        setCurrentGroup(m_current < 0 ? 0 : current + 1);
    else if (key == Qt::Key_Home)
        setCurrentGroup(0);
    else if (key == Qt::Key_End)
        setCurrentGroup(int(m_groups.size()) - 1);
    else if (key == Qt::Key_PageUp)
        setCurrentGroup(current - perPage);
    else if (key == Qt::Key_PageDown)
        setCurrentGroup(current + perPage);
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
             !event->isAutoRepeat())
        Q_EMIT pageTapped(m_groups.at(current).value(0));
    else {
        // Other keys, and the repeats of a held Enter or Space, go to the base class and are not
        // accepted here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PdfThumbnailList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Remembered for the release, which counts as a tap only on the same page. A press beside the
    // pictures gives 0 and leaves the current group as it was.
    m_pressedPage = pageAt(event->position().toPoint());
    m_focusVisible = false;
    if (m_pressedPage > 0)
        m_current = groupOfPage(m_pressedPage);
    viewport()->update();
    event->accept();
}

void PdfThumbnailList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const int page = pageAt(event->position().toPoint());
    const bool tapped = page > 0 && page == m_pressedPage;
    // The press is over and the event accepted before the signal goes out, so a receiver that
    // changes this list finds no press left in it.
    m_pressedPage = 0;
    viewport()->update();
    event->accept();
    if (tapped)
        Q_EMIT pageTapped(page);
}

void PdfThumbnailList::mouseMoveEvent(QMouseEvent *event)
{
    const int page = pageAt(event->position().toPoint());
    // Cursor and tint change only when the mouse enters another page or leaves one, not on every
    // move.
    if (page != m_hoverPage) {
        m_hoverPage = page;
        viewport()->setCursor(page > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PdfThumbnailList::leaveEvent(QEvent *event)
{
    m_hoverPage = 0;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void PdfThumbnailList::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus that comes from the keyboard or from a call in the program shows the ring; a mouse
    // click does not.
    m_focusVisible = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    // A list focused for the first time starts at the first group in view, so the keys continue
    // from what the user sees.
    if (m_current < 0 && !m_groups.isEmpty())
        m_current = visibleGroups().first;
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void PdfThumbnailList::focusOutEvent(QFocusEvent *event)
{
    // The ring is drawn only with focus, so it takes a repaint to remove it.
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void PdfThumbnailList::hideEvent(QHideEvent *event)
{
    // Nothing renders for a list nobody sees; the next paint asks again.
    cancelAll();
    QAbstractScrollArea::hideEvent(event);
}

} // namespace quillmere
