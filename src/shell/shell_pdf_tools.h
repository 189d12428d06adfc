#pragma once

#include "models/pdf_document_type.h"
#include "models/pdf_navigation_tab_id.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace quillmere {

class IconButton;
class PdfNavigationPopoverRoute;

// The shell's PDF tools: the navigation popover of the document shown now, opened at the
// bar's signpost button, with the page and zoom handlers its own buttons run.
class ShellPdfTools : public QObject
{
    Q_OBJECT

public:
    // The document shown now when it is available (cached).
    using AvailableDocument = std::function<std::optional<PdfDocumentType>()>;

    ShellPdfTools(IconButton *navigationButton, AvailableDocument availableDocument, QObject *parent);

    // Opens the navigation popover at its bar button, on `tab` when given; nothing while the
    // button is hidden.
    void openNavigation(std::optional<PdfNavigationTabId> tab = std::nullopt);
    // Opens the navigation popover at `anchor`.
    void openNavigationAt(QWidget *anchor);
    PdfNavigationPopoverRoute *navigationPopover() const;

private:
    IconButton *m_navigationButton;
    AvailableDocument m_availableDocument;
    QPointer<PdfNavigationPopoverRoute> m_navigationPopover;
};

} // namespace quillmere
