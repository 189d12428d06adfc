/*
 * Holds the table of user commands and answers questions about them: name, id, label, section and
 * built-in chords. An action's enumeration value is its row number, so every per-action query goes
 * through one bounds-checked lookup, while ids are resolved through a hash built from the same
 * rows. Chords are stored without regard to platform and turned into real modifiers only when a
 * list is requested, after filtering on their locked or viewer flag. The section functions are
 * separate switches that describe which commands can compete for a chord and which goes first.
 */
#include "shortcuts/app_action.h"

#include <QHash>

#include <array>
#include <stdexcept>

namespace quillmere {

namespace {

using namespace LogicalKey;

// Being constexpr, this lets the chord tables below be built at compile time. Pass the lower-case
// character and express Shift through the `shift` flag.
constexpr LogicalKeyId key(char32_t lowerCaseCharacter)
{
    return character(lowerCaseCharacter);
}

// Chord lists that several actions share (the same constant, not copies).
constexpr std::array<FactoryShortcut, 0> kNoShortcuts{};
// Used by the PDF, web, settings and about search fields. They can share it because overlaps() is
// false for each pair of those sections.
constexpr std::array kSearchField{FactoryShortcut{.key = key('f'), .primary = true}};
// Resolves to Control+N on Apple platforms and Alt+N elsewhere.
constexpr std::array kNavigationPopover{FactoryShortcut{.key = key('n'), .control = true}};
constexpr std::array kMagnifyingGlass{FactoryShortcut{.key = key('l'), .control = true}};
// Mixes both kinds of chord: the first is a changeable default, the other two are locked and
// handled by the viewer. On Linux factoryShortcuts() gives Control+Up, while lockedShortcuts()
// gives Page Up and Shift+Space.
constexpr std::array kPreviousPage{
    FactoryShortcut{.key = arrowUp, .primary = true},
    FactoryShortcut{.key = pageUp, .locked = true, .viewer = true},
    FactoryShortcut{.key = space, .shift = true, .locked = true, .viewer = true},
};
constexpr std::array kNextPage{
    FactoryShortcut{.key = arrowDown, .primary = true},
    FactoryShortcut{.key = pageDown, .locked = true, .viewer = true},
    FactoryShortcut{.key = space, .locked = true, .viewer = true},
};
// The changeable chord is that of the previous page plus Shift, so matching has to compare Shift
// exactly to tell the two apart.
constexpr std::array kFirstPage{
    FactoryShortcut{.key = arrowUp, .primary = true, .shift = true},
    FactoryShortcut{.key = home, .locked = true, .viewer = true},
};
constexpr std::array kLastPage{
    FactoryShortcut{.key = arrowDown, .primary = true, .shift = true},
    FactoryShortcut{.key = end, .locked = true, .viewer = true},
};
// Every chord here is locked, so factoryShortcuts() is empty for the scroll actions and the arrows
// appear only in the locked and viewer lists.
constexpr std::array kScroll{
    FactoryShortcut{.key = arrowUp, .locked = true, .viewer = true},
    FactoryShortcut{.key = arrowDown, .locked = true, .viewer = true},
    FactoryShortcut{.key = arrowLeft, .locked = true, .viewer = true},
    FactoryShortcut{.key = arrowRight, .locked = true, .viewer = true},
};
constexpr std::array kSelectAllText{
    FactoryShortcut{.key = key('a'), .primary = true, .locked = true, .viewer = true}};
constexpr std::array kCopyText{
    FactoryShortcut{.key = key('c'), .primary = true, .locked = true, .viewer = true}};

// Chords of a single action.
constexpr std::array kQuit{FactoryShortcut{.key = key('q'), .primary = true, .locked = true}};
constexpr std::array kToggleDarkMode{FactoryShortcut{.key = key('t'), .primary = true}};
constexpr std::array kSettings{FactoryShortcut{.key = key(','), .primary = true}};
constexpr std::array kBack{FactoryShortcut{.key = arrowLeft, .primary = true}};
constexpr std::array kForward{FactoryShortcut{.key = arrowRight, .primary = true}};
// The digits below reuse keys of the page layout chords, but with the other modifier: `control`
// and 1 is Alt+1 off Apple platforms, while `primary` and 1 is Control+1. They stay distinct on
// Apple platforms too, as Control+1 and Command+1.
constexpr std::array kHome{FactoryShortcut{.key = key('h'), .control = true}};
constexpr std::array kScales{FactoryShortcut{.key = key('1'), .control = true}};
constexpr std::array kRootCycles{FactoryShortcut{.key = key('2'), .control = true}};
constexpr std::array kSeries{FactoryShortcut{.key = key('3'), .control = true}};
constexpr std::array kEquivalentIcs{FactoryShortcut{.key = key('4'), .control = true}};
constexpr std::array kThreePIcsAndScales{FactoryShortcut{.key = key('5'), .control = true}};
constexpr std::array kThreePIcsMatrices{FactoryShortcut{.key = key('6'), .control = true}};
constexpr std::array kSketch{FactoryShortcut{.key = key('0'), .control = true}};
constexpr std::array kAbout{FactoryShortcut{.key = key('i'), .control = true}};
constexpr std::array kResources{FactoryShortcut{.key = key('r'), .control = true}};
constexpr std::array kVelloran{FactoryShortcut{.key = key('a'), .control = true, .shift = true}};
constexpr std::array kTorvane{FactoryShortcut{.key = key('c'), .control = true, .shift = true}};
constexpr std::array kOpenLogsFolder{FactoryShortcut{.key = key('g'), .control = true, .shift = true}};
constexpr std::array kHandbook{FactoryShortcut{.key = key('h'), .control = true, .shift = true}};
constexpr std::array kAiAssistant{FactoryShortcut{.key = key('i'), .control = true, .shift = true}};
constexpr std::array kTorvaneClassroom{FactoryShortcut{.key = key('l'), .control = true, .shift = true}};
constexpr std::array kKestrithCourse{FactoryShortcut{.key = key('m'), .control = true, .shift = true}};
constexpr std::array kMarrowbyConcepts{FactoryShortcut{.key = key('o'), .control = true, .shift = true}};
constexpr std::array kSupport{FactoryShortcut{.key = key('s'), .control = true, .shift = true}};
constexpr std::array kUserManual{FactoryShortcut{.key = key('u'), .control = true, .shift = true}};
// Off Apple platforms `alt` and `control` both become Alt, so a `control` and Shift chord on the
// same arrow would be identical to this one there, though different on a Mac.
constexpr std::array kCollapseMenu{FactoryShortcut{.key = arrowLeft, .alt = true, .shift = true}};
constexpr std::array kExpandMenu{FactoryShortcut{.key = arrowRight, .alt = true, .shift = true}};
constexpr std::array kVerticalSinglePage{FactoryShortcut{.key = key('1'), .primary = true}};
constexpr std::array kVerticalDoublePage{FactoryShortcut{.key = key('2'), .primary = true}};
constexpr std::array kHorizontalSinglePage{FactoryShortcut{.key = key('3'), .primary = true}};
constexpr std::array kToggleBookmark{FactoryShortcut{.key = key('d'), .primary = true}};
// The PDF zoom chords are locked (more can be added); the web ones are ordinary defaults.
constexpr std::array kPdfZoomIn{FactoryShortcut{.key = key('='), .primary = true, .locked = true}};
constexpr std::array kPdfZoomOut{FactoryShortcut{.key = key('-'), .primary = true, .locked = true}};
// Without the locked flag this chord is returned by factoryShortcuts(), whereas the equal PDF
// chord is returned by lockedShortcuts().
constexpr std::array kWebZoomIn{FactoryShortcut{.key = key('='), .primary = true}};
constexpr std::array kWebZoomOut{FactoryShortcut{.key = key('-'), .primary = true}};

// One catalogue row. The strings and the chord span are only referred to, not copied, so they must
// point at data with static storage, as the literals and the constexpr arrays above do.
struct ActionEntry
{
    AppAction action;
    const char *name;
    const char *id;
    const char *label; // UTF-8
    AppActionSection section;
    std::span<const FactoryShortcut> factory;
    // Rows are filled by position and may leave out these last two values. A row that sets
    // `customizable` must therefore spell out `repeatable` as well, as the scroll rows do with
    // `false, false`.
    bool repeatable = false;
    bool customizable = true;
};

using S = AppActionSection;
using A = AppAction;

// Rows must follow the order of AppAction. A missing last row would be zero-filled and so carry
// the value of `quit`, which the assertion below rejects; a surplus row does not compile. Ids must
// be unique because they are hash keys, and they cannot be derived from the name: pdfSearchField
// has the id `pdfViewer.searchField`. The id's prefix need not be the whole story either, as
// `general.resources.support` belongs to the general section.
constexpr std::array<ActionEntry, kAppActionCount> kCatalogue{{
    {A::quit, "quit", "general.quit", "Quit Application", S::general, kQuit},
    {A::toggleDarkMode, "toggleDarkMode", "general.toggleDarkMode", "Toggle Dark Mode", S::general,
     kToggleDarkMode},
    {A::settings, "settings", "general.settings", "Settings", S::general, kSettings},
    {A::back, "back", "general.back", "Back", S::general, kBack},
    {A::forward, "forward", "general.forward", "Forward", S::general, kForward},
    {A::home, "home", "general.home", "Home", S::general, kHome},
    {A::scales, "scales", "general.scales", "Scales", S::general, kScales},
    {A::rootCycles, "rootCycles", "general.rootCycles", "Root Cycles", S::general, kRootCycles},
    {A::series, "series", "general.series", "Series", S::general, kSeries},
    {A::equivalentIcs, "equivalentIcs", "general.equivalentIcs", "Equivalent ICs", S::general,
     kEquivalentIcs},
    {A::threePIcsAndScales, "threePIcsAndScales", "general.threePIcsAndScales", "3p ICs & Scales", S::general,
     kThreePIcsAndScales},
    {A::threePIcsMatrices, "threePIcsMatrices", "general.threePIcsMatrices", "3p ICs Matrices", S::general,
     kThreePIcsMatrices},
    {A::sketch, "sketch", "general.sketch", "Sketch", S::general, kSketch},
    {A::about, "about", "general.about", "About Quillmere", S::general, kAbout},
    {A::resources, "resources", "general.resources", "Resources", S::general, kResources},
    {A::velloran, "velloran", "general.resources.velloran", "Resources ➜ The Velloran", S::general,
     kVelloran},
    {A::torvane, "torvane", "general.resources.torvane", "Resources ➜ The Torvane", S::general, kTorvane},
    {A::openLogsFolder, "openLogsFolder", "general.resources.openLogsFolder", "Resources ➜ Open Logs Folder",
     S::general, kOpenLogsFolder},
    {A::handbook, "handbook", "general.resources.handbook", "Resources ➜ The Vantorel Handbook", S::general,
     kHandbook},
    {A::aiAssistant, "aiAssistant", "general.resources.aiAssistant", "Resources ➜ AI Assistant", S::general,
     kAiAssistant},
    {A::torvaneClassroom, "torvaneClassroom", "general.resources.torvaneClassroom",
     "Resources ➜ Torvane's Classroom", S::general, kTorvaneClassroom},
    {A::kestrithCourse, "kestrithCourse", "general.resources.kestrithCourse", "Resources ➜ Kestrith Course",
     S::general, kKestrithCourse},
    {A::marrowbyConcepts, "marrowbyConcepts", "general.resources.marrowbyConcepts",
     "Resources ➜ Marrowby Concepts", S::general, kMarrowbyConcepts},
    {A::support, "support", "general.resources.support", "Resources ➜ Support", S::general, kSupport},
    {A::userManual, "userManual", "general.resources.userManual", "Resources ➜ User's Manual", S::general,
     kUserManual},
    {A::collapseMenu, "collapseMenu", "resources.collapseMenu", "Collapse Menu", S::resources, kCollapseMenu},
    {A::expandMenu, "expandMenu", "resources.expandMenu", "Expand Menu", S::resources, kExpandMenu},
    {A::pdfSearchField, "pdfSearchField", "pdfViewer.searchField",
     "PDF Navigation ➜ Search ➜ Search text field", S::pdfViewer, kSearchField},
    {A::verticalSinglePage, "verticalSinglePage", "pdfViewer.verticalSinglePage",
     "Vertical Single Page Distribution", S::pdfViewer, kVerticalSinglePage},
    {A::verticalDoublePage, "verticalDoublePage", "pdfViewer.verticalDoublePage",
     "Vertical Double Page Distribution", S::pdfViewer, kVerticalDoublePage},
    {A::horizontalSinglePage, "horizontalSinglePage", "pdfViewer.horizontalSinglePage",
     "Horizontal Single Page Distribution", S::pdfViewer, kHorizontalSinglePage},
    {A::previousPage, "previousPage", "pdfViewer.previousPage", "Previous Page", S::pdfViewer, kPreviousPage,
     true},
    {A::nextPage, "nextPage", "pdfViewer.nextPage", "Next Page", S::pdfViewer, kNextPage, true},
    {A::firstPage, "firstPage", "pdfViewer.firstPage", "First Page", S::pdfViewer, kFirstPage},
    {A::lastPage, "lastPage", "pdfViewer.lastPage", "Last Page", S::pdfViewer, kLastPage},
    {A::zoomIn, "zoomIn", "pdfViewer.zoomIn", "Zoom In", S::pdfViewer, kPdfZoomIn, true},
    {A::zoomOut, "zoomOut", "pdfViewer.zoomOut", "Zoom Out", S::pdfViewer, kPdfZoomOut, true},
    {A::scroll, "scroll", "pdfViewer.scroll", "Scroll", S::pdfViewer, kScroll, false, false},
    {A::selectAllText, "selectAllText", "pdfViewer.selectAllText", "Select All Text", S::pdfViewer,
     kSelectAllText, false, false},
    {A::copyText, "copyText", "pdfViewer.copyText", "Copy Selected Text", S::pdfViewer, kCopyText, false,
     false},
    {A::pdfNavigation, "pdfNavigation", "pdfViewer.pdfNavigation", "PDF Navigation", S::pdfViewer,
     kNavigationPopover},
    {A::pdfMagnifyingGlass, "pdfMagnifyingGlass", "pdfViewer.magnifyingGlass", "Magnifying Glass",
     S::pdfViewer, kMagnifyingGlass},
    {A::pdfSearchTab, "pdfSearchTab", "pdfViewer.searchTab", "PDF Navigation ➜ Search", S::pdfViewer,
     kNoShortcuts},
    {A::pdfTableOfContentTab, "pdfTableOfContentTab", "pdfViewer.tableOfContentTab",
     "PDF Navigation ➜ Table of Content", S::pdfViewer, kNoShortcuts},
    {A::pdfThumbnailsTab, "pdfThumbnailsTab", "pdfViewer.thumbnailsTab", "PDF Navigation ➜ Thumbnails",
     S::pdfViewer, kNoShortcuts},
    {A::toggleBookmark, "toggleBookmark", "pdfViewer.toggleBookmark", "Add or Remove Bookmark", S::pdfViewer,
     kToggleBookmark},
    {A::pdfBookmarksTab, "pdfBookmarksTab", "pdfViewer.bookmarksTab", "PDF Navigation ➜ Bookmarks",
     S::pdfViewer, kNoShortcuts},
    {A::webViewNavigation, "webViewNavigation", "webViewer.webViewNavigation", "Web View Navigation",
     S::webViewer, kNavigationPopover},
    {A::webMagnifyingGlass, "webMagnifyingGlass", "webViewer.magnifyingGlass", "Magnifying Glass",
     S::webViewer, kMagnifyingGlass},
    {A::webSearchField, "webSearchField", "webViewer.searchField",
     "Web View Navigation ➜ Search ➜ Search text field", S::webViewer, kSearchField},
    {A::webPreviousPage, "webPreviousPage", "webViewer.previousPage", "Previous Page", S::webViewer,
     kPreviousPage, true},
    {A::webNextPage, "webNextPage", "webViewer.nextPage", "Next Page", S::webViewer, kNextPage, true},
    {A::webFirstPage, "webFirstPage", "webViewer.firstPage", "First Page", S::webViewer, kFirstPage},
    {A::webLastPage, "webLastPage", "webViewer.lastPage", "Last Page", S::webViewer, kLastPage},
    {A::webZoomIn, "webZoomIn", "webViewer.zoomIn", "Zoom In", S::webViewer, kWebZoomIn, true},
    {A::webZoomOut, "webZoomOut", "webViewer.zoomOut", "Zoom Out", S::webViewer, kWebZoomOut, true},
    {A::webScroll, "webScroll", "webViewer.scroll", "Scroll", S::webViewer, kScroll, false, false},
    {A::webSelectAllText, "webSelectAllText", "webViewer.selectAllText", "Select All Text", S::webViewer,
     kSelectAllText, false, false},
    {A::webCopyText, "webCopyText", "webViewer.copyText", "Copy Selected Text", S::webViewer, kCopyText,
     false, false},
    {A::settingsSearchField, "settingsSearchField", "settings.searchField", "Search text field", S::settings,
     kSearchField},
    {A::resetAllSettings, "resetAllSettings", "settings.resetAll", "Reset All Settings", S::settings,
     kNoShortcuts},
    {A::aboutLibrariesSearchField, "aboutLibrariesSearchField", "about.librariesSearchField",
     "Libraries ➜ Search text field", S::about, kSearchField},
}};

// Lookups index the catalogue by the enumeration's value.
static_assert([] {
    // Compares each row with its own index, so row 5 has to be `home`. Swapping two rows stops the
    // build instead of giving one action the label and chords of another.
    for (int i = 0; i < kAppActionCount; ++i) {
        if (int(kCatalogue[size_t(i)].action) != i)
            return false;
    }
    return true;
}());

// Made by counting up to kAppActionCount, so that constant must grow together with the
// enumeration; otherwise a new last action is absent here and entry() throws for it.
constexpr std::array kAllActions = [] {
    std::array<AppAction, kAppActionCount> actions{};
    for (int i = 0; i < kAppActionCount; ++i)
        actions[size_t(i)] = AppAction(i);
    return actions;
}();

// Written by hand with a deduced size, so a new section has to be added here as well, in the
// enumeration's order.
constexpr std::array kAllSections{S::general,   S::resources, S::pdfViewer,
                                  S::webViewer, S::settings,  S::about};

// Common path of the per-action queries. The returned reference points into the static catalogue
// and stays valid for the whole run.
const ActionEntry &entry(AppAction action)
{
    const int index = int(action);
    // An enumeration variable can hold a value outside the list after a cast; -1 or 62 throws here
    // instead of reading past the array.
    if (index < 0 || index >= kAppActionCount)
        throw std::out_of_range("unknown AppAction " + std::to_string(index));
    return kCatalogue[size_t(index)];
}

// Shared by the three chord lists at the end. `keep` sees the unresolved chord because resolve()
// does not carry `locked` and `viewer` over into the result. Catalogue order is kept, and an
// action without chords gives an empty list.
template<typename Keep> QList<AppShortcut> resolvedWhere(AppAction action, TargetPlatform platform, Keep keep)
{
    QList<AppShortcut> result;
    for (const FactoryShortcut &factory : entry(action).factory) {
        if (keep(factory))
            result.append(factory.resolve(platform));
    }
    return result;
}

} // namespace

std::span<const AppActionSection> allAppActionSections()
{
    return kAllSections;
}

QString sectionName(AppActionSection section)
{
    // The switch has no default, so compilers can warn when a new section is left out. The throw
    // after it is reached only for a value outside the enumeration.
    switch (section) {
    case S::general:
        return QStringLiteral("general");
    case S::resources:
        return QStringLiteral("resources");
    case S::pdfViewer:
        return QStringLiteral("pdfViewer");
    case S::webViewer:
        return QStringLiteral("webViewer");
    case S::settings:
        return QStringLiteral("settings");
    case S::about:
        return QStringLiteral("about");
    }
    throw std::out_of_range("unknown AppActionSection");
}

// Titles are written out separately because they do not follow from the names: `about` becomes
// "About Quillmere".
QString sectionTitle(AppActionSection section)
{
    switch (section) {
    case S::general:
        return QStringLiteral("General");
    case S::resources:
        return QStringLiteral("Resources");
    case S::pdfViewer:
        return QStringLiteral("PDF Viewer");
    case S::webViewer:
        return QStringLiteral("Web Viewer");
    case S::settings:
        return QStringLiteral("Settings");
    case S::about:
        return QStringLiteral("About Quillmere");
    }
    throw std::out_of_range("unknown AppActionSection");
}

QString toString(AppActionSection section)
{
    return QStringLiteral("AppActionSection.") + sectionName(section);
}

// The answer does not depend on the order of the arguments. General overlaps with everything and
// each section with itself; the PDF and web viewers do not overlap, which lets them use the same
// chords.
bool overlaps(AppActionSection a, AppActionSection b)
{
    if (a == b || a == S::general || b == S::general)
        return true;
    // The Resources hub's menu sits beside the document or web page it shows.
    const auto pair = [a, b](S x, S y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(S::resources, S::pdfViewer) || pair(S::resources, S::webViewer);
}

// Sections that overlap need different ranks for a clear order: a viewer (2) comes before the
// resources menu (1), and general (0) comes last. The two viewers and settings can share rank 2
// because no two of them overlap.
int sectionPriority(AppActionSection section)
{
    switch (section) {
    case S::general:
        return 0;
    case S::resources:
        return 1;
    case S::pdfViewer:
    case S::webViewer:
    case S::settings:
        return 2;
    case S::about:
        return 3;
    }
    throw std::out_of_range("unknown AppActionSection");
}

// Turns the abstract modifiers into those of the platform. For kHome, H with `control`, the result
// is Control+H on Apple platforms and Alt+H elsewhere; for kSettings it is Command+comma or
// Control+comma.
AppShortcut FactoryShortcut::resolve(TargetPlatform platform) const
{
    AppShortcut chord;
    chord.key = key;
    chord.shift = shift;
    if (isApplePlatform(platform)) {
        chord.meta = primary;
        chord.control = control;
        chord.alt = alt;
    } else {
        // Here Control already stands for `primary`, so the secondary modifier moves to Alt and
        // merges with `alt`. Two chords that differ only in `control` against `alt` become equal,
        // and `meta` is left at its default.
        chord.control = primary;
        chord.alt = alt || control;
    }
    return chord;
}

// The span views a static array, so callers may keep it.
std::span<const AppAction> allAppActions()
{
    return kAllActions;
}

// Names and ids are decoded as Latin-1, so keep them plain ASCII in the catalogue.
QString actionName(AppAction action)
{
    return QString::fromLatin1(entry(action).name);
}

QString toString(AppAction action)
{
    return QStringLiteral("AppAction.") + actionName(action);
}

QString actionId(AppAction action)
{
    return QString::fromLatin1(entry(action).id);
}

// Needs UTF-8 decoding because many labels contain an arrow character, which Latin-1 would turn
// into several wrong ones.
QString actionLabel(AppAction action)
{
    return QString::fromUtf8(entry(action).label);
}

AppActionSection actionSection(AppAction action)
{
    return entry(action).section;
}

// Gives the chords as the catalogue holds them, flags included and modifiers unresolved; use the
// list functions below for chords of a given platform.
std::span<const FactoryShortcut> actionFactory(AppAction action)
{
    return entry(action).factory;
}

// Set for stepping one page and for zooming, in both viewers. Jumps to the first or last page
// leave it false, since repeating them would gain nothing.
bool isRepeatable(AppAction action)
{
    return entry(action).repeatable;
}

// False for scrolling, selecting all and copying in both viewers, whose chords are all locked
// viewer chords.
bool isCustomizable(AppAction action)
{
    return entry(action).customizable;
}

std::optional<AppAction> appActionForId(const QString &id)
{
    // Filled on the first call and shared afterwards; C++ makes that initialisation thread-safe,
    // and later calls only read the hash.
    static const QHash<QString, AppAction> byId = [] {
        QHash<QString, AppAction> map;
        for (const ActionEntry &e : kCatalogue)
            map.insert(QString::fromLatin1(e.id), e.action);
        return map;
    }();
    const auto it = byId.constFind(id);
    // Ids are compared exactly, including case. An unknown one, such as the id of an action no
    // longer in the catalogue, gives nullopt rather than an exception, unlike entry().
    if (it == byId.constEnd())
        return std::nullopt;
    return *it;
}

// The changeable defaults only. Quit has a single chord and it is locked, so its list is empty
// here.
QList<AppShortcut> factoryShortcuts(AppAction action, TargetPlatform platform)
{
    return resolvedWhere(action, platform, [](const FactoryShortcut &f) { return !f.locked; });
}

// The complement of factoryShortcuts(): each built-in chord is in exactly one of the two lists.
// Quit gives one chord here.
QList<AppShortcut> lockedShortcuts(AppAction action, TargetPlatform platform)
{
    return resolvedWhere(action, platform, [](const FactoryShortcut &f) { return f.locked; });
}

// Cuts across the other two lists by a different flag. In this catalogue every viewer chord is
// also locked, but not the reverse: the PDF zoom chords are locked without being viewer chords, so
// they are missing here.
QList<AppShortcut> viewerShortcuts(AppAction action, TargetPlatform platform)
{
    return resolvedWhere(action, platform, [](const FactoryShortcut &f) { return f.viewer; });
}

} // namespace quillmere
