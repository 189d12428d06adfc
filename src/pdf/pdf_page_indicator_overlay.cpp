/*
 * Draws the page number box over the viewer and keeps its text, bookmark mark, size and position
 * current. Signals from the controller, the holder and the bookmarks all lead to one refresh,
 * which rebuilds the state and does the rest only if something differs. Resizes and moves of the
 * parent or inset area reach the box through an event filter and only reposition it. The derived
 * class adds a setting found in the widget tree, which it turns into the suppressed state.
 */
#include "pdf/pdf_page_indicator_overlay.h"

#include "controllers/pdf_bookmarks_controller.h"
#include "controllers/pdf_navigation_settings_controller.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "theme/app_theme.h"
#include "views/material/symbol_icon.h"
#include "views/settings_scopes.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {
constexpr int kFontSize = 13;
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 4;
constexpr qreal kRadius = 6;
constexpr SymbolCodePoint kBookmarkIcon = 0xE866;
constexpr int kMarkSize = 14;
constexpr int kMarkGap = 4;
} // namespace

PdfPageIndicatorOverlay::PdfPageIndicatorOverlay(SharedPdfViewerControllerHolder &holder, QWidget *parent)
    : QWidget(parent)
    , m_controller(&holder.controller())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont font(textFontFamily());
    font.setPixelSize(kFontSize);
    setFont(font);
    connect(m_controller, &PdfViewerController::changed, this, &PdfPageIndicatorOverlay::refresh);
    connect(&holder, &SharedPdfViewerControllerHolder::pageSettled, this, &PdfPageIndicatorOverlay::refresh);
    // A child widget isn't told when its parent changes size, so the filter is what keeps the box
    // in the corner.
    if (parent)
        parent->installEventFilter(this);
    // The connections report only later changes; a viewer that is ready already is picked up here.
    refresh();
}

void PdfPageIndicatorOverlay::setBookmarks(PdfBookmarks *bookmarks)
{
    if (bookmarks == m_bookmarks)
        return;
    // Drops every connection from the old bookmarks to this widget, so they can't trigger
    // refreshes any more.
    if (m_bookmarks)
        disconnect(m_bookmarks, nullptr, this, nullptr);
    m_bookmarks = bookmarks;
    if (bookmarks)
        connect(bookmarks, &Observable::changed, this, &PdfPageIndicatorOverlay::refresh);
    refresh();
}

void PdfPageIndicatorOverlay::refresh()
{
    QString text;
    bool bookmarked = false;
    // Whatever fails here leaves the text empty, which hides the box: suppression, a controller
    // that is gone or not ready, or an unknown page.
    if (!m_suppressed && m_controller && m_controller->isReady()) {
        if (const std::optional<int> page = m_controller->pageNumber()) {
            text =
                QString::number(*page) + QStringLiteral(" / ") + QString::number(m_controller->pageCount());
            bookmarked = m_bookmarks && m_bookmarks->contains(*page);
        }
    }
    // The controller's signal also comes when neither the page nor the mark has changed; such
    // calls end here without layout or painting.
    if (text == m_text && bookmarked == m_bookmarked)
        return;
    m_text = text;
    m_bookmarked = bookmarked;
    // The size depends on the text and the mark, so both are stored before this call.
    reposition();
    update();
}

void PdfPageIndicatorOverlay::setSuppressed(bool suppressed)
{
    if (suppressed == m_suppressed)
        return;
    m_suppressed = suppressed;
    refresh();
}

void PdfPageIndicatorOverlay::reposition()
{
    if (m_text.isEmpty()) {
        resize(0, 0); // takes no space while there is nothing to say
        return;
    }
    const QFontMetrics metrics(font());
    const int mark = m_bookmarked ? kMarkSize + kMarkGap : 0;
    const QSize size(mark + metrics.horizontalAdvance(m_text) + 2 * kPaddingX,
                     metrics.height() + 2 * kPaddingY);
    resize(size);
    if (QWidget *host = parentWidget()) {
        QRect area = host->rect();
        // Mapping to the host's coordinates needs the host to be an ancestor; otherwise the host's
        // full area is used.
        if (m_insetArea && host->isAncestorOf(m_insetArea))
            area = QRect(m_insetArea->mapTo(host, QPoint(0, 0)), m_insetArea->size());
        // `right()` and `bottom()` name the last pixel inside, hence the + 1. In an area 800 wide
        // starting at 0, a box 60 wide goes to 799 + 1 - 12 - 60 = 728.
        move(area.right() + 1 - kEdgeInset - size.width(), area.bottom() + 1 - kEdgeInset - size.height());
    }
    // Siblings created later would otherwise be stacked above the box.
    raise();
}

void PdfPageIndicatorOverlay::setInsetArea(QWidget *area)
{
    if (m_insetArea)
        m_insetArea->removeEventFilter(this);
    m_insetArea = area;
    if (area)
        area->installEventFilter(this);
    reposition();
}

bool PdfPageIndicatorOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport shrinks or grows as the scroll bars come and go.
    if ((watched == parentWidget() || (m_insetArea && watched == m_insetArea)) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        reposition();
    // The event is only observed; the watched widget still handles it.
    return QWidget::eventFilter(watched, event);
}

void PdfPageIndicatorOverlay::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect(), kRadius, kRadius);
    painter.fillPath(box, QColor(0, 0, 0, qRound(0.7 * 255)));
    QRect textArea = rect();
    if (m_bookmarked) {
        const QRectF mark(kPaddingX, (height() - kMarkSize) / 2.0, kMarkSize, kMarkSize);
        paintSymbol(painter, mark, kBookmarkIcon, kMarkSize, Qt::white, true);
        textArea.setLeft(kPaddingX + kMarkSize + kMarkGap);
        // Inclusive edge, hence the - 1. The area left for the text is exactly its measured width,
        // as `reposition` added the mark and its gap to the box.
        textArea.setRight(width() - kPaddingX - 1);
    }
    painter.setPen(Qt::white);
    painter.drawText(textArea, Qt::AlignCenter, m_text);
}

HandbookPageIndicatorOverlay::HandbookPageIndicatorOverlay(SharedPdfViewerControllerHolder &holder,
                                                           QWidget *parent)
    : PdfPageIndicatorOverlay(holder, parent)
{
    // Covers a parent that is in the tree already; otherwise `event` looks again later.
    followSetting();
}

bool HandbookPageIndicatorOverlay::event(QEvent *event)
{
    // The setting is published above the page; it can be found once the page is in the tree.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followSetting();
    return PdfPageIndicatorOverlay::event(event);
}

void HandbookPageIndicatorOverlay::followSetting()
{
    PdfNavigationSettingsController *settings = PdfNavigationSettingsScope.maybeOf(this);
    // Reconnects only when another settings object is found, so repeated show events don't stack
    // up connections.
    if (settings != m_settings) {
        if (m_settings)
            disconnect(m_settings, nullptr, this, nullptr);
        m_settings = settings;
        if (settings)
            connect(settings, &Observable::changed, this, [this] { followSetting(); });
    }
    // Runs on each call, since the settings' own signal leads here too. With no settings object in
    // reach the indicator stays visible.
    setSuppressed(m_settings && !m_settings->pageNumberOverlayVisible());
}

} // namespace quillmere
