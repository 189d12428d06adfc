#pragma once

#include "models/pdf_download_snapshot.h"
#include "views/stadium_progress_painter.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace quillmere {

// Decorates a document's icon with its download state: a progress outline round the icon
// while the first download runs (travelling while the progress is unknown), an error dot after
// a failed first download, nothing once a verified file is cached. At least as large as the
// outline, so the outline is never clipped; the child sits in the middle.
class PdfDownloadStatusIcon : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIndeterminateLoopMs = 1500;
    static constexpr qreal kBadgeDiameter = 6;

    explicit PdfDownloadStatusIcon(QWidget *child, QWidget *parent = nullptr);

    void setSnapshot(const PdfDownloadSnapshot &snapshot);
    const PdfDownloadSnapshot &snapshot() const { return m_snapshot; }

    // No cached file, and a refresh or download running.
    bool isActive() const;
    // Active without a known progress: the segment travels.
    bool isIndeterminate() const;
    bool showsBadge() const;
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }
    // What the outline would be painted with now (for an inactive icon: nothing to paint).
    StadiumProgressPainter progressPainter() const;

    QWidget *child() const { return m_child; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateAnimation();
    void placeBadge();

    QPointer<QWidget> m_child;
    QWidget *m_badge;
    PdfDownloadSnapshot m_snapshot;
    QVariantAnimation m_animation;
};

} // namespace quillmere
