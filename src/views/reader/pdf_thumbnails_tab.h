#pragma once

#include "models/pdf_page_distribution.h"
#include "views/reader/pdf_thumbnail_list.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace quillmere {

class PdfDocument;
class PdfNavigationSessionState;
class SharedPdfViewerControllerHolder;

// The pages as the viewer groups them: one per group, or in the double distribution the
// cover alone and then pairs. No groups without pages.
QList<QList<int>> thumbnailPageGroups(int pageCount, PdfPageDistribution distribution);

// Where a page's picture sits in its slot: the two pages of a double spread meet at the spine
// (the even page on the left at its slot's right edge, the odd one at its left edge);
// everything else is centred.
Qt::Alignment thumbnailAlignmentForPage(PdfPageDistribution distribution, int pageNumber, int groupSize);

// The Thumbnails tab: small page images grouped like the viewer's pages; a tap goes there.
class PdfThumbnailsTab : public QWidget
{
    Q_OBJECT

public:
    PdfThumbnailsTab(SharedPdfViewerControllerHolder &holder, PdfNavigationSessionState &session,
                     QWidget *parent = nullptr);

    // The list while the document has pages, else null.
    PdfThumbnailList *list() const { return m_list; }

    // A tapped page: when the viewer is ready, goes there keeping the zoom through the holder's
    // serialized navigation and announces the settled page; otherwise nothing.
    QCoro::Task<> _handleThumbnailTap(int pageNumber);

private:
    void scheduleRebuild();
    void rebuild();
    void regroup();
    QWidget *buildList(const std::shared_ptr<PdfDocument> &document);

    SharedPdfViewerControllerHolder &m_holder;
    PdfNavigationSessionState &m_session;
    QPointer<QWidget> m_content;
    QPointer<PdfThumbnailList> m_list;
    bool m_rebuildScheduled = false;
};

} // namespace quillmere
