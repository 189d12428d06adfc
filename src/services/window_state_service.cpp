#include "services/window_state_service.h"

#include "foundation/async.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillmere {

namespace {

bool isUsableBounds(const QRectF &bounds)
{
    return std::isfinite(bounds.left()) && std::isfinite(bounds.top()) && std::isfinite(bounds.width()) &&
           std::isfinite(bounds.height()) && bounds.width() > 0 && bounds.height() > 0;
}

// At least the minimum where the display has room for it; on a display smaller than that
// the display's own extent wins, so the window stays fully visible.
double fitExtent(double wanted, double available)
{
    return std::min(std::max(wanted, WindowStateService::kMinimumExtent), available);
}

QRectF centeredDefaultBounds(const QRectF &display)
{
    const double width = fitExtent(WindowStateService::kDefaultSize.width(), display.width());
    const double height = fitExtent(WindowStateService::kDefaultSize.height(), display.height());
    return {display.left() + (display.width() - width) / 2, display.top() + (display.height() - height) / 2,
            width, height};
}

// Left and top edges inclusive, right and bottom edges exclusive.
bool containsPoint(const QRectF &area, const QPointF &point)
{
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() &&
           point.y() < area.bottom();
}

// The display holding the bounds' centre, or else the one overlapping them most.
std::optional<QRectF> selectTargetDisplay(const QRectF &bounds, const QList<QRectF> &displays)
{
    const QPointF centre = bounds.center();
    for (const QRectF &display : displays) {
        if (containsPoint(display, centre))
            return display;
    }
    std::optional<QRectF> best;
    double bestArea = 0;
    for (const QRectF &display : displays) {
        const QRectF overlap = display.intersected(bounds);
        if (overlap.width() <= 0 || overlap.height() <= 0)
            continue;
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = display;
        }
    }
    return best;
}

QRectF clampToBounds(const QRectF &bounds, const QRectF &display)
{
    const double width = fitExtent(bounds.width(), display.width());
    const double height = fitExtent(bounds.height(), display.height());
    const double left = std::clamp(bounds.left(), display.left(), display.right() - width);
    const double top = std::clamp(bounds.top(), display.top(), display.bottom() - height);
    return {left, top, width, height};
}

} // namespace

WindowStateService::WindowStateService(PreferenceStore &store,
                                       std::unique_ptr<WindowStateWindowAdapter> window,
                                       std::unique_ptr<WindowDisplayBoundsProvider> displays,
                                       std::chrono::milliseconds saveDelay, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_window(std::move(window))
    , m_displays(std::move(displays))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this,
            [this] { startDetached(save(), QStringLiteral("while saving the window bounds")); });
}

WindowStateService::~WindowStateService() = default;

bool WindowStateService::restoreAndApply()
{
    const std::optional<WindowRestoreState> state = restore();
    if (!state) {
        // The window's own size may not fit a small or scaled screen: a first start opens at the
        // default size, centred in the usable area of the first display and never beyond it.
        if (const std::optional<QRectF> bounds = defaultBounds(m_displays->getAvailableDisplayBounds()))
            m_window->setBounds(*bounds);
        return false;
    }
    m_window->setBounds(state->bounds);
    if (state->maximized)
        m_window->maximize();
    return true;
}

std::optional<WindowRestoreState> WindowStateService::restore() const
{
    const auto x = m_store.getDouble(prefkeys::windowStateX);
    const auto y = m_store.getDouble(prefkeys::windowStateY);
    const auto width = m_store.getDouble(prefkeys::windowStateWidth);
    const auto height = m_store.getDouble(prefkeys::windowStateHeight);
    if (!x || !y || !width || !height)
        return std::nullopt;
    const auto bounds =
        validateBounds(QRectF(*x, *y, *width, *height), m_displays->getAvailableDisplayBounds());
    if (!bounds)
        return std::nullopt;
    return WindowRestoreState{*bounds, m_store.getBool(prefkeys::windowStateIsMaximized).value_or(false)};
}

std::optional<QRectF> WindowStateService::defaultBounds(const QList<QRectF> &displays)
{
    if (displays.isEmpty())
        return std::nullopt;
    return centeredDefaultBounds(displays.first());
}

std::optional<QRectF> WindowStateService::validateBounds(const QRectF &stored, const QList<QRectF> &displays)
{
    if (displays.isEmpty()) {
        // Without a display to check against, only bounds that make sense at all are applied.
        if (!isUsableBounds(stored))
            return std::nullopt;
        return QRectF(stored.topLeft(), QSizeF(std::max(stored.width(), kMinimumExtent),
                                               std::max(stored.height(), kMinimumExtent)));
    }
    if (!isUsableBounds(stored))
        return centeredDefaultBounds(displays.first());
    const std::optional<QRectF> target = selectTargetDisplay(stored, displays);
    if (!target)
        return centeredDefaultBounds(displays.first());
    return clampToBounds(stored, *target);
}

void WindowStateService::scheduleSave()
{
    m_saveTimer.start();
}

QCoro::Task<> WindowStateService::save()
{
    m_saveTimer.stop();
    const bool maximized = m_window->isMaximized();
    const QRectF bounds =
        m_window->getNormalBounds().value_or(QRectF(m_window->getPosition(), m_window->getSize()));

    // Every value is in the store before the first await, and the writes reach the disk in
    // this order, so a quit right after this call cannot lose part of the bounds.
    std::vector<QCoro::Task<>> writes;
    writes.push_back(m_store.setDouble(prefkeys::windowStateX, bounds.x()));
    writes.push_back(m_store.setDouble(prefkeys::windowStateY, bounds.y()));
    writes.push_back(m_store.setDouble(prefkeys::windowStateWidth, bounds.width()));
    writes.push_back(m_store.setDouble(prefkeys::windowStateHeight, bounds.height()));
    writes.push_back(m_store.setBool(prefkeys::windowStateIsMaximized, maximized));

    QPointer<WindowStateService> guard(this);
    for (QCoro::Task<> &write : writes)
        co_await std::move(write);
    if (guard)
        Q_EMIT guard->saved();
}

QCoro::Task<> WindowStateService::flushPendingSave()
{
    if (!m_saveTimer.isActive())
        co_return;
    co_await save();
}

} // namespace quillmere
