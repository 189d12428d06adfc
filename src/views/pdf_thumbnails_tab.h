#pragma once

#include "models/pdf_page_distribution.h"

#include <QList>
#include <QWidget>

namespace quillmere {

class PdfNavigationSessionState;
class SharedPdfViewerControllerHolder;

// The pages as the viewer groups them: one per group, or in the double distribution the
// cover alone and then pairs. No groups without pages.
QList<QList<int>> thumbnailPageGroups(int pageCount, PdfPageDistribution distribution);

// The Thumbnails tab: small page images grouped like the viewer's pages; a tap goes there.
class PdfThumbnailsTab : public QWidget
{
    Q_OBJECT

public:
    PdfThumbnailsTab(SharedPdfViewerControllerHolder &holder, PdfNavigationSessionState &session,
                     QWidget *parent = nullptr);
};

} // namespace quillmere
