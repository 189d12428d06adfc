/*
 * Draws the state of the PDF download around a navigation icon: a progress outline below it while
 * work is under way, or an error dot above it after a failure. Snapshots come from the service or
 * are set directly; each different one updates the animation and then emits changed(). What is
 * painted is derived from the last snapshot, and outline and dot exclude each other.
 */
#include "views/status/pdf_download_status_decoration.h"

#include "services/pdf_download_service.h"
#include "theme/app_theme.h"

#include <QPainter>

namespace quillmere {

PdfDownloadStatusDecoration::PdfDownloadStatusDecoration(QObject *parent)
    : NavigationRailIconDecoration(parent)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kIndeterminateLoopMs);
    m_animation.setLoopCount(-1);
    // Every animation step is passed on as changed(), which is what makes the moving outline
    // repaint.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &NavigationRailIconDecoration::changed);
}

PdfDownloadStatusDecoration::PdfDownloadStatusDecoration(PdfDownloadService *service, QObject *parent)
    : PdfDownloadStatusDecoration(parent)
{
    m_service = service;
    if (!service)
        return;
    connect(service, &Observable::changed, this, [this] {
        if (m_service)
            setSnapshot(m_service->snapshot());
    });
    // Takes up the present state at once, as the connection only brings later changes.
    setSnapshot(service->snapshot());
}

void PdfDownloadStatusDecoration::setSnapshot(const PdfDownloadSnapshot &snapshot)
{
    // An equal snapshot is dropped, so repeated notices from the service cause no repaint.
    if (snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    // Comes before the signal, so that listeners already find the animation in its new state.
    updateAnimation();
    Q_EMIT changed();
}

bool PdfDownloadStatusDecoration::isActive() const
{
    // With a cached PDF nothing is shown, not even while a newer one is being fetched.
    return !m_snapshot.hasCachedPdf && (m_snapshot.isDownloading || m_snapshot.isCheckingForUpdates);
}

bool PdfDownloadStatusDecoration::isIndeterminate() const
{
    // A download without a known progress is indeterminate; once a value arrives, even 0, the loop
    // stops and the outline shows that value.
    return isActive() && !m_snapshot.downloadProgress();
}

bool PdfDownloadStatusDecoration::showsBadge() const
{
    // A retry hides the dot while it runs, even if the snapshot still holds the earlier failure.
    return !m_snapshot.hasCachedPdf && !isActive() && m_snapshot.failure.has_value();
}

void PdfDownloadStatusDecoration::updateAnimation()
{
    // Runs only while the progress is unknown; a running loop is left as it is.
    if (isIndeterminate()) {
        if (m_animation.state() != QAbstractAnimation::Running)
            m_animation.start();
    } else {
        m_animation.stop();
    }
}

StadiumProgressPainter PdfDownloadStatusDecoration::progressPainter(const AppTheme &theme) const
{
    StadiumProgressPainter progress;
    progress.progress = m_snapshot.downloadProgress();
    progress.phase = isAnimating() ? m_animation.currentValue().toReal() : 0;
    progress.color = theme.color(&color::ColorScheme::primary);
    progress.trackColor = theme.color(&color::ColorScheme::primary, 0.25);
    return progress;
}

void PdfDownloadStatusDecoration::paintBelow(QPainter &painter, const QRectF &iconBox,
                                             const AppTheme &theme) const
{
    if (!isActive())
        return;
    painter.save();
    // The painter centres the outline in the area it is given.
    const QSizeF area(StadiumProgressPainter::kWidth, StadiumProgressPainter::kHeight);
    // Moves the origin to the area's top left corner, half its size up and left of the icon's
    // centre, because the progress painter draws from the origin.
    painter.translate(iconBox.center() - QPointF(area.width() / 2, area.height() / 2));
    progressPainter(theme).paint(painter, area);
    painter.restore();
}

void PdfDownloadStatusDecoration::paintAbove(QPainter &painter, const QRectF &iconBox,
                                             const AppTheme &theme) const
{
    if (!showsBadge())
        return;
    // On the icon's top right corner, as Material's small badge sits.
    const qreal d = kBadgeDiameter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(&color::ColorScheme::error));
    // The dot lies inside the icon box: with the right edge at 24 it spans 24 - d to 24, and it
    // starts at the top edge.
    painter.drawEllipse(QRectF(iconBox.right() - d, iconBox.top(), d, d));
    painter.restore();
}

} // namespace quillmere
