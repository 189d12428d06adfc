#pragma once

#include "views/magnifier/magnifying_glass_content.h"
#include "views/magnifier/magnifying_glass_layout.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace quillmere {

class MagnifyingGlassFrame;
class MagnifyingGlassPill;

// A round loupe over an area of its host: the lens (the content, clipped to a disc), the rim
// with the arrow whose tip marks the point enlarged, and the magnification pill. Dragging the
// lens moves the tip (kept inside the area), dragging the rim resizes the lens around a fixed
// tip, a pinch or Alt with the wheel changes the magnification. The widget covers the host and
// takes pointers only over the lens and the pill; the frame lies in `frameParent` (which lets
// every pointer through) just below it.
class MagnifyingGlass : public QWidget
{
    Q_OBJECT

public:
    enum class DragKind { none, move, resize, pinch };

    MagnifyingGlass(std::optional<int> glassKey, QRectF area,
                    const MagnifyingGlassContentBuilder &contentBuilder, QWidget *frameParent,
                    QWidget *parent);
    ~MagnifyingGlass() override;

    void setArea(QRectF area);
    QRectF area() const { return m_area; }
    // The window's top safe-area inset (none on a desktop).
    void setTopInset(double inset);

    QPointF tip() const { return m_tip; }
    MagnifyingGlassLayout glassLayout() const;
    double magnification() const;
    DragKind dragKind() const { return m_dragKind; }
    bool isSettling() const { return m_settle.state() == QAbstractAnimation::Running; }
    MagnifyingGlassContent *content() const { return m_content; }
    MagnifyingGlassPill *pill() const { return m_pill; }
    MagnifyingGlassFrame *frame() const;

    // Steps the shared magnification one step up or down, when there is one.
    void stepMagnification(bool up);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void beginDrag(QPointF start, bool touch, int pointers);
    void updateDrag(QPointF focal, int pointers, double scale);
    void endDrag();
    void forwardWheel(QWheelEvent *event);
    void setHoverCursor(std::optional<Qt::CursorShape> cursor);
    void applyCursor();
    void setMagnification(double magnification);
    // Lays the lens, the frame and the pill out for the current tip, size and direction.
    void relayout();
    double settleProgress() const;

    std::optional<int> m_glassKey;
    QRectF m_area;
    double m_topInset = 0;
    QPointF m_tip;
    MagnifyingGlassLayout m_layout;
    DragKind m_dragKind = DragKind::none;
    std::optional<Qt::CursorShape> m_hoverCursor;
    double m_startMagnification = 2;
    std::optional<QPointF> m_pointerDownPosition;
    QPointF m_dragStartPointer;
    QPointF m_dragStartTip;
    double m_rimGrabOffset = 0;
    std::optional<double> m_settleAngle;
    QVariantAnimation m_settle;
    double m_pinchStartDistance = 0;
    double m_nativeZoom = 1;

    MagnifyingGlassContent *m_content = nullptr;
    QPointer<MagnifyingGlassFrame> m_frame;
    MagnifyingGlassPill *m_pill = nullptr;
};

} // namespace quillmere
