/*
 * Turns mouse, touch, wheel and pinch input into a new tip, diameter or magnification, and lays
 * out the lens content, the rim's frame and the pill to match. Drags of each kind run through
 * beginDrag, updateDrag and endDrag, and relayout derives positions, mask and repaints from the
 * current values. Diameter, magnification and remembered tips live in the shared
 * MagnifyingGlassSession, whose changed signal makes a glass lay itself out again. The tip and the
 * state of the drag belong to the single glass.
 */
#include "views/magnifier/magnifying_glass.h"

#include "views/magnifier/magnifying_glass_frame.h"
#include "views/magnifier/magnifying_glass_pill.h"
#include "views/magnifier/magnifying_glass_session.h"

#include <QCoreApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace quillmere {

namespace {
constexpr int kSettleMs = 200;

// The crosshair over the content while the glass moves.
class LensCover : public QWidget
{
public:
    explicit LensCover(MagnifyingGlass *glass)
        : QWidget(glass)
        , m_glass(glass)
    {
        // The cover spans the whole glass, so pointers have to pass through it to the glass's own
        // handlers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_glass->dragKind() != MagnifyingGlass::DragKind::move)
            return;
        QPainter painter(this);
        paintMagnifyingGlassCrosshair(painter, m_glass->glassLayout().center,
                                      magnifyingGlassFrameStyle(this));
    }

private:
    MagnifyingGlass *m_glass;
};
} // namespace

MagnifyingGlass::MagnifyingGlass(std::optional<int> glassKey, QRectF area,
                                 const MagnifyingGlassContentBuilder &contentBuilder, QWidget *frameParent,
                                 QWidget *parent)
    : QWidget(parent)
    , m_glassKey(glassKey)
    , m_area(area)
    , m_frame(new MagnifyingGlassFrame(frameParent))
{
    setObjectName(QStringLiteral("magnifying-glass"));
    // Moves must arrive with no button down too, for the resize cursor over the rim.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // This is only the starting size; the class does not follow its parent when that is resized
    // later.
    setGeometry(parent ? parent->rect() : QRect());

    MagnifyingGlassSession &session = MagnifyingGlassSession::instance();
    // Back where it was left for this place, else in the middle of the area.
    const std::optional<QPointF> stored = glassKey ? session.tipOffset(*glassKey) : std::nullopt;
    // The stored place is an offset from the area's corner: (30, 20) in an area at (100, 50) gives
    // (130, 70). It is clamped because the area may be smaller than when the offset was stored.
    m_tip = clampIntoRect(stored ? area.topLeft() + *stored : area.center(), area);

    if (contentBuilder)
        m_content = contentBuilder(this);
    if (m_content)
        m_content->setGeometry(rect());
    // Siblings made later lie on top, so the crosshair is painted over the lens but under the
    // pill.
    auto *cover = new LensCover(this);
    cover->setObjectName(QStringLiteral("magnifying-glass-cover"));
    cover->setGeometry(rect());
    m_pill = new MagnifyingGlassPill(this);
    m_pill->setCursor(Qt::ArrowCursor);
    // A press that the pill ignores would otherwise go on to the glass, its parent, and begin a
    // drag.
    m_pill->setAttribute(Qt::WA_NoMousePropagation);
    connect(m_pill, &MagnifyingGlassPill::stepRequested, this, &MagnifyingGlass::stepMagnification);
    connect(m_pill, &MagnifyingGlassPill::shapeChanged, this, &MagnifyingGlass::relayout);

    m_settle.setStartValue(0.0);
    m_settle.setEndValue(1.0);
    m_settle.setDuration(kSettleMs);
    connect(&m_settle, &QVariantAnimation::valueChanged, this, [this] { relayout(); });
    // Qt emits this when the animation reaches its end, not when stop() cuts it short, so grabbing
    // the rim in mid-turn does not clear the angle frozen there.
    connect(&m_settle, &QVariantAnimation::finished, this, [this] {
        m_settleAngle.reset();
        relayout();
    });
    // This also brings in a size or magnification that was set through another glass.
    connect(&session, &Observable::changed, this, [this] { relayout(); });
    m_frame->show();
    applyCursor();
    relayout();
}

MagnifyingGlass::~MagnifyingGlass()
{
    // The frame is a child of `frameParent`, not of the glass, so it has to be deleted here. If
    // that parent went first, the QPointer is null and the delete does nothing.
    delete m_frame.data();
}

MagnifyingGlassFrame *MagnifyingGlass::frame() const
{
    return m_frame;
}

void MagnifyingGlass::setArea(QRectF area)
{
    if (area == m_area)
        return;
    m_area = area;
    // The tip stays inside a new area. Only a drag says where the user wants it: the place
    // remembered for the next glass stays, so a window shrunk for a moment does not move it.
    m_tip = clampIntoRect(m_tip, area);
    relayout();
}

void MagnifyingGlass::setTopInset(double inset)
{
    m_topInset = inset;
    relayout();
}

double MagnifyingGlass::magnification() const
{
    return MagnifyingGlassSession::instance().magnification();
}

MagnifyingGlassLayout MagnifyingGlass::glassLayout() const
{
    return m_layout;
}

double MagnifyingGlass::settleProgress() const
{
    return m_settle.currentValue().toDouble();
}

void MagnifyingGlass::relayout()
{
    const double diameter = MagnifyingGlassSession::instance().diameter();
    const QSizeF screen = parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size());
    std::optional<double> angle;
    // Without a settle angle, compute gets no fixed direction. While settling, the automatic angle
    // is worked out anew at each step, so the turn ends in the right direction even if the tip or
    // the window has changed meanwhile.
    if (m_settleAngle) {
        if (isSettling()) {
            const double automatic =
                MagnifyingGlassLayout::automaticAngle(m_tip, screen, diameter, m_topInset);
            angle = settledAngle(*m_settleAngle, automatic, settleProgress());
        } else {
            angle = m_settleAngle; // frozen while the rim is dragged
        }
    }
    m_layout = MagnifyingGlassLayout::compute(angle, m_tip, screen, diameter, m_topInset);

    // Set before stadiumRect is read, so that the pill is placed by its size for the current
    // value.
    m_pill->setMagnification(magnification());
    const QSizeF stadium = m_pill->stadiumRect().size();
    const QPointF pillTopLeft = glassPillTopLeft(m_layout, stadium);
    const int margin = MagnifyingGlassPill::kShadowMargin;
    // The widget is larger than the visible pill by the shadow margin, so it starts that much
    // further up and left.
    m_pill->move((pillTopLeft - QPointF(margin, margin)).toPoint());

    // Pointers over the lens (and a little beyond its rim) and over the pill are the glass's.
    const double hit = m_layout.radius + kGlassHitMargin;
    const QRectF hitSquare(m_layout.center - QPointF(hit, hit), QSizeF(2 * hit, 2 * hit));
    QRegion region(hitSquare.toAlignedRect(), QRegion::Ellipse);
    region += QRegion(m_pill->geometry().marginsRemoved(QMargins(margin, margin, margin, margin)));
    // The mask clips the glass with its children, and lets pointers outside it reach the widgets
    // beneath.
    setMask(region);

    if (m_frame)
        m_frame->setGlassLayout(m_layout);
    if (m_content) {
        QPointF windowOffset;
        // The host's origin in window coordinates; it stays zero without a parent.
        if (parentWidget())
            windowOffset = QPointF(parentWidget()->mapTo(window(), QPoint(0, 0)));
        m_content->setView(
            {m_area, m_layout, m_layout.sourceRect(magnification()), magnification(), windowOffset});
    }
    update();
    // No member points to the cover. It is found by the object name given in the constructor, so
    // the two strings must stay equal.
    for (QObject *child : children()) {
        if (child->objectName() == QLatin1String("magnifying-glass-cover"))
            static_cast<QWidget *>(child)->update();
    }
}

void MagnifyingGlass::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QObject *child : children()) {
        // The content and the cover fill the glass; the pill keeps its own size and is placed by
        // relayout.
        if (child != m_pill && child->isWidgetType())
            static_cast<QWidget *>(child)->setGeometry(rect());
    }
    relayout();
}

void MagnifyingGlass::paintEvent(QPaintEvent *)
{
    // The lens is painted by its content and the rim by the frame; nothing of its own.
}

void MagnifyingGlass::setMagnification(double value)
{
    // The new layout comes through the session's changed signal, not from here.
    MagnifyingGlassSession::instance().setMagnification(value);
}

void MagnifyingGlass::stepMagnification(bool up)
{
    if (const std::optional<double> next = steppedMagnification(up, magnification()))
        setMagnification(*next);
}

// Chooses the kind of drag by the number of pointers first, then by where the press fell. The kind
// then holds until endDrag, except that a second pointer turns it into a pinch.
void MagnifyingGlass::beginDrag(QPointF start, bool touch, int pointers)
{
    m_startMagnification = magnification();
    if (pointers >= 2) {
        m_dragKind = DragKind::pinch;
    } else if (m_layout.isOnEdge(start, touch)) {
        m_dragKind = DragKind::resize;
        // How far outside the rim the press fell: 104 from the center of a lens of radius 100
        // gives 4, and 97 gives -3.
        m_rimGrabOffset = QLineF(start, m_layout.center).length() - m_layout.radius;
        // The direction freezes while the rim is dragged.
        m_settle.stop();
        // Taken from the layout on screen, so a rim grabbed in mid-turn freezes at the angle it
        // shows. With the animation stopped, relayout uses this angle as it is.
        m_settleAngle = m_layout.angle();
    } else {
        m_dragKind = DragKind::move;
        m_dragStartPointer = start;
        m_dragStartTip = m_tip;
    }
    applyCursor();
    relayout();
}

void MagnifyingGlass::updateDrag(QPointF focal, int pointers, double scale)
{
    // The magnification of this moment becomes the base of the pinch. Lifting one finger does not
    // turn the pinch back into a move.
    if (pointers >= 2 && m_dragKind != DragKind::pinch) {
        m_dragKind = DragKind::pinch;
        m_startMagnification = magnification();
        applyCursor();
    }
    switch (m_dragKind) {
    case DragKind::move:
        // Measured from the start of the drag, not from the last event. With the tip at x 100 and
        // the pointer at 300, moving to 340 asks for 140; an area ending at 120 holds the tip
        // there, and it moves again once the pointer is back below 320.
        m_tip = clampIntoRect(m_dragStartTip + (focal - m_dragStartPointer), m_area);
        if (m_glassKey)
            MagnifyingGlassSession::instance().setTipOffset(*m_glassKey, m_tip - m_area.topLeft());
        relayout();
        break;
    case DragKind::resize: {
        const double radius = glassRadiusForRimDrag(m_tip, m_settleAngle, focal, m_rimGrabOffset);
        // Every glass takes the new size from now on.
        MagnifyingGlassSession::instance().setDiameter(clampGlassDiameter(2 * radius));
        relayout();
        break;
    }
    case DragKind::pinch:
        // Changes of up to 5% are ignored, so resting fingers do not step the value. The scale
        // applies to the starting magnification, so events do not compound: from 2, a scale of 1.5
        // picks the step nearest to 3.
        if (std::abs(scale - 1) > 0.05)
            setMagnification(nearestMagnification(m_startMagnification * scale));
        break;
    case DragKind::none:
        break;
    }
}

void MagnifyingGlass::endDrag()
{
    const bool resized = m_dragKind == DragKind::resize;
    // Cleared before the relayout below, whose repaint of the cover then leaves out the crosshair.
    m_dragKind = DragKind::none;
    m_pointerDownPosition.reset();
    if (resized) {
        // Back to the automatic direction, the short way round.
        m_settle.stop();
        m_settle.start();
    }
    applyCursor();
    relayout();
}

void MagnifyingGlass::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pointerDownPosition = event->position();
    beginDrag(event->position(), false, 1);
    event->accept();
}

void MagnifyingGlass::mouseMoveEvent(QMouseEvent *event)
{
    // The hover cursor is left alone during a drag, so a rim grabbed with the mouse keeps its
    // resize cursor.
    if (m_dragKind != DragKind::none) {
        updateDrag(event->position(), 1, 1);
        return;
    }
    setHoverCursor(m_layout.isOnEdge(event->position(), false)
                       ? std::optional(m_layout.resizeCursorAt(event->position()))
                       : std::nullopt);
}

void MagnifyingGlass::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragKind != DragKind::none)
        endDrag();
}

void MagnifyingGlass::wheelEvent(QWheelEvent *event)
{
    // Only Alt with the wheel is the glass's; everything else scrolls what lies below.
    if (!event->modifiers().testFlag(Qt::AltModifier)) {
        forwardWheel(event);
        return;
    }
    event->accept();
    // Qt turns a vertical wheel with Alt into a horizontal one on some platforms.
    const QPoint delta = event->angleDelta();
    const int vertical = delta.y() != 0 ? delta.y() : delta.x();
    const int pixels = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->pixelDelta().x();
    // Only the sign counts: deltas of 120 and 15 are both one step up. Pixel deltas serve when the
    // angle delta is zero.
    const int amount = vertical != 0 ? vertical : pixels;
    if (amount == 0)
        return;
    // Scrolling down (towards the user) gives less magnification.
    stepMagnification(amount > 0);
}

void MagnifyingGlass::forwardWheel(QWheelEvent *event)
{
    // To what lies under the lens, as if the glass were not there.
    QWidget *top = window();
    // childAt passes over widgets that are transparent for the mouse, along with their children,
    // so it finds what lies beneath. The attribute is taken back at once, or the glass would get
    // no more pointers.
    const QPoint inWindow = mapTo(top, event->position().toPoint());
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget *below = top->childAt(inWindow);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (!below || below == this || isAncestorOf(below)) {
        event->ignore();
        return;
    }
    // The position is given in the coordinates of the receiving widget; the global position stays
    // as it was.
    QWheelEvent forwarded(below->mapFrom(top, QPointF(inWindow)), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(below, &forwarded);
    // Accepted, so that Qt does not offer the same wheel event to the glass's parent as well.
    event->accept();
}

void MagnifyingGlass::leaveEvent(QEvent *event)
{
    setHoverCursor(std::nullopt);
    QWidget::leaveEvent(event);
}

// Touch and native gestures have no handlers of their own in QWidget, so they are taken here.
// Returning true for TouchBegin is what makes Qt send the updates that follow.
bool MagnifyingGlass::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        const QList<QEventPoint> &points = touch->points();
        QList<QPointF> down;
        for (const QEventPoint &point : points) {
            // A finger just lifted is still listed in the event, and must not count as down.
            if (point.state() != QEventPoint::Released)
                down.append(point.position());
        }
        if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel || down.isEmpty()) {
            if (m_dragKind != DragKind::none)
                endDrag();
            return true;
        }
        QPointF focal;
        // The mean of the fingers: (10, 0) and (30, 0) give (20, 0).
        for (const QPointF &point : down)
            focal += point / double(down.size());
        const double distance = down.size() >= 2 ? QLineF(down.at(0), down.at(1)).length() : 0;
        if (m_dragKind == DragKind::none) {
            m_pointerDownPosition = focal;
            beginDrag(focal, true, int(down.size()));
            m_pinchStartDistance = distance;
            return true;
        }
        // A second finger that joins a drag sets the starting distance now, so its scale begins at
        // 1. This must come before updateDrag, which changes the kind to pinch. Fingers going from
        // 100 to 150 apart then give 1.5.
        if (down.size() >= 2 && (m_dragKind != DragKind::pinch || m_pinchStartDistance <= 0))
            m_pinchStartDistance = distance;
        const double scale = m_pinchStartDistance > 0 && distance > 0 ? distance / m_pinchStartDistance : 1;
        updateDrag(focal, int(down.size()), scale);
        return true;
    }
    case QEvent::NativeGesture: {
        // A touchpad pinch.
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture) {
            m_nativeZoom = 1;
            // Two pointers are passed so that this is a pinch wherever the cursor is, even on the
            // rim.
            beginDrag(gesture->position(), false, 2);
        } else if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // A zoom that comes without a begin starts the pinch itself.
            if (m_dragKind == DragKind::none) {
                m_nativeZoom = 1;
                beginDrag(gesture->position(), false, 2);
            }
            // Each event brings only its own increment: 0.1 twice gives 1.21.
            m_nativeZoom *= 1 + gesture->value();
            updateDrag(gesture->position(), 2, m_nativeZoom);
        } else if (gesture->gestureType() == Qt::EndNativeGesture && m_dragKind != DragKind::none) {
            endDrag();
        }
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void MagnifyingGlass::setHoverCursor(std::optional<Qt::CursorShape> cursor)
{
    if (cursor == m_hoverCursor)
        return;
    m_hoverCursor = cursor;
    applyCursor();
}

void MagnifyingGlass::applyCursor()
{
    // The rim's cursor wins over the hands, during a drag too.
    if (m_hoverCursor)
        setCursor(*m_hoverCursor);
    else if (m_dragKind == DragKind::move)
        setCursor(Qt::ClosedHandCursor);
    else
        setCursor(Qt::OpenHandCursor);
}

} // namespace quillmere
