/*
 * Shows a panel with an arrow at an anchor widget, over a window-wide barrier that closes it on a
 * press outside. open() measures the anchor, builds the body, lays out the panel, puts the route
 * on the route stack and starts the opening animation; the frame paints the panel and the effect
 * scales and fades it. Closing runs the animation backwards, then gives back the focus, leaves the
 * stack and reports the result once through completed, which the coroutines wait for. Panel and
 * anchor rects are in window coordinates, which equal the route's own because it fills the window.
 */
#include "views/popover/pdf_navigation_popover.h"

#include "pdfviewer/next_signal.h"
#include "services/web_view_click_barrier.h"
#include "services/web_view_cover.h"
#include "theme/theme_notifier.h"
#include "views/material/focus_scope.h"
#include "views/material/material_curves.h"
#include "views/route_stack.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace quillmere {

namespace {

// Draws over the content: the outline with its border colour.
class PopoverOutline : public QWidget
{
public:
    explicit PopoverOutline(PdfNavigationPopoverFrame *frame)
        : QWidget(frame)
        , m_frame(frame)
    {
        // The outline covers the whole frame above the content, so it has to let the mouse through
        // to the views below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_frame->border().isValid())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(m_frame->border(), m_frame->borderWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(m_frame->outline(), pen);
    }

private:
    PdfNavigationPopoverFrame *m_frame;
};

} // namespace

// Scales the panel about the arrow's tip and fades it while the popover opens and closes.
class PopoverTransitionEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setTransition(qreal scale, qreal opacity, QPointF origin)
    {
        m_scale = scale;
        m_opacity = opacity;
        m_origin = origin;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        if (m_scale >= 1 && m_opacity >= 1) {
            drawSource(painter);
            return;
        }
        if (m_scale <= 0 || m_opacity <= 0)
            return;
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setOpacity(painter->opacity() * m_opacity);
        // Keeps the origin fixed while scaling: a point lands at origin + scale x (point -
        // origin), so with origin 100 and scale 0.5 the point 140 is drawn at 120.
        painter->translate(m_origin);
        painter->scale(m_scale, m_scale);
        painter->translate(-m_origin);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_scale = 1;
    qreal m_opacity = 1;
    QPointF m_origin;
};

PdfNavigationPopoverFrame::PdfNavigationPopoverFrame(QColor background, QColor border, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_border(border)
    , m_outline(new PopoverOutline(this))
{
    setObjectName(QStringLiteral("pdf-navigation-popover-frame"));
}

void PdfNavigationPopoverFrame::setContent(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    content->show();
    // setParent() puts the content on top of its siblings, which would hide the outline.
    m_outline->raise();
}

void PdfNavigationPopoverFrame::setColors(QColor background, QColor border)
{
    m_background = background;
    m_border = border;
    update();
    m_outline->update();
}

QPainterPath PdfNavigationPopoverFrame::outline() const
{
    const QPointF room(kOutlineRoom, kOutlineRoom);
    // The layout's arrow and body are relative to the panel, while the frame widget is larger than
    // the panel by kOutlineRoom on each side; the shift makes up for that.
    return PdfNavigationPopoverPath().draw(m_layout.side, m_layout.arrow.translated(room),
                                           m_layout.body.translated(room));
}

void PdfNavigationPopoverFrame::applyLayout(const PdfNavigationPopoverLayout &layout)
{
    const bool moved = !(layout == m_layout);
    m_layout = layout;
    setGeometry(layout.panel.toRect().adjusted(-kOutlineRoom, -kOutlineRoom, kOutlineRoom, kOutlineRoom));
    m_outline->setGeometry(rect());
    if (m_content) {
        const QRect body = layout.body.toRect().translated(kOutlineRoom, kOutlineRoom);
        m_content->setGeometry(body);
        // The content stays inside the rounded corners; the fill and the outline draw the rest.
        if (body.size() != m_maskSize) {
            m_maskSize = body.size();
            m_content->setMask(pdfNavigationPopoverBodyMask(body.size()));
        }
    }
    // setGeometry() alone may repaint nothing, for example where the panel keeps its rect and the
    // arrow shifts along it.
    if (moved) {
        update();
        m_outline->update();
    }
}

void PdfNavigationPopoverFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(), m_background);
}

void PdfNavigationPopoverFrame::mousePressEvent(QMouseEvent *event)
{
    // A press on the panel, even beside its arrow, is not a press on the barrier.
    event->accept();
}

PdfNavigationPopoverRoute::PdfNavigationPopoverRoute(QWidget *window, QWidget *anchor, QColor background,
                                                     QColor border, PdfNavigationPopoverSide preferredSide)
    : QWidget(window)
    , m_anchor(anchor)
    , m_preferredSide(preferredSide)
    , m_routes(RouteStackScope.maybeOf(anchor))
    , m_frame(new PdfNavigationPopoverFrame(background, border, this))
{
    setObjectName(QStringLiteral("pdf-navigation-popover"));
    setAccessibleName(QStringLiteral("Dismiss"));
    // The views inside see what the anchor sees (theme, shortcuts, action dispatch).
    inheritScopes(this, anchor);
    markAsFocusScope(this);
    setGeometry(window->rect());
    window->installEventFilter(this);
    m_frame->installEventFilter(this);
    if (ThemeNotifier *theme = AppThemeScope.maybeOf(this)) {
        setPalette(theme->theme().palette());
        connect(theme, &ThemeNotifier::changed, this,
                [this, theme] { setPalette(theme->theme().palette()); });
    }

    m_animation.setDuration(PdfNavigationPopoverMetrics::kTransitionMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setTransition(value.toReal()); });
    // Runs at the natural end of either direction; the state tells which. stop() does not emit
    // finished, so close() can halt the opening without ending up here.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_state == State::closing) {
            finishClose();
        } else if (m_state == State::opening) {
            m_state = State::open;
            setTransition(1);
        }
    });
}

PdfNavigationPopoverRoute *PdfNavigationPopoverRoute::open(QWidget *anchor,
                                                           const PdfNavigationPopoverBodyBuilder &body,
                                                           QColor background, QColor border,
                                                           PdfNavigationPopoverSide preferredSide)
{
    QWidget *window = anchor->window();
    auto *route = new PdfNavigationPopoverRoute(window, anchor, background, border, preferredSide);
    // Remembered before the body is built, since the body may take the focus.
    route->m_previousFocus = QApplication::focusWidget();

    // A click into a web view (which the barrier cannot see) closes the popover too, unless
    // another overlay has been opened over it meanwhile.
    QPointer<PdfNavigationPopoverRoute> guard(route);
    // The returned function is kept to undo this and is called once, at completion or destruction.
    // The guard covers a callback that comes after the route is gone.
    route->m_lowerClickBarrier = WebViewClickBarrier::instance().raise([guard] {
        if (guard && guard->isTopmost())
            guard->maybePop();
    });
    route->m_releaseWebViewCover = WebViewCover::instance().cover();

    // The layout needs the anchor's rect, and the first transition step needs the layout's scale
    // origin, so these run in this order. The transition is set to 0 before show(), so that the
    // first paint starts from nothing.
    route->measureAnchor();
    if (QWidget *content = body ? body(route->m_frame) : nullptr)
        route->m_frame->setContent(content);
    route->relayout();
    route->setTransition(0);
    route->show();
    route->raise();
    if (route->m_routes)
        route->m_routes->push(route);
    // The overlay holds the keyboard unless the body focused a view of its own.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !route->isAncestorOf(focus))
        route->setFocus(Qt::PopupFocusReason);
    route->m_animation.start();
    route->startFollowing();
    return route;
}

PdfNavigationPopoverRoute::~PdfNavigationPopoverRoute()
{
    // Reached with m_completed unset when the route is destroyed without finishClose(), for
    // example along with its window. It is reported here so that a waiting coroutine can go on.
    if (!m_completed) {
        if (m_lowerClickBarrier)
            std::exchange(m_lowerClickBarrier, {})();
        if (m_releaseWebViewCover)
            std::exchange(m_releaseWebViewCover, {})();
        m_completed = true;
        Q_EMIT completed(m_result);
    }
}

PdfNavigationPopoverRoute *PdfNavigationPopoverRoute::of(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (auto *route = qobject_cast<PdfNavigationPopoverRoute *>(const_cast<QWidget *>(w)))
            return route;
    }
    return nullptr;
}

void PdfNavigationPopoverRoute::close(const QVariant &result)
{
    if (isClosing())
        return;
    m_result = result;
    m_state = State::closing;
    if (!isVisible()) {
        finishClose();
        return;
    }
    // Closing in mid-opening runs back from the point reached: closed 60 ms into the opening, it
    // takes 60 ms to close. A fully open popover starts from the end.
    const int at = m_animation.state() == QAbstractAnimation::Running
                       ? m_animation.currentTime()
                       : PdfNavigationPopoverMetrics::kTransitionMs;
    m_animation.stop();
    m_animation.setDirection(QAbstractAnimation::Backward);
    m_animation.start();
    // Set after start(), because starting a stopped animation backwards jumps to its end.
    m_animation.setCurrentTime(at);
}

bool PdfNavigationPopoverRoute::maybePop(const QVariant &result)
{
    if (isClosing())
        return false;
    close(result);
    return true;
}

bool PdfNavigationPopoverRoute::isTopmost() const
{
    return !m_routes || m_routes->topmost() == this;
}

qreal PdfNavigationPopoverRoute::transitionValue() const
{
    if (m_state == State::closed)
        return 0;
    // At rest the value is 1 when open and 0 otherwise, which includes an opening whose animation
    // has not started yet.
    if (m_animation.state() != QAbstractAnimation::Running)
        return m_state == State::closing ? 0 : (m_state == State::open ? 1 : 0);
    return m_animation.currentValue().toReal();
}

void PdfNavigationPopoverRoute::setTransition(qreal value)
{
    const PdfNavigationPopoverLayout &layout = m_frame->popoverLayout();
    const QPointF origin = layout.scaleOrigin + QPointF(PdfNavigationPopoverFrame::kOutlineRoom,
                                                        PdfNavigationPopoverFrame::kOutlineRoom);
    if (value >= 1) {
        // Open: the panel draws directly, crisp and without the extra pass.
        if (m_effect) {
            // setGraphicsEffect() deletes the effect it replaces, so the pointer is cleared with
            // it; closing creates a new one.
            m_frame->setGraphicsEffect(nullptr);
            m_effect = nullptr;
        }
        return;
    }
    if (!m_effect) {
        m_effect = new PopoverTransitionEffect(m_frame);
        m_frame->setGraphicsEffect(m_effect);
    }
    // The panel's scale follows the animation itself; its opacity eases out.
    m_effect->setTransition(value, easeOutCurve().valueForProgress(value), origin);
}

void PdfNavigationPopoverRoute::measureAnchor()
{
    QWidget *window = parentWidget();
    // An anchor that is gone or not laid out keeps its last known place.
    if (!m_anchor || !window || !m_anchor->isVisible() || m_anchor->window() != window)
        return;
    m_anchorRect = QRectF(QPointF(m_anchor->mapTo(window, QPoint(0, 0))), QSizeF(m_anchor->size()));
}

void PdfNavigationPopoverRoute::relayout()
{
    QWidget *content = m_frame->content();
    const QSizeF window = size();
    const QSizeF maximum = pdfNavigationPopoverContentMaximum(m_preferredSide, window);
    QSizeF wanted = content ? QSizeF(content->sizeHint()) : QSizeF(0, 0);
    if (content && content->hasHeightForWidth()) {
        // Height is asked for at the width the content can really get: a hint of 500 with a
        // maximum of 400 is measured at 400, where wrapped text is taller.
        const int width = qMin(qRound(wanted.width()), int(maximum.width()));
        wanted.setHeight(content->heightForWidth(width));
    }
    const PdfNavigationPopoverLayout layout =
        PdfNavigationPopoverLayout::compute(m_preferredSide, m_anchorRect, wanted, window).snapped();
    m_frame->applyLayout(layout);
    // The scale origin may have moved with the layout, so a running transition is given the new
    // one.
    if (m_effect)
        setTransition(transitionValue());
}

void PdfNavigationPopoverRoute::startFollowing()
{
    const int old = m_followCounter;
    m_followCounter = 2;
    // A counter of 1 or more means a step is already scheduled; starting another would run two
    // timers side by side.
    if (old < 1) {
        QPointer<PdfNavigationPopoverRoute> guard(this);
        QTimer::singleShot(kFrameMs, this, [guard] {
            if (guard)
                guard->followStep();
        });
    }
}

void PdfNavigationPopoverRoute::followStep()
{
    if (m_state == State::closed || !isVisible()) {
        m_followCounter = 0;
        return;
    }
    const QRectF previous = m_anchorRect;
    measureAnchor();
    relayout();
    // Following stops after two steps in a row with the anchor at rest (2, 1, 0); a move in
    // between sets the count back to 2.
    if (m_anchorRect == previous)
        --m_followCounter;
    else
        m_followCounter = 2;
    if (m_followCounter > 0) {
        QPointer<PdfNavigationPopoverRoute> guard(this);
        QTimer::singleShot(kFrameMs, this, [guard] {
            if (guard)
                guard->followStep();
        });
    }
}

void PdfNavigationPopoverRoute::finishClose()
{
    m_state = State::closed;
    m_followCounter = 0;
    // Back to where the keyboard was before the popover opened.
    const QWidget *focus = QApplication::focusWidget();
    // Worked out before hide(), which moves the focus. If the focus has gone to a view outside the
    // popover, it stays there.
    const bool focusWasHere = !focus || focus == this || isAncestorOf(focus);
    hide();
    if (focusWasHere && m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    // Off the stack before completed is emitted, so that a listener that looks at the stack no
    // longer finds this route.
    if (m_routes)
        m_routes->remove(this);
    complete();
    // Deferred, because this can run inside the animation's own finished signal.
    deleteLater();
}

void PdfNavigationPopoverRoute::complete()
{
    if (m_completed)
        return;
    // Set first, so that neither a nested call nor the destructor reports a second time.
    m_completed = true;
    if (m_lowerClickBarrier)
        std::exchange(m_lowerClickBarrier, {})();
    if (m_releaseWebViewCover)
        std::exchange(m_releaseWebViewCover, {})();
    Q_EMIT completed(m_result);
}

bool PdfNavigationPopoverRoute::eventFilter(QObject *watched, QEvent *event)
{
    // The content asked for another size.
    if (watched == m_frame && event->type() == QEvent::LayoutRequest)
        relayout();
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // No layout sizes the route, so it follows the window by hand. The anchor may be laid out
        // later than this event, so its rect is measured over the next frames.
        setGeometry(parentWidget()->rect());
        relayout();
        startFollowing();
    }
    return QWidget::eventFilter(watched, event);
}

void PdfNavigationPopoverRoute::keyPressEvent(QKeyEvent *event)
{
    // Escape alone, held down or not; the keypad flag (Num Lock) does not matter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Goes by the route stack and not straight to this route: with another kind of overlay on
        // top, nothing closes.
        DismissPdfNavigationPopoverAction::invoke(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PdfNavigationPopoverRoute::mousePressEvent(QMouseEvent *event)
{
    // The barrier: a press outside the panel closes the popover.
    event->accept();
    maybePop();
}

bool PdfNavigationPopoverRoute::focusNextPrevChild(bool next)
{
    // Tab keeps to the popover's own views, like in any modal dialog.
    QList<QWidget *> chain;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy())
            chain.append(w);
    }
    // Reported as handled even with nothing to focus, so that Tab is not passed on to the window
    // behind.
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype size = chain.size();
    // Adding size - 1 steps back without a negative remainder: with 3 views, back from 0 is (0 +
    // 2) % 3 = 2, and forward from 2 is 0. Focus outside the chain, as on the route itself, enters
    // at the first or last view.
    const qsizetype target = at < 0 ? (next ? 0 : size - 1) : (at + (next ? 1 : size - 1)) % size;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QCoro::Task<QVariant> showPdfNavigationPopover(QWidget *anchor, PdfNavigationPopoverBodyBuilder body,
                                               QColor background, QColor border,
                                               PdfNavigationPopoverSide preferredSide)
{
    PdfNavigationPopoverRoute *route =
        PdfNavigationPopoverRoute::open(anchor, body, background, border, preferredSide);
    const QVariant result = co_await pdfNavigationPopoverClosed(route);
    co_return result;
}

QCoro::Task<QVariant> pdfNavigationPopoverClosed(PdfNavigationPopoverRoute *route)
{
    // Not QCoro's signal awaiter: it delivers through the route's own event queue, and the
    // completion a route emits while it is destroyed would never arrive.
    auto result = std::make_shared<QVariant>();
    // The application is the context, not the route, so the value still arrives while the route is
    // being destroyed. Connected before nextSignal(), it stores the value before the coroutine
    // resumes, and the shared pointer keeps the storage alive for a slot that outlives the
    // coroutine.
    QObject::connect(route, &PdfNavigationPopoverRoute::completed, QCoreApplication::instance(),
                     [result](const QVariant &value) { *result = value; });
    co_await nextSignal(route, &PdfNavigationPopoverRoute::completed);
    co_return *result;
}

void DismissPdfNavigationPopoverAction::invoke(const QWidget *context)
{
    const RouteStack *routes = RouteStackScope.maybeOf(context);
    // With a stack the topmost overlay decides; without one it is the popover around context. A
    // topmost overlay of another type fails the cast below and is left alone.
    QWidget *top = routes ? routes->topmost() : PdfNavigationPopoverRoute::of(context);
    if (auto *route = qobject_cast<PdfNavigationPopoverRoute *>(top))
        route->maybePop();
}

} // namespace quillmere
