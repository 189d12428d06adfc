#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace quillmere {

class PreferenceStore;

// The bounds to apply at start and whether to maximize afterwards.
struct WindowRestoreState
{
    QRectF bounds;
    bool maximized = false;

    bool operator==(const WindowRestoreState &) const = default;
};

// The main window as the window state service sees it. Bounds are the window's content area
// in logical desktop coordinates.
class WindowStateWindowAdapter
{
public:
    virtual ~WindowStateWindowAdapter() = default;

    // The bounds the window has when neither maximized nor full screen, if the window knows them.
    virtual std::optional<QRectF> getNormalBounds() const = 0;
    virtual QPointF getPosition() const = 0;
    virtual QSizeF getSize() const = 0;
    virtual void setBounds(const QRectF &bounds) = 0;
    virtual void maximize() = 0;
    virtual bool isMaximized() const = 0;
};

// The usable area of each display (without task bars and docks), in the platform's order.
// The list may be empty.
class WindowDisplayBoundsProvider
{
public:
    virtual ~WindowDisplayBoundsProvider() = default;

    virtual QList<QRectF> getAvailableDisplayBounds() const = 0;
};

// Remembers the main window's position, size and maximized state in the preference store and
// restores them at the next start, moved onto a display that exists now.
class WindowStateService : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultSaveDelay{400};
    static constexpr double kMinimumExtent = 512;
    static constexpr QSizeF kDefaultSize{1024, 768};

    WindowStateService(PreferenceStore &store, std::unique_ptr<WindowStateWindowAdapter> window,
                       std::unique_ptr<WindowDisplayBoundsProvider> displays,
                       std::chrono::milliseconds saveDelay = kDefaultSaveDelay, QObject *parent = nullptr);
    ~WindowStateService() override;

    // Applies the stored bounds (and maximizes when the window was maximized). Answers false when
    // nothing usable is stored; the window then gets the default bounds, or stays where the
    // platform placed it when no display is known.
    bool restoreAndApply();
    // The stored state, validated against the current displays, or nothing when none is stored.
    std::optional<WindowRestoreState> restore() const;

    // (Re)starts the save delay: a drag or a resize produces one save once the window rests.
    void scheduleSave();
    bool hasPendingSave() const { return m_saveTimer.isActive(); }
    // Stores the window's current bounds and maximized state now.
    QCoro::Task<> save();
    // Runs a pending save at once (before quitting); nothing when no save is pending.
    QCoro::Task<> flushPendingSave();

    // The default size (at least 512 x 512 where the display allows it, never larger than its
    // usable area) centred on the first display; nothing when no display is known.
    static std::optional<QRectF> defaultBounds(const QList<QRectF> &displays);
    // Moves stored bounds onto one of `displays` and keeps them at least 512 x 512 where the
    // display allows it. Nothing when no display is known and the bounds are not usable.
    static std::optional<QRectF> validateBounds(const QRectF &stored, const QList<QRectF> &displays);

Q_SIGNALS:
    // A save finished writing every value.
    void saved();

private:
    PreferenceStore &m_store;
    std::unique_ptr<WindowStateWindowAdapter> m_window;
    std::unique_ptr<WindowDisplayBoundsProvider> m_displays;
    QTimer m_saveTimer;
};

} // namespace quillmere
