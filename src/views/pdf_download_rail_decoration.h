#pragma once

#include "models/pdf_download_snapshot.h"
#include "views/navigation_rail_icon_decoration.h"

#include <QPointer>
#include <QVariantAnimation>

namespace quillmere {

class PdfDownloadService;

// The download status of a document drawn round its rail icon: the same progress outline and
// error dot as PdfDownloadStatusIcon, following the service until a verified copy is cached.
class PdfDownloadRailDecoration : public NavigationRailIconDecoration
{
    Q_OBJECT

public:
    explicit PdfDownloadRailDecoration(PdfDownloadService *service, QObject *parent = nullptr);

    bool isActive() const;
    bool showsBadge() const;

    void paintBelow(QPainter &painter, const QRectF &iconBox, const AppTheme &theme) const override;
    void paintAbove(QPainter &painter, const QRectF &iconBox, const AppTheme &theme) const override;

private:
    void follow();

    QPointer<PdfDownloadService> m_service;
    PdfDownloadSnapshot m_snapshot;
    QVariantAnimation m_animation;
};

} // namespace quillmere
