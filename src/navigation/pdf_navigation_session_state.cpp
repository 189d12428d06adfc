/*
 * Holds one state object per document and changes it through the remember methods, for a single
 * document or, with defaults, for each document type in turn. Only a new page distribution is
 * announced.
 */
#include "navigation/pdf_navigation_session_state.h"

namespace quillmere {

PdfNavigationSessionState &PdfNavigationSessionState::of(PdfDocumentType type)
{
    // Never destroyed: views may read it up to the very end of the process.
    static PdfNavigationSessionState *const handbook = new PdfNavigationSessionState;
    static PdfNavigationSessionState *const userManual = new PdfNavigationSessionState;
    return type == PdfDocumentType::handbook ? *handbook : *userManual;
}

void PdfNavigationSessionState::rememberTab(PdfNavigationTabId tab)
{
    m_tab = tab;
}

void PdfNavigationSessionState::rememberPageDistribution(PdfPageDistribution distribution)
{
    if (distribution == m_pageDistribution)
        return;
    // Stored before the signal, so a slot that reads pageDistribution() gets the new value.
    m_pageDistribution = distribution;
    Q_EMIT pageDistributionChanged(distribution);
}

void PdfNavigationSessionState::applyDefaultTab(PdfNavigationTabId tab)
{
    for (PdfDocumentType type : kPdfDocumentTypes)
        of(type).rememberTab(tab);
}

void PdfNavigationSessionState::applyDefaultPageDistribution(PdfPageDistribution distribution)
{
    for (PdfDocumentType type : kPdfDocumentTypes)
        of(type).rememberPageDistribution(distribution);
}

void PdfNavigationSessionState::seed(PdfPageDistribution distribution, PdfNavigationTabId tab)
{
    // With the tab set first, each document already has it when a distribution signal goes out.
    applyDefaultTab(tab);
    applyDefaultPageDistribution(distribution);
}

} // namespace quillmere
