#pragma once

#include "foundation/observable.h"
#include "models/pdf_navigation_tab_id.h"
#include "models/pdf_page_distribution.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace quillmere {

class PreferenceStore;

// Defaults of the PDF navigation (the popover's tab, the page distribution), whether the page
// number overlay shows, whether documents reopen where the reader left them and whether pages go
// dark with the dark colour scheme.
class PdfNavigationSettingsController : public Observable
{
    Q_OBJECT

public:
    using TabCallback = std::function<void(PdfNavigationTabId)>;
    using DistributionCallback = std::function<void(PdfPageDistribution)>;

    static constexpr PdfNavigationTabId kFactoryTab = PdfNavigationTabId::tableOfContent;
    static constexpr PdfPageDistribution kFactoryDistribution = PdfPageDistribution::verticalSingle;
    static constexpr bool kFactoryOverlayVisible = true;
    static constexpr bool kFactoryReopenWhereLeftOff = true;
    static constexpr bool kFactoryDarkPages = true;

    // The callbacks default to pushing the new default onto every live navigation session.
    PdfNavigationSettingsController(PdfPageDistribution initialDistribution, PdfNavigationTabId initialTab,
                                    bool initialOverlayVisible, bool initialDarkPages, PreferenceStore &store,
                                    TabCallback onDefaultTabChanged = {},
                                    DistributionCallback onDefaultPageDistributionChanged = {},
                                    QObject *parent = nullptr);

    static PdfNavigationTabId readInitialDefaultTab(const PreferenceStore &store);
    static PdfPageDistribution readInitialDefaultPageDistribution(const PreferenceStore &store);
    static bool readInitialPageNumberOverlayVisible(const PreferenceStore &store);
    static bool readInitialReopenWhereLeftOff(const PreferenceStore &store);
    static bool readInitialDarkPages(const PreferenceStore &store);

    PdfNavigationTabId defaultTab() const { return m_defaultTab; }
    PdfPageDistribution defaultPageDistribution() const { return m_defaultPageDistribution; }
    bool pageNumberOverlayVisible() const { return m_pageNumberOverlayVisible; }
    bool reopenWhereLeftOff() const { return m_reopenWhereLeftOff; }
    // Pages shown in the dark scheme's colours (pictures as they are) while it is in force.
    bool darkPages() const { return m_darkPages; }
    bool isAtFactoryDefaults() const;

    // The tab and distribution callbacks run after the write, and also when nothing changed.
    QCoro::Task<> setDefaultTab(PdfNavigationTabId tab);
    QCoro::Task<> setDefaultPageDistribution(PdfPageDistribution distribution);
    QCoro::Task<> setPageNumberOverlayVisible(bool visible);
    QCoro::Task<> setReopenWhereLeftOff(bool reopen);
    QCoro::Task<> setDarkPages(bool dark);
    QCoro::Task<> restore(PdfPageDistribution distribution, PdfNavigationTabId tab, bool overlayVisible,
                          bool reopenWhereLeftOff, bool darkPages);
    QCoro::Task<> resetToFactoryDefaults();

private:
    PreferenceStore &m_store;
    PdfPageDistribution m_defaultPageDistribution;
    PdfNavigationTabId m_defaultTab;
    bool m_pageNumberOverlayVisible;
    // Read from the store here: only the documents' first show in a run looks at it.
    bool m_reopenWhereLeftOff;
    bool m_darkPages;
    TabCallback m_onDefaultTabChanged;
    DistributionCallback m_onDefaultPageDistributionChanged;
};

} // namespace quillmere
