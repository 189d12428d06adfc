#pragma once

#include "models/pdf_page_distribution.h"
#include "pdfviewer/pdf_page_colors.h"
#include "pdfviewer/pdf_page_image_cache.h"

#include <QAbstractScrollArea>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>

#include <memory>

namespace quillmere {

class PdfDocument;
class PdfImageCacheBudget;

// The thumbnail list: one card per page group (the group's pages side by side, its label
// below), scrolling vertically, or horizontally in the horizontal distribution. It creates no
// widget per page: it paints the cards on screen, renders their pictures at the size shown
// off the UI thread, drops the renders of cards scrolled away and keeps the pictures in a
// page-image cache under the shared image budget. A long document opens at once.
class PdfThumbnailList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kImageHeight = 220;
    static constexpr int kGap = 8;
    static constexpr int kCardInset = 8;
    static constexpr int kHorizontalEntryWidth = 160;
    static constexpr double kMaximumDpi = 300;
    static constexpr qreal kCornerRadius = 8;
    // The list's own share of the image budget: far more than the cards on any screen need.
    static constexpr qint64 kImageCacheBytes = 32LL * 1024 * 1024;

    PdfThumbnailList(std::shared_ptr<PdfDocument> document, std::shared_ptr<PdfImageCacheBudget> budget,
                     QWidget *parent = nullptr);
    ~PdfThumbnailList() override;

    // New groups take effect at once; the page that led the view before still leads it.
    void setGrouping(QList<QList<int>> groups, PdfPageDistribution distribution);
    const std::shared_ptr<PdfDocument> &document() const { return m_document; }
    const QList<QList<int>> &groups() const { return m_groups; }
    PdfPageDistribution distribution() const { return m_distribution; }
    bool isHorizontal() const { return m_distribution == PdfPageDistribution::horizontalSingle; }

    // Geometry in viewport coordinates: a group's card, a page's picture (what a tap hits;
    // null when the page is in no group) and the page under a point (0 for none).
    QRect groupRect(int group) const;
    QRect tileRect(int pageNumber) const;
    int pageAt(QPoint point) const;
    QString groupLabel(int group) const;

    int currentGroup() const { return m_current; }
    void setCurrentGroup(int group);
    void scrollToGroup(int group);
    // The groups at least partly on screen, first and last (-1 when none).
    std::pair<int, int> visibleGroups() const;

    int pendingRenders() const { return int(m_pending.size()); }
    const PdfPageImageCache &imageCache() const { return m_cache; }

Q_SIGNALS:
    void pageTapped(int pageNumber);
    // A rendered picture arrived (tests and benchmarks wait for the screen to fill).
    void imageArrived();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int entryExtent() const;
    int entryHeight() const;
    int labelHeight() const;
    // In content coordinates.
    QRect contentGroupRect(int group) const;
    QRect contentImageRect(int group, int slot) const;
    QPoint scrollOffset() const;
    void updateScrollBars();
    int groupOfPage(int pageNumber) const;
    QSize wantedPixels(int pageNumber, QSize shown) const;
    void paintPage(QPainter &painter, int pageNumber, const QRect &box, QSet<PdfImageKey> &onScreen);
    const QImage &shadowFor(QSize size);
    void request(const PdfImageKey &key);
    // Drops what is no longer on screen: pending renders and pictures kept outside the cache.
    void forget(const QSet<PdfImageKey> &onScreen);
    void cancelAll();

    std::shared_ptr<PdfDocument> m_document;
    QList<QList<int>> m_groups;
    QList<int> m_groupOfPage; // by page index
    PdfPageDistribution m_distribution = PdfPageDistribution::verticalSingle;
    PdfPageImageCache m_cache;
    QHash<PdfImageKey, QFuture<QImage>> m_pending;
    // Pictures on screen that the budget had no room for; shown, then let go.
    QHash<PdfImageKey, QImage> m_uncached;
    QSet<PdfImageKey> m_failed;
    // The colours of the pages, as of the last paint.
    PdfPageColors m_pageColors;
    QHash<quint64, QImage> m_shadows;
    int m_current = -1;
    int m_hoverPage = 0;
    int m_pressedPage = 0;
    bool m_focusVisible = false;
};

} // namespace quillmere
