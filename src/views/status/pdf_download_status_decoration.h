#pragma once

#include "models/pdf_download_snapshot.h"
#include "views/rail/navigation_rail_icon_decoration.h"
#include "views/status/stadium_progress_painter.h"

#include <QPointer>
#include <QVariantAnimation>

namespace quillmere {

class PdfDownloadService;

// A document's download state drawn round its icon: a progress outline while the first
// download runs (a travelling segment while the progress is unknown), an error dot after a
// failed first download, nothing once a verified file is cached. The rail draws it round the
// document's rail icon; PdfDownloadStatusIcon hosts it round any widget.
class PdfDownloadStatusDecoration : public NavigationRailIconDecoration
{
    Q_OBJECT

public:
    static constexpr int kIndeterminateLoopMs = 1500;
    static constexpr qreal kBadgeDiameter = 6;

    explicit PdfDownloadStatusDecoration(QObject *parent = nullptr);
    // Follows the service's snapshots.
    explicit PdfDownloadStatusDecoration(PdfDownloadService *service, QObject *parent = nullptr);

    void setSnapshot(const PdfDownloadSnapshot &snapshot);
    const PdfDownloadSnapshot &snapshot() const { return m_snapshot; }

    // No cached file, and a refresh or download running.
    bool isActive() const;
    // Active without a known progress: the segment travels.
    bool isIndeterminate() const;
    bool showsBadge() const;
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }
    // What the outline is painted with now (for an inactive decoration: nothing is painted).
    StadiumProgressPainter progressPainter(const AppTheme &theme) const;

    // The outline centred on the icon box; the dot on its top right corner.
    void paintBelow(QPainter &painter, const QRectF &iconBox, const AppTheme &theme) const override;
    void paintAbove(QPainter &painter, const QRectF &iconBox, const AppTheme &theme) const override;

private:
    void updateAnimation();

    QPointer<PdfDownloadService> m_service;
    PdfDownloadSnapshot m_snapshot;
    QVariantAnimation m_animation;
};

} // namespace quillmere
