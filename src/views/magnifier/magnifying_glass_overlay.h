#pragma once

#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_content.h"
#include "views/scope.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillmere {

// The area the magnifying glass lives in: the shell publishes one, the Resources hub attaches
// the panel that shows its entries.
class MagnifyingGlassAreaKey : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void attach(QWidget *area);
    QWidget *area() const { return m_area; }
    // The area's rectangle in `reference`'s coordinates; none while it is not attached, not
    // shown or not laid out.
    std::optional<QRectF> areaRect(const QWidget *reference) const;

Q_SIGNALS:
    void attachedChanged();

private:
    QPointer<QWidget> m_area;
};

inline constexpr Scope<MagnifyingGlassAreaKey> MagnifyingGlassScope{"MagnifyingGlassScope"};

// The glass over its whole host, for as long as it exists: follows the area (after every
// change of its geometry and of the host's size), shows nothing while the area is missing or
// empty, and closes on Escape unless a text field has the focus or a dialog or popover covers
// it. It lets every pointer through; the glass takes those over its lens and pill.
class MagnifyingGlassOverlay : public QWidget
{
    Q_OBJECT

public:
    struct Arguments
    {
        MagnifyingGlassAreaKey *areaKey = nullptr;
        // The place it was opened for; the tip is remembered per place.
        std::optional<int> glassKey;
        MagnifyingGlassContentBuilder contentBuilder;
        std::function<void()> onClose;
    };

    MagnifyingGlassOverlay(Arguments arguments, QWidget *host);
    ~MagnifyingGlassOverlay() override;

    MagnifyingGlass *glass() const { return m_glass; }
    std::optional<QRectF> area() const { return m_area; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followArea();
    void watchArea();

    Arguments m_arguments;
    std::optional<QRectF> m_area;
    QPointer<QWidget> m_watchedArea;
    QPointer<MagnifyingGlass> m_glass;
    bool m_followScheduled = false;
};

} // namespace quillmere
