/*
 * Builds and opens the navigation popover for whichever PDF the availability callback reports at
 * the moment of the call. The button route adds a visibility check and can store a tab first, then
 * goes through the anchor route, which gathers the viewer holder, session state, page handlers and
 * bookmarks by document type. The popover is kept only as a guarded pointer.
 */
#include "shell/shell_pdf_tools.h"

#include "controllers/pdf_bookmarks_controller.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pdf/pdf_page_actions.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "views/material/icon_button.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/reader/pdf_bookmarks_scope.h"
#include "views/reader/pdf_navigation_popover_body.h"

namespace quillmere {

// The button is kept as a plain pointer and used without a null check, so it must be valid
// whenever a popover is opened.
ShellPdfTools::ShellPdfTools(IconButton *navigationButton, AvailableDocument availableDocument,
                             QObject *parent)
    : QObject(parent)
    , m_navigationButton(navigationButton)
    , m_availableDocument(std::move(availableDocument))
{}

// GCC 12 in release builds sees a dangling pointer to `type` in the session state lookup below;
// there is none (the lookup takes the document by value and returns a static).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void ShellPdfTools::openNavigation(std::optional<PdfNavigationTabId> tab)
{
    const std::optional<PdfDocumentType> type = m_availableDocument();
    if (!type || !m_navigationButton->isVisible())
        return;
    // The tab has to be stored before opening, because the popover is handed this same per-type
    // session state.
    if (tab)
        PdfNavigationSessionState::of(*type).rememberTab(*tab);
    openNavigationAt(m_navigationButton);
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

void ShellPdfTools::openNavigationAt(QWidget *anchor)
{
    // Asked again here because this method can also be called directly, with another anchor.
    const std::optional<PdfDocumentType> type = m_availableDocument();
    if (!type)
        return;
    SharedPdfViewerControllerHolder &holder = SharedPdfViewerControllerHolder::forType(*type);
    // The lambdas are moved into the popover, so they capture this pointer by value and nothing
    // from this stack frame.
    SharedPdfViewerControllerHolder *target = &holder;
    // The bar's buttons call the page handlers themselves, through the serialized runner.
    PdfNavigationPopoverHandlers handlers;
    handlers.zoomIn = [target] { return stepPdfZoom(*target, true); };
    handlers.zoomOut = [target] { return stepPdfZoom(*target, false); };
    handlers.firstPage = [target] { return runPdfPageStep(*target, PdfPageStep::first); };
    handlers.previousPage = [target] { return runPdfPageStep(*target, PdfPageStep::previous); };
    handlers.nextPage = [target] { return runPdfPageStep(*target, PdfPageStep::next); };
    handlers.lastPage = [target] { return runPdfPageStep(*target, PdfPageStep::last); };
    // Looked up from the bar button, whatever the anchor is; without a scope the popover gets a
    // null bookmark list.
    PdfBookmarksController *bookmarks = PdfBookmarksScope.maybeOf(m_navigationButton);
    m_navigationPopover =
        openPdfNavigationPopover(anchor, holder, PdfNavigationSessionState::of(*type), std::move(handlers),
                                 bookmarks ? &bookmarks->bookmarks(*type) : nullptr);
}

PdfNavigationPopoverRoute *ShellPdfTools::navigationPopover() const
{
    return m_navigationPopover;
}

} // namespace quillmere
