#pragma once

#include "models/pdf_document_type.h"
#include "navigation/app_destination.h"

#include <QObject>

#include <functional>
#include <optional>

namespace quillmere {

class PdfToolbarHistoryTracker;

// The document a place of the application shows, if it shows one.
std::optional<PdfDocumentType> activePdfDocumentType(RootDestination root,
                                                     ResourcesSubDestinationIndex subDestination);

// The shell's page histories: one tracker per document, attached for the shell's life. Back
// and Forward step through the shown document's pages before anything else, and neither
// is possible while that document is moving to another page.
class ShellPdfPageHistories : public QObject
{
    Q_OBJECT

public:
    using ActiveDocument = std::function<std::optional<PdfDocumentType>()>;

    // `onChanged` runs when a history changed or a page navigation started or ended, so the
    // shell refreshes its Back and Forward buttons.
    ShellPdfPageHistories(ActiveDocument activeDocument, std::function<void()> onChanged,
                          QObject *parent = nullptr);
    ~ShellPdfPageHistories() override;

    PdfToolbarHistoryTracker &tracker(PdfDocumentType type) const;
    // The shown document's tracker, if a document is shown.
    PdfToolbarHistoryTracker *activeTracker() const;

    bool isActiveNavigationInFlight() const;
    bool canGoBack() const;
    bool canGoForward() const;
    // Start stepping through the shown document's pages; false when it has no such step.
    bool goBack();
    bool goForward();
    // The shown place changed: the page it shows now counts at once.
    void recordActiveCurrentPage();

private:
    ActiveDocument m_activeDocument;
    PdfToolbarHistoryTracker *m_handbook;
    PdfToolbarHistoryTracker *m_userManual;
};

} // namespace quillmere
