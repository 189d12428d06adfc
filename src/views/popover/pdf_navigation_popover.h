#pragma once

#include "views/popover/pdf_navigation_popover_geometry.h"

#include <QCoro/QCoroTask>

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace quillmere {

class RouteStack;
class PopoverTransitionEffect;

// Makes the panel's content; `context` is the panel it goes into.
using PdfNavigationPopoverBodyBuilder = std::function<QWidget *(QWidget *context)>;

// The panel of an open popover: fill and outline (with the arrow) around the content. The
// outline's outer half lies past the panel's box, so the widget is kOutlineRoom larger all
// round than the panel.
class PdfNavigationPopoverFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kOutlineRoom = 2;

    PdfNavigationPopoverFrame(QColor background, QColor border, QWidget *parent);

    QWidget *content() const { return m_content; }
    void setContent(QWidget *content);
    const PdfNavigationPopoverLayout &popoverLayout() const { return m_layout; }
    // `layout` in window coordinates of the overlay this frame lies in.
    void applyLayout(const PdfNavigationPopoverLayout &layout);

    QColor background() const { return m_background; }
    QColor border() const { return m_border; }
    void setColors(QColor background, QColor border);
    qreal borderWidth() const { return PdfNavigationPopoverMetrics::kBorderWidth; }
    // The outline in this widget's coordinates.
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_background;
    QColor m_border;
    PdfNavigationPopoverLayout m_layout;
    QPointer<QWidget> m_content;
    QWidget *m_outline;
    QSize m_maskSize;
};

// The modal overlay of one open popover on the window's root route stack: a transparent
// barrier over the whole window (a press on it closes the popover) with the panel pointing
// at its anchor. It grows out of the arrow's tip and fades in over 200 ms, and shrinks back
// the same way when closed; Escape (held or not) closes it. While it moves, the anchor is
// measured again every frame until it has stood still for two frames.
class PdfNavigationPopoverRoute : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFrameMs = 16;

    // Opens a popover over `anchor`'s window and returns its overlay (owned by the window).
    static PdfNavigationPopoverRoute *open(QWidget *anchor, const PdfNavigationPopoverBodyBuilder &body,
                                           QColor background, QColor border,
                                           PdfNavigationPopoverSide preferredSide);
    ~PdfNavigationPopoverRoute() override;

    // The popover `context` lies in, if any.
    static PdfNavigationPopoverRoute *of(const QWidget *context);

    // Closes with `result` (shrinking back into the arrow). Closing twice keeps the first result.
    void close(const QVariant &result = {});
    // The polite close of a dismiss: the popover always allows it.
    bool maybePop(const QVariant &result = {});

    bool isTopmost() const;
    bool isClosing() const { return m_state == State::closing || m_state == State::closed; }
    // 0 closed ... 1 open.
    qreal transitionValue() const;

    QWidget *anchor() const { return m_anchor; }
    QRectF anchorRect() const { return m_anchorRect; }
    PdfNavigationPopoverSide preferredSide() const { return m_preferredSide; }
    PdfNavigationPopoverFrame *frame() const { return m_frame; }
    // Frames the anchor is still to be measured in.
    int followCounter() const { return m_followCounter; }

Q_SIGNALS:
    // Once, when the popover has closed (or its window went away), with the close value.
    void completed(const QVariant &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class State { opening, open, closing, closed };

    PdfNavigationPopoverRoute(QWidget *window, QWidget *anchor, QColor background, QColor border,
                              PdfNavigationPopoverSide preferredSide);
    void measureAnchor();
    void relayout();
    void startFollowing();
    void followStep();
    void setTransition(qreal value);
    void finishClose();
    void complete();

    QPointer<QWidget> m_anchor;
    PdfNavigationPopoverSide m_preferredSide;
    QPointer<RouteStack> m_routes;
    PdfNavigationPopoverFrame *m_frame;
    PopoverTransitionEffect *m_effect = nullptr;
    QVariantAnimation m_animation;
    State m_state = State::opening;
    QVariant m_result;
    bool m_completed = false;
    QRectF m_anchorRect;
    int m_followCounter = 0;
    QPointer<QWidget> m_previousFocus;
    std::function<void()> m_lowerClickBarrier;
    std::function<void()> m_releaseWebViewCover;
};

// Opens a popover pointing at `anchor` on the window's root route stack. The task completes
// when the popover has closed, with the value it was closed with (none when dismissed).
QCoro::Task<QVariant> showPdfNavigationPopover(QWidget *anchor, PdfNavigationPopoverBodyBuilder body,
                                               QColor background, QColor border,
                                               PdfNavigationPopoverSide preferredSide);

// Completes when `route` has closed, with the value it was closed with, also when the route is
// taken apart with its window without being closed.
QCoro::Task<QVariant> pdfNavigationPopoverClosed(PdfNavigationPopoverRoute *route);

// The dismiss intent inside a popover (Escape): closes the window's topmost overlay politely.
struct DismissPdfNavigationPopoverAction
{
    static void invoke(const QWidget *context);
};

} // namespace quillmere
