#pragma once

#include "views/magnifier/magnifying_glass_layout.h"

#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillmere {

// What the glass tells the content inside its lens. Rectangles and points are in the
// coordinates of the widget the glass floats over (its host); `windowOffset` is the host's
// origin in its window, for contents that convert to the window's coordinates.
struct MagnifyingGlassView
{
    QRectF area;
    MagnifyingGlassLayout layout;
    QRectF sourceRect;
    double magnification = 2;
    QPointF windowOffset;

    bool operator==(const MagnifyingGlassView &) const = default;
};

// The picture inside the lens. It covers the whole glass and paints the lens disc only; the
// glass hands it every new view.
class MagnifyingGlassContent : public QWidget
{
    Q_OBJECT

public:
    explicit MagnifyingGlassContent(QWidget *parent = nullptr);

    const MagnifyingGlassView &view() const { return m_view; }
    void setView(const MagnifyingGlassView &view);

protected:
    virtual void viewChanged(const MagnifyingGlassView &previous);
    // The lens disc, for clipping.
    QPainterPath lensPath() const;
    // Takes the pixels of `source` under the source rectangle, which paintBackdrop draws
    // enlarged into the lens: what a screen magnifier would show.
    void grabBackdrop(QWidget *source);
    // The lens filled with `fill`, then the backdrop when there is one.
    void paintBackdrop(QPainter &painter, const QColor &fill) const;
    // Repaints the lens disc (and where it was).
    void updateLens(const MagnifyingGlassView &previous);

private:
    MagnifyingGlassView m_view;
    QPixmap m_backdrop;
    QRectF m_backdropRect;
};

// Builds the content for one glass, as a child of `glass`.
using MagnifyingGlassContentBuilder = std::function<MagnifyingGlassContent *(QWidget *glass)>;

// The plain glass: the pixels of `source` (usually the pages the glass floats over) behind the
// lens, enlarged. The glass and its frame are never part of the picture.
MagnifyingGlassContentBuilder magnifyingGlassBackdrop(QWidget *source);

} // namespace quillmere
