/*
 * Stacks three layers: the decoration's outline painted by the icon itself, the child, and a
 * transparent sheet on top for the decoration's dot. Both painters take their box from childBox(),
 * and the decoration's changed signal repaints both. The sheet has to stay topmost and as large as
 * the icon, which resizeEvent() sees to.
 */
#include "views/status/pdf_download_status_icon.h"

#include "theme/theme_notifier.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace quillmere {

namespace {

// Paints what lies over the child (the error dot); pointer events pass through.
class AboveChild : public QWidget
{
public:
    AboveChild(PdfDownloadStatusIcon *icon, std::function<QRectF()> childBox)
        : QWidget(icon)
        , m_icon(icon)
        , m_childBox(std::move(childBox))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The box is in the icon's coordinates; it fits here only because resizeEvent() lays this
        // widget over the icon's whole rect.
        m_icon->decoration().paintAbove(painter, m_childBox(), appTheme(this));
    }

private:
    PdfDownloadStatusIcon *m_icon;
    std::function<QRectF()> m_childBox;
};

} // namespace

PdfDownloadStatusIcon::PdfDownloadStatusIcon(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_decoration(new PdfDownloadStatusDecoration(this))
{
    if (m_child)
        m_child->setParent(this);
    m_above = new AboveChild(this, [this] { return childBox(); });
    connect(m_decoration, &NavigationRailIconDecoration::changed, this, [this] {
        update();
        m_above->update();
    });
}

QRectF PdfDownloadStatusIcon::childBox() const
{
    return QRectF(m_child ? m_child->geometry() : rect());
}

QSize PdfDownloadStatusIcon::sizeHint() const
{
    // 54 + 2 by 30 + 2 gives 56 x 32, as half the stroke falls outside the path on each side.
    const QSize outline(
        int(std::ceil(StadiumProgressPainter::kWidth + StadiumProgressPainter::kStrokeWidth)),
        int(std::ceil(StadiumProgressPainter::kHeight + StadiumProgressPainter::kStrokeWidth)));
    return m_child ? m_child->sizeHint().expandedTo(outline) : outline;
}

void PdfDownloadStatusIcon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_child) {
        // The child gets no more than its hint: 24 x 24 in 56 x 32 lands at (16, 4).
        const QSize size = m_child->sizeHint().boundedTo(event->size());
        m_child->setGeometry(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
    m_above->setGeometry(rect());
    m_above->raise();
}

void PdfDownloadStatusIcon::paintEvent(QPaintEvent *)
{
    // Beneath the child, which paints over it.
    QPainter painter(this);
    m_decoration->paintBelow(painter, childBox(), appTheme(this));
}

} // namespace quillmere
