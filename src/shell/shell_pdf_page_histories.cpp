/*
 * Gives the shell Back and Forward through the pages of the document on screen. Both documents
 * have a tracker at all times, and each query or step first asks the supplied function which
 * document is shown, so nothing has to be updated here when the place changes. Without a shown
 * document the queries and steps return false. Changes in either tracker's history or navigation
 * reach the shell through one callback.
 */
#include "shell/shell_pdf_page_histories.h"

#include "foundation/async.h"
#include "pdf/pdf_toolbar_history_tracker.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"

namespace quillmere {

std::optional<PdfDocumentType> activePdfDocumentType(RootDestination root,
                                                     ResourcesSubDestinationIndex subDestination)
{
    if (root != RootDestination::resources)
        return std::nullopt;
    // Resources places without a document fall to the default: the handbook place gives the
    // handbook, and a place not listed gives no value.
    switch (subDestination) {
    case ResourcesSubDestinationIndex::handbook:
        return PdfDocumentType::handbook;
    case ResourcesSubDestinationIndex::userManual:
        return PdfDocumentType::userManual;
    default:
        return std::nullopt;
    }
}

// The callback is copied rather than moved, as both trackers and both connections below need it.
ShellPdfPageHistories::ShellPdfPageHistories(ActiveDocument activeDocument, std::function<void()> onChanged,
                                             QObject *parent)
    : QObject(parent)
    , m_activeDocument(std::move(activeDocument))
    , m_handbook(
          new PdfToolbarHistoryTracker(SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook),
                                       onChanged, PdfToolbarHistoryTracker::kSettleDelay, this))
    , m_userManual(
          new PdfToolbarHistoryTracker(SharedPdfViewerControllerHolder::forType(PdfDocumentType::userManual),
                                       onChanged, PdfToolbarHistoryTracker::kSettleDelay, this))
{
    for (PdfToolbarHistoryTracker *tracker : {m_handbook, m_userManual}) {
        tracker->attach();
        // The holders outlive the shell: the connections go with this object.
        connect(&tracker->holder(), &SharedPdfViewerControllerHolder::navigationInFlightChanged, this,
                [onChanged] {
                    // An empty callback is allowed, and calling one would throw.
                    if (onChanged)
                        onChanged();
                });
    }
}

ShellPdfPageHistories::~ShellPdfPageHistories()
{
    // The trackers are children and would be deleted later by the base destructor; they are
    // disposed first, while this object's members still stand.
    m_handbook->dispose();
    m_userManual->dispose();
}

PdfToolbarHistoryTracker &ShellPdfPageHistories::tracker(PdfDocumentType type) const
{
    // Anything but the handbook yields the user manual, so a further document type would need its
    // own branch.
    return type == PdfDocumentType::handbook ? *m_handbook : *m_userManual;
}

PdfToolbarHistoryTracker *ShellPdfPageHistories::activeTracker() const
{
    // An empty function counts as no document shown.
    const std::optional<PdfDocumentType> type = m_activeDocument ? m_activeDocument() : std::nullopt;
    return type ? &tracker(*type) : nullptr;
}

bool ShellPdfPageHistories::isActiveNavigationInFlight() const
{
    const PdfToolbarHistoryTracker *active = activeTracker();
    return active && active->holder().isNavigationInFlight();
}

bool ShellPdfPageHistories::canGoBack() const
{
    PdfToolbarHistoryTracker *active = activeTracker();
    return active && active->canGoBack();
}

bool ShellPdfPageHistories::canGoForward() const
{
    PdfToolbarHistoryTracker *active = activeTracker();
    return active && active->canGoForward();
}

// True means the step was started, not that the page has been reached, as the work runs detached.
// False tells the caller that this history has no step to offer, leaving it free to go back some
// other way.
bool ShellPdfPageHistories::goBack()
{
    PdfToolbarHistoryTracker *active = activeTracker();
    if (!active || !active->canGoBack())
        return false;
    startDetached(active->goBack(), QStringLiteral("while going back in the document"));
    return true;
}

// The counterpart of goBack(), with the same meaning of its result.
bool ShellPdfPageHistories::goForward()
{
    PdfToolbarHistoryTracker *active = activeTracker();
    if (!active || !active->canGoForward())
        return false;
    startDetached(active->goForward(), QStringLiteral("while going forward in the document"));
    return true;
}

// Does nothing when the place shown has no document.
void ShellPdfPageHistories::recordActiveCurrentPage()
{
    if (PdfToolbarHistoryTracker *active = activeTracker())
        active->recordCurrentPage();
}

} // namespace quillmere
