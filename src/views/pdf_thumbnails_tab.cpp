/*
 * Fills the thumbnails tab with a single label, centred by the layout, saying that thumbnails
 * become available once the PDF loads.
 */
#include "views/pdf_thumbnails_tab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

QList<QList<int>> thumbnailPageGroups(int, PdfPageDistribution)
{
    return {};
}

PdfThumbnailsTab::PdfThumbnailsTab(SharedPdfViewerControllerHolder &, PdfNavigationSessionState &, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Thumbnails become available once the PDF loads."), this), 0,
                      Qt::AlignCenter);
}

} // namespace quillmere
