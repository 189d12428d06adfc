/*
 * Shows a child widget with a download outline painted behind it and an error dot on top. State
 * comes in through setSnapshot(), which stores the snapshot and then brings the loop, the dot and
 * the painting in line with it. The outline is painted by this widget and so lies under the child,
 * while the dot is a widget of its own so that it can lie over the child.
 */
#include "views/pdf_download_status_icon.h"

#include "theme/theme_notifier.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace quillmere {

namespace {

// The error dot, above the icon.
class BadgeDot : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(appTheme(this).color(&color::ColorScheme::error));
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

PdfDownloadStatusIcon::PdfDownloadStatusIcon(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_badge(new BadgeDot(this))
{
    // The child now belongs to this widget and is deleted with it. It is also stacked above the
    // dot, which was made earlier; placeBadge() raises the dot again.
    if (m_child)
        m_child->setParent(this);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->resize(int(kBadgeDiameter), int(kBadgeDiameter));
    m_badge->hide();
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kIndeterminateLoopMs);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    updateAnimation();
}

void PdfDownloadStatusIcon::setSnapshot(const PdfDownloadSnapshot &snapshot)
{
    if (snapshot == m_snapshot)
        return;
    // Stored first, because updateAnimation() and showsBadge() read it.
    m_snapshot = snapshot;
    updateAnimation();
    m_badge->setVisible(showsBadge());
    placeBadge();
    update();
}

bool PdfDownloadStatusIcon::isActive() const
{
    return !m_snapshot.hasCachedPdf && (m_snapshot.isDownloading || m_snapshot.isCheckingForUpdates);
}

bool PdfDownloadStatusIcon::isIndeterminate() const
{
    return isActive() && !m_snapshot.downloadProgress();
}

bool PdfDownloadStatusIcon::showsBadge() const
{
    return !m_snapshot.hasCachedPdf && !isActive() && m_snapshot.failure.has_value();
}

void PdfDownloadStatusIcon::updateAnimation()
{
    // Runs only while the progress is unknown; a running loop is left as it is.
    if (isIndeterminate()) {
        if (m_animation.state() != QAbstractAnimation::Running)
            m_animation.start();
    } else {
        m_animation.stop();
    }
}

StadiumProgressPainter PdfDownloadStatusIcon::progressPainter() const
{
    const AppTheme &theme = appTheme(this);
    StadiumProgressPainter painter;
    painter.progress = m_snapshot.downloadProgress();
    painter.phase = isAnimating() ? m_animation.currentValue().toReal() : 0;
    painter.color = theme.color(&color::ColorScheme::primary);
    painter.trackColor = theme.color(&color::ColorScheme::primary, 0.25);
    return painter;
}

QSize PdfDownloadStatusIcon::sizeHint() const
{
    const QSize outline(
        int(std::ceil(StadiumProgressPainter::kWidth + StadiumProgressPainter::kStrokeWidth)),
        int(std::ceil(StadiumProgressPainter::kHeight + StadiumProgressPainter::kStrokeWidth)));
    // The larger of the two in each dimension: if the outline needs 34 by 26, a child of 40 by 20
    // gives 40 by 26.
    return m_child ? m_child->sizeHint().expandedTo(outline) : outline;
}

void PdfDownloadStatusIcon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_child) {
        // The child keeps its preferred size unless the widget is smaller. In a width of 41 a
        // child of 24 starts at 8, the odd pixel going to the right.
        const QSize size = m_child->sizeHint().boundedTo(event->size());
        m_child->setGeometry(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
    placeBadge();
}

void PdfDownloadStatusIcon::placeBadge()
{
    // On the icon's top right corner, as Material's small badge sits.
    const QRect icon = m_child ? m_child->geometry() : rect();
    // QRect::right() is the last pixel inside, hence the 1: an icon at 8 that is 24 wide has
    // right() 31, and a dot 6 wide goes to 26, so both end at the same edge.
    m_badge->move(icon.right() + 1 - m_badge->width(), icon.top());
    m_badge->raise();
}

void PdfDownloadStatusIcon::paintEvent(QPaintEvent *)
{
    if (!isActive())
        return;
    // Beneath the icon: the child paints over it.
    QPainter painter(this);
    progressPainter().paint(painter, QSizeF(size()));
}

} // namespace quillmere
