/*
 * Draws a download's state round a rail icon: a progress outline beneath it and an error dot above
 * it. Each change of the service runs follow(), which copies the snapshot, starts or stops the
 * travelling loop and emits changed(). The paint methods work from that copy and the loop's
 * current value, without asking the service.
 */
#include "views/pdf_download_rail_decoration.h"

#include "services/pdf_download_service.h"
#include "theme/app_theme.h"
#include "views/pdf_download_status_icon.h"
#include "views/stadium_progress_painter.h"

#include <QPainter>

namespace quillmere {

PdfDownloadRailDecoration::PdfDownloadRailDecoration(PdfDownloadService *service, QObject *parent)
    : NavigationRailIconDecoration(parent)
    , m_service(service)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(PdfDownloadStatusIcon::kIndeterminateLoopMs);
    m_animation.setLoopCount(-1);
    // Each animation step emits the same signal as a new snapshot does, so a listener needs only
    // one connection.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &NavigationRailIconDecoration::changed);
    if (service)
        connect(service, &Observable::changed, this, &PdfDownloadRailDecoration::follow);
    follow();
}

bool PdfDownloadRailDecoration::isActive() const
{
    return !m_snapshot.hasCachedPdf && (m_snapshot.isDownloading || m_snapshot.isCheckingForUpdates);
}

bool PdfDownloadRailDecoration::showsBadge() const
{
    // A running attempt hides the dot: with an old failure and isDownloading both set, only the
    // outline shows.
    return !m_snapshot.hasCachedPdf && !isActive() && m_snapshot.failure.has_value();
}

void PdfDownloadRailDecoration::follow()
{
    // Once the service is gone the pointer is null and the last snapshot stays in use.
    if (m_service)
        m_snapshot = m_service->snapshot();
    // The travelling segment loops only while the progress is unknown.
    const bool travelling = isActive() && !m_snapshot.downloadProgress();
    if (travelling && m_animation.state() != QAbstractAnimation::Running)
        m_animation.start();
    else if (!travelling)
        m_animation.stop();
    Q_EMIT changed();
}

void PdfDownloadRailDecoration::paintBelow(QPainter &painter, const QRectF &iconBox,
                                           const AppTheme &theme) const
{
    if (!isActive())
        return;
    StadiumProgressPainter progress;
    progress.progress = m_snapshot.downloadProgress();
    progress.phase =
        m_animation.state() == QAbstractAnimation::Running ? m_animation.currentValue().toReal() : 0;
    progress.color = theme.color(&color::ColorScheme::primary);
    progress.trackColor = theme.color(&color::ColorScheme::primary, 0.25);
    painter.save();
    // The painter centres the outline in the area it is given.
    const QSizeF area(StadiumProgressPainter::kWidth, StadiumProgressPainter::kHeight);
    painter.translate(iconBox.center() - QPointF(area.width() / 2, area.height() / 2));
    progress.paint(painter, area);
    painter.restore();
}

void PdfDownloadRailDecoration::paintAbove(QPainter &painter, const QRectF &iconBox,
                                           const AppTheme &theme) const
{
    if (!showsBadge())
        return;
    const qreal d = PdfDownloadStatusIcon::kBadgeDiameter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color(&color::ColorScheme::error));
    // Centred on the box's top right corner: with a diameter of 6, a right edge at 24 and a top at
    // 0, the dot spans 21 to 27 across and -3 to 3 down, so part of it lies outside the box.
    painter.drawEllipse(QRectF(iconBox.right() - d / 2, iconBox.top() - d / 2, d, d));
    painter.restore();
}

} // namespace quillmere
