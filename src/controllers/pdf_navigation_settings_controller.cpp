/*
 * Holds five PDF viewing preferences in memory and writes each change to the preference store. The
 * static readers turn stored values into starting ones, with the factory constants standing in for
 * missing entries. Setters update the member, notify, then await the write; those for the tab and
 * the distribution finish with a callback. Restoring and resetting go through the same setters, so
 * they notify and persist in the same way.
 */
#include "controllers/pdf_navigation_settings_controller.h"

#include "navigation/pdf_navigation_session_state.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"

namespace quillmere {

// Four starting values come from the caller, but the reopen flag is read from the store here. An
// empty callback is replaced by the matching PdfNavigationSessionState function, so the setters
// can call both without checking for an empty std::function.
PdfNavigationSettingsController::PdfNavigationSettingsController(
    PdfPageDistribution initialDistribution, PdfNavigationTabId initialTab, bool initialOverlayVisible,
    bool initialDarkPages, PreferenceStore &store, TabCallback onDefaultTabChanged,
    DistributionCallback onDefaultPageDistributionChanged, QObject *parent)
    : Observable(parent)
    , m_store(store)
    , m_defaultPageDistribution(initialDistribution)
    , m_defaultTab(initialTab)
    , m_pageNumberOverlayVisible(initialOverlayVisible)
    , m_reopenWhereLeftOff(readInitialReopenWhereLeftOff(store))
    , m_darkPages(initialDarkPages)
    , m_onDefaultTabChanged(onDefaultTabChanged ? std::move(onDefaultTabChanged)
                                                : &PdfNavigationSessionState::applyDefaultTab)
    , m_onDefaultPageDistributionChanged(onDefaultPageDistributionChanged
                                             ? std::move(onDefaultPageDistributionChanged)
                                             : &PdfNavigationSessionState::applyDefaultPageDistribution)
{}

// The preference is stored by name. A missing entry goes through the lookup as an empty string,
// and a name the lookup does not know falls back to kFactoryTab.
PdfNavigationTabId PdfNavigationSettingsController::readInitialDefaultTab(const PreferenceStore &store)
{
    return pdfNavigationTabFromName(store.getString(prefkeys::pdfDefaultTab).value_or(QString()))
        .value_or(kFactoryTab);
}

PdfPageDistribution
PdfNavigationSettingsController::readInitialDefaultPageDistribution(const PreferenceStore &store)
{
    return pdfPageDistributionFromName(
               store.getString(prefkeys::pdfDefaultPageDistribution).value_or(QString()))
        .value_or(kFactoryDistribution);
}

bool PdfNavigationSettingsController::readInitialPageNumberOverlayVisible(const PreferenceStore &store)
{
    return store.getBool(prefkeys::pdfPageNumberOverlayVisible).value_or(kFactoryOverlayVisible);
}

bool PdfNavigationSettingsController::readInitialReopenWhereLeftOff(const PreferenceStore &store)
{
    return store.getBool(prefkeys::pdfReopenWhereLeftOff).value_or(kFactoryReopenWhereLeftOff);
}

bool PdfNavigationSettingsController::readInitialDarkPages(const PreferenceStore &store)
{
    return store.getBool(prefkeys::pdfDarkPagesInDarkMode).value_or(kFactoryDarkPages);
}

// Compares current values, not stored entries: a setting the user explicitly put on its factory
// value counts as default. SettingsResetter relies on this to decide whether an undo may still
// run.
bool PdfNavigationSettingsController::isAtFactoryDefaults() const
{
    return m_defaultTab == kFactoryTab && m_defaultPageDistribution == kFactoryDistribution &&
           m_pageNumberOverlayVisible == kFactoryOverlayVisible &&
           m_reopenWhereLeftOff == kFactoryReopenWhereLeftOff && m_darkPages == kFactoryDarkPages;
}

QCoro::Task<> PdfNavigationSettingsController::setDefaultTab(PdfNavigationTabId tab)
{
    if (tab != m_defaultTab) {
        m_defaultTab = tab;
        notifyListeners();
        co_await m_store.setString(prefkeys::pdfDefaultTab, pdfNavigationTabName(tab));
    }
    // Outside the condition, so choosing the current default again still reaches the callback,
    // without another notification or write.
    m_onDefaultTabChanged(tab);
}

QCoro::Task<> PdfNavigationSettingsController::setDefaultPageDistribution(PdfPageDistribution distribution)
{
    if (distribution != m_defaultPageDistribution) {
        m_defaultPageDistribution = distribution;
        notifyListeners();
        co_await m_store.setString(prefkeys::pdfDefaultPageDistribution,
                                   pdfPageDistributionName(distribution));
    }
    m_onDefaultPageDistributionChanged(distribution);
}

QCoro::Task<> PdfNavigationSettingsController::setPageNumberOverlayVisible(bool visible)
{
    if (visible == m_pageNumberOverlayVisible)
        co_return;
    m_pageNumberOverlayVisible = visible;
    notifyListeners();
    co_await m_store.setBool(prefkeys::pdfPageNumberOverlayVisible, visible);
}

QCoro::Task<> PdfNavigationSettingsController::setReopenWhereLeftOff(bool reopen)
{
    if (reopen == m_reopenWhereLeftOff)
        co_return;
    m_reopenWhereLeftOff = reopen;
    notifyListeners();
    co_await m_store.setBool(prefkeys::pdfReopenWhereLeftOff, reopen);
}

QCoro::Task<> PdfNavigationSettingsController::setDarkPages(bool dark)
{
    if (dark == m_darkPages)
        co_return;
    m_darkPages = dark;
    notifyListeners();
    co_await m_store.setBool(prefkeys::pdfDarkPagesInDarkMode, dark);
}

// Applies the settings one after another, each write being awaited before the next setter starts.
// If only darkPages differs, there is one notification and one write, and neither callback runs.
QCoro::Task<> PdfNavigationSettingsController::restore(PdfPageDistribution distribution,
                                                       PdfNavigationTabId tab, bool overlayVisible,
                                                       bool reopenWhereLeftOff, bool darkPages)
{
    // setDefaultTab() would run its callback even for an equal value, so the check is made here;
    // the distribution below needs the same. The three boolean setters return early by themselves.
    if (tab != m_defaultTab)
        co_await setDefaultTab(tab);
    if (distribution != m_defaultPageDistribution)
        co_await setDefaultPageDistribution(distribution);
    co_await setPageNumberOverlayVisible(overlayVisible);
    co_await setReopenWhereLeftOff(reopenWhereLeftOff);
    co_await setDarkPages(darkPages);
}

// Writes the factory values of whatever differs instead of removing the stored entries. restore()
// takes the distribution before the tab.
QCoro::Task<> PdfNavigationSettingsController::resetToFactoryDefaults()
{
    co_await restore(kFactoryDistribution, kFactoryTab, kFactoryOverlayVisible, kFactoryReopenWhereLeftOff,
                     kFactoryDarkPages);
}

} // namespace quillmere
