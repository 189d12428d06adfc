#pragma once

#include "models/pdf_document_type.h"
#include "models/pdf_navigation_tab_id.h"
#include "models/pdf_page_distribution.h"

#include <QObject>

namespace quillmere {

// Per document, for the whole run: the tab the navigation popover opens on and the page
// distribution the document is shown in. Nothing of it is persisted; only the defaults are.
class PdfNavigationSessionState : public QObject
{
    Q_OBJECT

public:
    // The state of one document, created on first use and kept for the process.
    static PdfNavigationSessionState &of(PdfDocumentType type);

    PdfNavigationTabId tab() const { return m_tab; }
    PdfPageDistribution pageDistribution() const { return m_pageDistribution; }

    void rememberTab(PdfNavigationTabId tab);
    // Listeners hear pageDistributionChanged only when it differs.
    void rememberPageDistribution(PdfPageDistribution distribution);

    // Set the value on every document's state.
    static void applyDefaultTab(PdfNavigationTabId tab);
    static void applyDefaultPageDistribution(PdfPageDistribution distribution);
    // Start-up: the stored defaults, before any view exists.
    static void seed(PdfPageDistribution distribution, PdfNavigationTabId tab);

Q_SIGNALS:
    void pageDistributionChanged(PdfPageDistribution distribution);

private:
    PdfNavigationSessionState() = default;

    PdfNavigationTabId m_tab = PdfNavigationTabId::tableOfContent;
    PdfPageDistribution m_pageDistribution = PdfPageDistribution::verticalSingle;
};

} // namespace quillmere
