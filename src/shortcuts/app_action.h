#pragma once

#include "foundation/target_platform.h"
#include "shortcuts/app_shortcut.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace quillmere {

// Where an action applies. The order is the order of the sections in the shortcuts dialog.
enum class AppActionSection { general, resources, pdfViewer, webViewer, settings, about };

std::span<const AppActionSection> allAppActionSections();
QString sectionName(AppActionSection section);  // "pdfViewer"
QString sectionTitle(AppActionSection section); // "PDF Viewer"
QString toString(AppActionSection section);     // "AppActionSection.pdfViewer"

// True when both sections can be active at once, so one chord cannot serve both.
bool overlaps(AppActionSection a, AppActionSection b);

// Orders the actions sharing a chord: higher is tried first.
int sectionPriority(AppActionSection section);

// Every user command, in catalogue order (the order of the dialog's rows and of every scan).
enum class AppAction {
    quit,
    toggleDarkMode,
    settings,
    back,
    forward,
    home,
    scales,
    rootCycles,
    series,
    equivalentIcs,
    threePIcsAndScales,
    threePIcsMatrices,
    sketch,
    about,
    resources,
    velloran,
    torvane,
    openLogsFolder,
    handbook,
    aiAssistant,
    torvaneClassroom,
    kestrithCourse,
    marrowbyConcepts,
    support,
    userManual,
    collapseMenu,
    expandMenu,
    pdfSearchField,
    verticalSinglePage,
    verticalDoublePage,
    horizontalSinglePage,
    previousPage,
    nextPage,
    firstPage,
    lastPage,
    zoomIn,
    zoomOut,
    scroll,
    selectAllText,
    copyText,
    pdfNavigation,
    pdfMagnifyingGlass,
    pdfSearchTab,
    pdfTableOfContentTab,
    pdfThumbnailsTab,
    toggleBookmark,
    pdfBookmarksTab,
    webViewNavigation,
    webMagnifyingGlass,
    webSearchField,
    webPreviousPage,
    webNextPage,
    webFirstPage,
    webLastPage,
    webZoomIn,
    webZoomOut,
    webScroll,
    webSelectAllText,
    webCopyText,
    settingsSearchField,
    resetAllSettings,
    aboutLibrariesSearchField,
};

inline constexpr int kAppActionCount = 62;

// One built-in chord as the catalogue writes it: `primary` is the platform's main modifier
// (Control here, Command on macOS), `control` a secondary one (Alt here, Control on macOS).
struct FactoryShortcut
{
    LogicalKeyId key = 0;
    bool primary = false;
    bool control = false;
    bool alt = false;
    bool shift = false;
    // Built in: cannot be removed or reassigned, and is not one of the changeable defaults.
    bool locked = false;
    // Handled by the document viewer itself while it has the focus; never dispatched.
    bool viewer = false;

    AppShortcut resolve(TargetPlatform platform = currentTargetPlatform()) const;
};

std::span<const AppAction> allAppActions();

QString actionName(AppAction action); // "quit"
QString toString(AppAction action);   // "AppAction.quit"
QString actionId(AppAction action);   // "general.quit": the key of the stored overrides
QString actionLabel(AppAction action);
AppActionSection actionSection(AppAction action);
std::span<const FactoryShortcut> actionFactory(AppAction action);
bool isRepeatable(AppAction action);   // also runs on key repeats while the chord is held
bool isCustomizable(AppAction action); // the user may change its chords

std::optional<AppAction> appActionForId(const QString &id);

// Derived from the built-in chords, in their order; each call builds a new list.
QList<AppShortcut> factoryShortcuts(AppAction action, TargetPlatform platform = currentTargetPlatform());
QList<AppShortcut> lockedShortcuts(AppAction action, TargetPlatform platform = currentTargetPlatform());
QList<AppShortcut> viewerShortcuts(AppAction action, TargetPlatform platform = currentTargetPlatform());

inline size_t qHash(AppAction action, size_t seed = 0) noexcept
{
    return ::qHash(int(action), seed);
}

inline size_t qHash(AppActionSection section, size_t seed = 0) noexcept
{
    return ::qHash(int(section), seed);
}

} // namespace quillmere
