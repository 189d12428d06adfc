// Keyboard, wheel and pointer handling of PdfViewer.
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_page_keys.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace quillmere {

namespace {

// Viewport pixels the pointer must travel from the press before it becomes a drag; less than that
// stays a click.
constexpr double kDragThreshold = 4;
constexpr double kArrowStep = 40;
// Zoom factor of one wheel notch with Control held.
constexpr double kWheelZoomFactor = 1.1;

} // namespace

std::optional<PdfLink> PdfViewer::linkAt(QPointF viewPoint) const
{
    const auto point = pagePointAt(viewPoint, false);
    if (!point || point->pageIndex >= m_links.size())
        return std::nullopt;
    for (const PdfLink &link : m_links.at(point->pageIndex)) {
        for (const QRectF &rect : link.rects) {
            if (rect.contains(point->point))
                return link;
        }
    }
    return std::nullopt;
}

std::optional<PdfPagePoint> PdfViewer::pagePointAt(QPointF viewPoint, bool clampToPage) const
{
    if (!m_laidOut)
        return std::nullopt;
    const QPointF documentPoint = m_geometry.viewToDocument(viewPoint);
    std::optional<int> page = m_geometry.pageAt(documentPoint);
    if (!page && clampToPage) {
        // Past a page's edge while dragging: the nearest page in the scrolling direction.
        const auto &rects = m_geometry.layout().pageRects;
        double nearest = 0;
        for (int i = 0; i < rects.size(); ++i) {
            const QRectF &rect = rects.at(i);
            // Distance outside the page on this axis, 0 within its span: for a page from 100 to
            // 200, x = 70 and x = 230 both give 30, and x = 150 gives 0.
            const double dx =
                std::max({rect.left() - documentPoint.x(), 0.0, documentPoint.x() - rect.right()});
            const double dy =
                std::max({rect.top() - documentPoint.y(), 0.0, documentPoint.y() - rect.bottom()});
            const double distance = dx * dx + dy * dy;
            // The first page is taken unconditionally, and the strict comparison gives ties to the
            // lower index. With no pages, the result stays empty.
            if (!page || distance < nearest) {
                page = i;
                nearest = distance;
            }
        }
    }
    if (!page)
        return std::nullopt;
    QPointF point = m_geometry.documentToPagePoint(*page, documentPoint);
    if (clampToPage) {
        const QSizeF size = m_document->pageSize(*page);
        point = QPointF(std::clamp(point.x(), 0.0, size.width()), std::clamp(point.y(), 0.0, size.height()));
    }
    return PdfPagePoint{*page, point};
}

void PdfViewer::scrollByPixels(QPointF delta)
{
    if (m_params.panAxis == PdfPanAxis::horizontal)
        delta.setY(0);
    else if (m_params.panAxis == PdfPanAxis::vertical)
        delta.setX(0);
    changeGeometry([&](PdfViewport &geometry) { return geometry.setScroll(geometry.scroll() + delta); });
}

void PdfViewer::zoomAround(QPointF viewPoint, double zoom)
{
    changeGeometry([&](PdfViewport &geometry) {
        // The document point under the cursor stays under it.
        const QPointF anchor = geometry.viewToDocument(viewPoint);
        // Clamped before the centre is worked out, because the offset below divides by the zoom
        // really used; an unclamped value would shift the anchor at the zoom limits.
        const double newZoom = geometry.clampZoom(zoom);
        // In an 800 by 600 view with the cursor at (200, 300) and zoom 2, the centre lies 100
        // document units right of the anchor.
        const QPointF center =
            anchor +
            (QPointF(geometry.viewSize().width(), geometry.viewSize().height()) / 2 - viewPoint) / newZoom;
        return geometry.setZoom(newZoom, center);
    });
}

bool PdfViewer::goToPageOfKey(int key, bool shift)
{
    const auto current = m_geometry.currentPageIndex();
    const int count = int(m_geometry.layout().pageRects.size());
    const std::optional<int> target = pdfViewerPageKeyTarget(key, current.value_or(0) + 1, count, shift);
    if (!target)
        return false;
    // A paging key counts as handled even when there is no page to go to. Otherwise a target past
    // either end stops at the first or last page: page 6 of 5 becomes index 4.
    if (current && count > 0) {
        const int index = std::clamp(*target - 1, 0, count - 1);
        changeGeometry([&](PdfViewport &geometry) { return geometry.goToPage(index); });
    }
    return true;
}

void PdfViewer::wheelEvent(QWheelEvent *event)
{
    if (!m_laidOut)
        return;
    QPointF delta = event->pixelDelta();
    // Without a pixel delta the angle is used: one notch of 120 scrolls 120 / 120 * 40 * 3 / 2 =
    // 60 pixels.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * kArrowStep * 3 / 2;
    if (event->modifiers() & Qt::ControlModifier) {
        // Zoom changes by powers, so equal turns up and down cancel out unless a limit is hit: two
        // notches multiply by 1.1 * 1.1 = 1.21, and two back divide by it.
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0)
            zoomAround(event->position(), m_geometry.zoom() * std::pow(kWheelZoomFactor, notches));
        event->accept();
        return;
    }
    // Works as an exclusive or: Shift swaps whichever direction the parameter sets.
    const bool horizontal =
        m_params.scrollHorizontallyByMouseWheel != bool(event->modifiers() & Qt::ShiftModifier);
    if (horizontal && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    // Turning the wheel up gives a positive delta, which must lower the scroll offset.
    scrollByPixels(-delta);
    event->accept();
}

void PdfViewer::keyPressEvent(QKeyEvent *event)
{
    // The handler sees the key first, even before the layout exists, and can withhold it from the
    // viewer by returning true.
    if (m_params.onKeyEvent && m_params.onKeyEvent(event)) {
        event->accept();
        return;
    }
    if (!m_laidOut) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        if (m_selection)
            m_selection->selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        if (m_selection)
            m_selection->copyToClipboard();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        scrollByPixels(QPointF(0, -kArrowStep));
        break;
    case Qt::Key_Down:
        scrollByPixels(QPointF(0, kArrowStep));
        break;
    case Qt::Key_Left:
        scrollByPixels(QPointF(-kArrowStep, 0));
        break;
    case Qt::Key_Right:
        scrollByPixels(QPointF(kArrowStep, 0));
        break;
    default:
        if (!goToPageOfKey(event->key(), shift))
            QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PdfViewer::mousePressEvent(QMouseEvent *event)
{
    if (!m_laidOut)
        return;
    setFocus(Qt::MouseFocusReason);
    // m_pressPos stays put for the drag threshold and the selection anchor, while m_lastDragPos
    // follows the pointer to give the pan steps.
    m_pressPos = event->position();
    m_lastDragPos = event->position();
    if (event->button() == Qt::MiddleButton) {
        m_drag = DragKind::pan;
        viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::LeftButton) {
        // Undecided as yet: mouseMoveEvent() turns it into a selection or a pan, and a release
        // before that is a click.
        m_drag = DragKind::pending;
    }
    event->accept();
}

void PdfViewer::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    if (m_drag == DragKind::none) {
        viewport()->setCursor(linkAt(position) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    if (m_drag == DragKind::pending) {
        if (QLineF(position, m_pressPos).length() < kDragThreshold)
            return;
        // On a page a drag selects text; on the background it pans.
        const auto anchor = pagePointAt(m_pressPos, false);
        // The anchor comes from the press point, so the text under the first few pixels of the
        // drag is included.
        if (anchor && m_params.enableTextSelection && m_selection) {
            m_drag = DragKind::select;
            m_selectionAnchor = anchor;
            viewport()->setCursor(Qt::IBeamCursor);
        } else {
            m_drag = DragKind::pan;
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
    }
    if (m_drag == DragKind::pan) {
        // Last minus current, so the page follows the hand: moving 10 right asks for a horizontal
        // scroll 10 lower.
        scrollByPixels(m_lastDragPos - position);
    } else if (m_drag == DragKind::select && m_selectionAnchor) {
        if (const auto focus = pagePointAt(position, true))
            m_selection->select(*m_selectionAnchor, *focus);
    }
    m_lastDragPos = position;
}

void PdfViewer::mouseReleaseEvent(QMouseEvent *event)
{
    // Taken and reset before the link handler runs, so that it finds no drag in progress.
    const DragKind drag = m_drag;
    m_drag = DragKind::none;
    m_selectionAnchor.reset();
    viewport()->setCursor(linkAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // After a selection or a pan the release ends here, which keeps the selected text.
    if (drag != DragKind::pending || event->button() != Qt::LeftButton)
        return;
    if (const auto link = linkAt(event->position())) {
        if (m_params.onLinkTap)
            m_params.onLinkTap(*link);
        return;
    }
    // A click away from links drops the selection; a click on a link has returned above and keeps
    // it.
    if (m_selection)
        m_selection->clear();
}

} // namespace quillmere
