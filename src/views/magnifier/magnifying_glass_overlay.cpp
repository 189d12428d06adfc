/*
 * Creates, moves and deletes the glass as its area appears, changes and goes. The area key tracks
 * the attached widget; the overlay watches that widget and its host through event filters and
 * schedules followArea, which brings geometry, area and glass in line. The constructor runs the
 * same step directly. A filter on the application also picks up Escape, which calls the close
 * handler from a timer.
 */
#include "views/magnifier/magnifying_glass_overlay.h"

#include "input/app_action_dispatcher.h"
#include "views/magnifier/magnifying_glass.h"
#include "views/route_stack.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace quillmere {

void MagnifyingGlassAreaKey::attach(QWidget *area)
{
    if (m_area == area)
        return;
    m_area = area;
    Q_EMIT attachedChanged();
}

std::optional<QRectF> MagnifyingGlassAreaKey::areaRect(const QWidget *reference) const
{
    // The shared window matters: both origins are mapped to it below, and mapTo needs an ancestor
    // of the widget.
    if (!m_area || !reference || !m_area->isVisible() || m_area->window() != reference->window())
        return std::nullopt;
    const QPoint topLeft = m_area->mapTo(reference->window(), QPoint(0, 0)) -
                           reference->mapTo(reference->window(), QPoint(0, 0));
    return QRectF(QRect(topLeft, m_area->size()));
}

MagnifyingGlassOverlay::MagnifyingGlassOverlay(Arguments arguments, QWidget *host)
    : QWidget(host)
    , m_arguments(std::move(arguments))
{
    setObjectName(QStringLiteral("magnifying-glass-overlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(host->rect());
    host->installEventFilter(this);
    // Key presses go to the focused widget, so Escape has to be caught for the whole application.
    // The host's events now arrive twice, here and through its own filter; m_followScheduled keeps
    // that to one update.
    qApp->installEventFilter(this);
    if (m_arguments.areaKey)
        connect(m_arguments.areaKey, &MagnifyingGlassAreaKey::attachedChanged, this, [this] {
            watchArea();
            followArea();
        });
    show();
    raise();
    watchArea();
    followArea();
}

MagnifyingGlassOverlay::~MagnifyingGlassOverlay()
{
    // The QPointer is null if the glass is already gone, and deleting null does nothing.
    delete m_glass.data();
}

void MagnifyingGlassOverlay::watchArea()
{
    // The filter leaves the old widget before the new one is recorded, otherwise its events would
    // keep arriving.
    if (m_watchedArea)
        m_watchedArea->removeEventFilter(this);
    m_watchedArea = m_arguments.areaKey ? m_arguments.areaKey->area() : nullptr;
    if (m_watchedArea)
        m_watchedArea->installEventFilter(this);
}

void MagnifyingGlassOverlay::followArea()
{
    // Reset before anything else, so a geometry change during this pass can schedule another.
    m_followScheduled = false;
    QWidget *host = parentWidget();
    if (!host)
        return;
    if (geometry() != host->rect())
        setGeometry(host->rect());
    const std::optional<QRectF> area =
        m_arguments.areaKey ? m_arguments.areaKey->areaRect(host) : std::nullopt;
    const bool usable = area && area->left() < area->right() && area->top() < area->bottom();
    m_area = usable ? area : std::nullopt;
    if (!m_area) {
        // An unusable area removes the glass altogether; the next usable one builds a new glass.
        delete m_glass.data();
        return;
    }
    if (!m_glass) {
        m_glass = new MagnifyingGlass(m_arguments.glassKey, *m_area, m_arguments.contentBuilder, this, host);
        m_glass->show();
        m_glass->raise();
        return;
    }
    if (m_glass->geometry() != host->rect())
        m_glass->setGeometry(host->rect());
    m_glass->setArea(*m_area);
}

bool MagnifyingGlassOverlay::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((watched == parentWidget() || watched == m_watchedArea) &&
        (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide)) {
        // After the layout pass that caused it, once per burst.
        if (!m_followScheduled) {
            m_followScheduled = true;
            QTimer::singleShot(0, this, &MagnifyingGlassOverlay::followArea);
        }
    }
    // An application filter also sees events for objects that are not widgets, such as QWindow, so
    // the type is checked before the cast. Other windows' keys are left alone.
    if (type == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == window()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const RouteStack *routes = RouteStackScope.maybeOf(this);
        // Without a route stack the overlay counts as topmost.
        const bool current = !routes || routes->isInTopmostRoute(this);
        if (key->key() == Qt::Key_Escape && current && !AppActionDispatcher::focusIsInEditableText()) {
            // Escape is consumed even without a handler. The timer holds its own copy of the
            // handler, which stays valid if the call deletes the overlay, and is dropped if the
            // overlay goes first.
            if (m_arguments.onClose) {
                // The handler may delete this overlay; it runs after the event is done with.
                QTimer::singleShot(0, this, [onClose = m_arguments.onClose] { onClose(); });
            }
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmere
