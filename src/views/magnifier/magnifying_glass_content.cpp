/*
 * Turns each new view of the lens into repaints and, for the plain glass, into an enlarged picture
 * of the widget underneath. The view is stored first, then the virtual hook runs with the previous
 * one. The backdrop variant uses that hook to grab pixels into a cached pixmap, and its paint step
 * just draws that pixmap, clipped to the lens disc.
 */
#include "views/magnifier/magnifying_glass_content.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace quillmere {

namespace {

class BackdropContent : public MagnifyingGlassContent
{
public:
    BackdropContent(QWidget *source, QWidget *parent)
        : MagnifyingGlassContent(parent)
        , m_source(source)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(lensPath());
        paintBackdrop(painter, palette().color(QPalette::Window));
    }

    void viewChanged(const MagnifyingGlassView &previous) override
    {
        grabBackdrop(m_source);
        updateLens(previous);
    }

private:
    // Turns null when the source widget is destroyed; the next grab then leaves no backdrop and
    // the lens shows the plain fill.
    QPointer<QWidget> m_source;
};

} // namespace

MagnifyingGlassContent::MagnifyingGlassContent(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MagnifyingGlassContent::setView(const MagnifyingGlassView &view)
{
    if (view == m_view)
        return;
    // The new view is in place before the hook runs, so overrides read it from the member and the
    // old one from the argument.
    const MagnifyingGlassView previous = std::exchange(m_view, view);
    viewChanged(previous);
}

void MagnifyingGlassContent::viewChanged(const MagnifyingGlassView &previous)
{
    updateLens(previous);
}

void MagnifyingGlassContent::updateLens(const MagnifyingGlassView &previous)
{
    // The extra pixel on each side covers the antialiased edge of the disc.
    update(previous.layout.lensRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    update(m_view.layout.lensRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

QPainterPath MagnifyingGlassContent::lensPath() const
{
    QPainterPath path;
    const MagnifyingGlassLayout &layout = m_view.layout;
    path.addEllipse(layout.center, layout.radius, layout.radius);
    return path;
}

void MagnifyingGlassContent::grabBackdrop(QWidget *source)
{
    // Cleared first, so each early return below leaves a null pixmap, which paintBackdrop takes as
    // fill only.
    m_backdrop = QPixmap();
    if (!source || m_view.sourceRect.isEmpty() || !source->isVisible())
        return;
    // The source rectangle in the source widget's own coordinates, whole pixels around it.
    const QPoint sourceOrigin = source->mapTo(source->window(), QPoint(0, 0));
    // Host coordinates plus the window offset give window coordinates; subtracting the source's
    // origin gives the source's own.
    const QPointF inSource = m_view.sourceRect.topLeft() + m_view.windowOffset - QPointF(sourceOrigin);
    const QRect grabbed =
        QRectF(inSource, m_view.sourceRect.size()).toAlignedRect().intersected(source->rect());
    if (grabbed.isEmpty())
        return;
    m_backdrop = source->grab(grabbed);
    const double scale = m_view.magnification;
    // The grab covers whole pixels and is cut at the source's edges, so it rarely starts where the
    // source rectangle does. With inSource.x at 10.4, a grab from 10 and magnification 2, the
    // picture starts 0.8 left of the lens; the clip hides the overhang.
    m_backdropRect =
        QRectF(m_view.layout.lensRect().topLeft() + (QPointF(grabbed.topLeft()) - inSource) * scale,
               QSizeF(grabbed.size()) * scale);
}

void MagnifyingGlassContent::paintBackdrop(QPainter &painter, const QColor &fill) const
{
    painter.fillRect(m_view.layout.lensRect(), fill);
    if (m_backdrop.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The pixmap's rect counts device pixels while the target is in logical ones, so both are
    // given explicitly.
    painter.drawPixmap(m_backdropRect, m_backdrop, QRectF(m_backdrop.rect()));
    painter.restore();
}

MagnifyingGlassContentBuilder magnifyingGlassBackdrop(QWidget *source)
{
    QPointer<QWidget> guarded(source);
    return
        [guarded](QWidget *glass) -> MagnifyingGlassContent * { return new BackdropContent(guarded, glass); };
}

} // namespace quillmere
