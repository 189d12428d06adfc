/*
 * Translates between the numbers behind the navigation enums, the rows of two fixed tables and the
 * text shown for them. The FromIndex functions check a position and turn it into an enum value,
 * which then serves directly as a row number. A location leads back to its root by a range test
 * and to its hub entry by a search. Row order and enum values therefore have to change together.
 */
#include "navigation/app_destination.h"

#include <stdexcept>

namespace quillmere {

namespace {

// Material Symbols code points.
constexpr SymbolCodePoint kHome = 0xe88a;
constexpr SymbolCodePoint kPiano = 0xe521;
constexpr SymbolCodePoint kCycle = 0xf854;
constexpr SymbolCodePoint kLinearScale = 0xe260;
constexpr SymbolCodePoint kCompareArrows = 0xe915;
constexpr SymbolCodePoint kChangeHistory = 0xe86b;
constexpr SymbolCodePoint kGridOn = 0xe3ec;
constexpr SymbolCodePoint kDraw = 0xe746;
constexpr SymbolCodePoint kLibraryBooks = 0xe02f;
constexpr SymbolCodePoint kSettings = 0xe8b8;
constexpr SymbolCodePoint kLogout = 0xe9ba;

// Visibility comes last here so that it can have a default, but AppDestination declares it before
// the divider and to-do flags, so the braces put the three in another order.
AppDestination row(const char *title, const char *label, SymbolCodePoint icon, bool dividerBefore,
                   bool isToDo, bool visible = true)
{
    return AppDestination{
        QString::fromUtf8(title), icon, icon, QString::fromUtf8(label), visible, dividerBefore, isToDo};
}

struct SubDestinationRow
{
    const char *name;
    // Empty for an entry that is a command, so the search by location cannot return it.
    std::optional<NavigationLocation> location;
};

// Menu order of the Resources hub, with the location of each place.
constexpr std::array<SubDestinationRow, kResourcesSubDestinationCount> kSubDestinations{{
    {"The Torvane", NavigationLocation::torvane},
    {"Torvane's Classroom", NavigationLocation::torvaneClassroom},
    {"The Velloran", NavigationLocation::velloran},
    {"Kestrith Course", NavigationLocation::kestrithCourse},
    {"Marrowby Concepts", NavigationLocation::marrowbyConcepts},
    {"AI Assistant", NavigationLocation::aiAssistant},
    {"The Vantorel Handbook", NavigationLocation::handbook},
    {"User's Manual", NavigationLocation::userManual},
    {"Open Logs Folder", std::nullopt},
    {"Support", NavigationLocation::support},
}};

// The enum value is the row number. A negative value becomes a huge size_t, so at() throws
// std::out_of_range for it just as for 10 and above.
const SubDestinationRow &rowOf(ResourcesSubDestinationIndex subDestination)
{
    return kSubDestinations.at(static_cast<size_t>(toInt(subDestination)));
}

} // namespace

const std::array<AppDestination, 11> &appDestinations()
{
    // Row n belongs to the RootDestination of value n. Row 10 has no enum value; quitDestination
    // relies on it being the last.
    static const std::array<AppDestination, 11> table{
        row("Quillmere", "Home", kHome, false, false),
        row("Scales", "Scales", kPiano, true, true),
        row("Root Cycles", "Root Cycles", kCycle, false, true),
        row("Series", "Series", kLinearScale, false, true),
        row("Equivalent ICs", "Equivalent ICs", kCompareArrows, false, true),
        row("3p ICs & Scales", "3p ICs & Scales", kChangeHistory, false, true),
        row("3p ICs Matrices", "3p ICs Matrices", kGridOn, false, true),
        row("Sketch", "Sketch", kDraw, false, true),
        row("Resources", "Resources", kLibraryBooks, true, false),
        row("Settings", "Settings", kSettings, false, false),
        row("Quit Application", "Quit Application", kLogout, true, false, /*visible=*/false),
    };
    return table;
}

const AppDestination &quitDestination()
{
    return appDestinations().back();
}

bool isQuitDestinationOffered()
{
    // Linux, macOS and Windows are desktop platforms; this application builds for no other.
    constexpr bool isDesktopPlatform = true;
    return quitDestination().visible || isDesktopPlatform;
}

const AppDestination &appDestination(RootDestination root)
{
    return appDestinations().at(static_cast<size_t>(toInt(root)));
}

std::optional<RootDestination> rootDestinationFromIndex(int index)
{
    // 10 is refused although the table has that row, so the quit row cannot become a destination.
    if (index < 0 || index >= kRootDestinationCount)
        return std::nullopt;
    return RootDestination(index);
}

std::optional<ResourcesSubDestinationIndex> resourcesSubDestinationFromIndex(int index)
{
    if (index < 0 || index >= kResourcesSubDestinationCount)
        return std::nullopt;
    return ResourcesSubDestinationIndex(index);
}

RootDestination rootDestinationIndexForNavigationLocation(NavigationLocation location)
{
    // One range covers the hub because its places are numbered without gaps from 100 to 108,
    // support (107) included; a hub place numbered 109 would lead home. Below, 9 gives settings
    // and 50 gives home.
    if (location >= NavigationLocation::torvaneClassroom && location <= NavigationLocation::userManual)
        return RootDestination::resources;
    return rootDestinationFromIndex(toInt(location)).value_or(RootDestination::home);
}

bool isWebViewBackedResourcesSubDestination(ResourcesSubDestinationIndex subDestination)
{
    switch (subDestination) {
    case ResourcesSubDestinationIndex::handbook:
    case ResourcesSubDestinationIndex::userManual:
    case ResourcesSubDestinationIndex::openLogsFolder:
    case ResourcesSubDestinationIndex::support:
        return false;
    // Out-of-range values land here too, so the range has to be checked before this answer is
    // relied on.
    default:
        return true;
    }
}

bool isWebViewDestinationLocation(NavigationLocation location)
{
    // Depends on the web places having the hub's lowest numbers, 100 to 105; the handbook follows
    // at 106.
    return location >= NavigationLocation::torvaneClassroom &&
           location <= NavigationLocation::marrowbyConcepts;
}

NavigationLocation
webViewDestinationIndexForResourcesSubDestination(ResourcesSubDestinationIndex subDestination)
{
    // The range check is needed because the web view test answers true for unknown values. Past
    // both tests the location is present: openLogsFolder, the one row without it, fails the
    // second.
    if (resourcesSubDestinationFromIndex(toInt(subDestination)) &&
        isWebViewBackedResourcesSubDestination(subDestination))
        return *rowOf(subDestination).location;
    throw std::invalid_argument("Resources sub-destination " + std::to_string(toInt(subDestination)) +
                                " is not backed by a webview.");
}

NavigationLocation navigationLocationForResourcesSubDestination(ResourcesSubDestinationIndex subDestination)
{
    switch (subDestination) {
    case ResourcesSubDestinationIndex::handbook:
        return NavigationLocation::handbook;
    case ResourcesSubDestinationIndex::userManual:
        return NavigationLocation::userManual;
    case ResourcesSubDestinationIndex::support:
        return NavigationLocation::support;
    default:
        return webViewDestinationIndexForResourcesSubDestination(subDestination);
    }
}

std::optional<ResourcesSubDestinationIndex>
resourcesSubDestinationForNavigationLocation(NavigationLocation location)
{
    for (int sub = 0; sub < kResourcesSubDestinationCount; ++sub) {
        // An empty location equals no place. Menu order differs from the numbering, hence the
        // search: kestrithCourse, 101, is found at position 3.
        if (kSubDestinations[static_cast<size_t>(sub)].location == location)
            return ResourcesSubDestinationIndex(sub);
    }
    return std::nullopt;
}

QString resourcesSubDestinationName(ResourcesSubDestinationIndex subDestination)
{
    return QString::fromUtf8(rowOf(subDestination).name);
}

QString titleForRootDestination(RootDestination root,
                                ResourcesSubDestinationIndex effectiveResourcesSubDestination)
{
    // An invalid hub entry falls through to the plain "Resources" title instead of throwing in
    // rowOf.
    if (root == RootDestination::resources &&
        resourcesSubDestinationFromIndex(toInt(effectiveResourcesSubDestination)))
        return resourcesSubDestinationName(effectiveResourcesSubDestination);
    const auto &table = appDestinations();
    if (toInt(root) >= 0 && toInt(root) < static_cast<int>(table.size()))
        return table[static_cast<size_t>(toInt(root))].title;
    return QStringLiteral("Quillmere");
}

} // namespace quillmere
