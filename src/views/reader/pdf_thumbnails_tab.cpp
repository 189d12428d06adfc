/*
 * Builds the page groups for the thumbnail list and keeps the tab's content in step with the
 * shared document and the page distribution. A change of document schedules a rebuild after the
 * frame, which puts in either a note or a document view whose content builder creates the list. A
 * change of distribution takes the short way: it only hands new groups to the list that is there.
 * m_list is the link between the two paths and stays null until a document with pages has its
 * list, so regrouping without one does nothing.
 */
#include "views/reader/pdf_thumbnails_tab.h"

#include "foundation/async.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_document_view.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/text_view.h"
#include "views/reader/pdf_thumbnail_list.h"
#include "views/reader/tab_note.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <functional>

namespace quillmere {

namespace {

QWidget *centredBusyIndicator()
{
    auto *box = new QWidget;
    auto *layout = new QGridLayout(box);
    layout->addWidget(new CircularProgressIndicator(box), 0, 0, Qt::AlignCenter);
    return box;
}

} // namespace

QList<QList<int>> thumbnailPageGroups(int pageCount, PdfPageDistribution distribution)
{
    QList<QList<int>> groups;
    // Without this check the double distribution would still add a group for page 1 of an empty
    // document.
    if (pageCount < 1)
        return groups;
    if (distribution != PdfPageDistribution::verticalDouble) {
        groups.reserve(pageCount);
        for (int page = 1; page <= pageCount; ++page)
            groups.append(QList<int>{page});
        return groups;
    }
    // The cover alone, as the viewer shows it, then spreads.
    groups.reserve(pageCount / 2 + 1);
    groups.append(QList<int>{1});
    // Six pages give {1}, {2, 3}, {4, 5}, {6}: the last even page has no partner and stands alone.
    // Five pages end with the full pair {4, 5}.
    for (int page = 2; page <= pageCount; page += 2) {
        if (page + 1 <= pageCount)
            groups.append(QList<int>{page, page + 1});
        else
            groups.append(QList<int>{page});
    }
    return groups;
}

Qt::Alignment thumbnailAlignmentForPage(PdfPageDistribution distribution, int pageNumber, int groupSize)
{
    // The group size keeps the cover, and an even last page without a partner, in the centre even
    // in the double distribution.
    if (distribution != PdfPageDistribution::verticalDouble || groupSize <= 1)
        return Qt::AlignCenter;
    return pageNumber % 2 == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
}

PdfThumbnailsTab::PdfThumbnailsTab(SharedPdfViewerControllerHolder &holder,
                                   PdfNavigationSessionState &session, QWidget *parent)
    : QWidget(parent)
    , m_holder(holder)
    , m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&holder, &SharedPdfViewerControllerHolder::documentRefChanged, this,
            &PdfThumbnailsTab::scheduleRebuild);
    connect(&session, &PdfNavigationSessionState::pageDistributionChanged, this, &PdfThumbnailsTab::regroup);
    // The first build runs directly, so the tab has its content when the constructor returns.
    rebuild();
}

void PdfThumbnailsTab::scheduleRebuild()
{
    // The document may go while a window takes its widgets apart (the view page closing it); the
    // tab follows after that event, if it still exists.
    if (m_rebuildScheduled)
        return;
    // Several document changes before the frame ends share one rebuild. The flag is cleared before
    // rebuild() runs, so a change that comes during it can schedule the next one.
    m_rebuildScheduled = true;
    runAfterFrame(this, [this] {
        m_rebuildScheduled = false;
        rebuild();
    });
}

void PdfThumbnailsTab::rebuild()
{
    QWidget *content = nullptr;
    // Cleared before the content is replaced, so that regroup() does not reach a list on its way
    // out; buildList() sets it again.
    m_list = nullptr;
    if (const std::shared_ptr<PdfDocument> document = m_holder.documentRef()) {
        auto *view = new PdfDocumentView;
        view->setLoadingBuilder([] { return centredBusyIndicator(); });
        view->setFailedBuilder([](const std::shared_ptr<PdfDocument> &) {
            return tabNote(QStringLiteral("This document has no pages."));
        });
        view->setContentBuilder(
            [this](const std::shared_ptr<PdfDocument> &ready) { return buildList(ready); });
        view->setDocument(document);
        content = view;
    } else {
        content = tabNote(QStringLiteral("Thumbnails become available once the PDF loads."));
    }
    replaceTabContent(this, m_content, content);
}

QWidget *PdfThumbnailsTab::buildList(const std::shared_ptr<PdfDocument> &document)
{
    if (document->pageCount() < 1)
        return tabNote(QStringLiteral("This document has no pages."));
    auto *list = new PdfThumbnailList(document, sharedPdfImageCacheBudget());
    list->setGrouping(thumbnailPageGroups(document->pageCount(), m_session.pageDistribution()),
                      m_session.pageDistribution());
    connect(list, &PdfThumbnailList::pageTapped, this, [this](int page) {
        // A slot cannot await the navigation, so the task runs detached, with a text that says
        // what it was doing.
        startDetached(_handleThumbnailTap(page), QStringLiteral("while going to a thumbnail's page"));
    });
    m_list = list;
    return list;
}

void PdfThumbnailsTab::regroup()
{
    if (!m_list)
        return;
    // The list's own document: a new one in the holder gets a new list after this event.
    const PdfPageDistribution distribution = m_session.pageDistribution();
    m_list->setGrouping(thumbnailPageGroups(m_list->document()->pageCount(), distribution), distribution);
}

QCoro::Task<> PdfThumbnailsTab::_handleThumbnailTap(int pageNumber)
{
    co_await navigateToPdfPageKeepingZoom(m_holder, pageNumber);
}

} // namespace quillmere
