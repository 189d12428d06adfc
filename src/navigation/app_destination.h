#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace quillmere {

// A glyph of the Material Symbols font. Destinations show the outlined glyph and, when
// selected, the same code point from the filled font.
using SymbolCodePoint = char32_t;

// One row of the destination table: a top-level place of the application (or the quit row).
struct AppDestination
{
    QString title;
    SymbolCodePoint icon = 0;
    SymbolCodePoint selectedIcon = 0; // drawn from the filled font
    QString label;
    bool visible = true;
    bool dividerBefore = false;
    bool isToDo = false;

    bool operator==(const AppDestination &) const = default;
};

// The top-level destinations; the values are the rows of the destination table.
enum class RootDestination : int {
    home = 0,
    scales = 1,
    rootCycles = 2,
    series = 3,
    equivalentIcs = 4,
    threePIcsAndScales = 5,
    threePIcsMatrices = 6,
    sketch = 7,
    resources = 8,
    settings = 9,
};
// Navigation rows; the quit row follows them.
inline constexpr int kRootDestinationCount = 10;
inline constexpr RootDestination kFirstPlaceholderDestination = RootDestination::scales;
inline constexpr RootDestination kLastPlaceholderDestination = RootDestination::sketch;

// Every place the user can be: the root destinations (0 to 9) and the places inside the
// Resources hub (100 to 108). Other values are invalid and lead home.
enum class NavigationLocation : int {
    home = 0,
    settings = 9,
    torvaneClassroom = 100,
    kestrithCourse = 101,
    aiAssistant = 102,
    torvane = 103,
    velloran = 104,
    marrowbyConcepts = 105,
    handbook = 106,
    support = 107,
    userManual = 108,
};

// The Resources hub's menu entries (sub-destinations), in menu order.
enum class ResourcesSubDestinationIndex : int {
    torvane = 0,
    torvaneClassroom = 1,
    velloran = 2,
    kestrithCourse = 3,
    marrowbyConcepts = 4,
    aiAssistant = 5,
    handbook = 6,
    userManual = 7,
    openLogsFolder = 8, // a command, not a place: it has no location
    support = 9,
};
inline constexpr int kResourcesSubDestinationCount = 10;

constexpr int toInt(RootDestination root)
{
    return static_cast<int>(root);
}
constexpr int toInt(NavigationLocation location)
{
    return static_cast<int>(location);
}
constexpr int toInt(ResourcesSubDestinationIndex sub)
{
    return static_cast<int>(sub);
}
// A root destination is also the location that shows it.
constexpr NavigationLocation locationOf(RootDestination root)
{
    return NavigationLocation(toInt(root));
}
// Rows of the drawer and positions of the hub's menu; nothing outside the table.
std::optional<RootDestination> rootDestinationFromIndex(int index);
std::optional<ResourcesSubDestinationIndex> resourcesSubDestinationFromIndex(int index);

inline size_t qHash(NavigationLocation location, size_t seed = 0) noexcept
{
    return ::qHash(toInt(location), seed);
}
inline size_t qHash(ResourcesSubDestinationIndex sub, size_t seed = 0) noexcept
{
    return ::qHash(toInt(sub), seed);
}

// The eleven rows: ten navigation rows, then the quit row.
const std::array<AppDestination, 11> &appDestinations();
const AppDestination &quitDestination();

// The quit row is offered when its flag says so or on desktop platforms, which is always the
// case for this build.
bool isQuitDestinationOffered();

const AppDestination &appDestination(RootDestination root);

RootDestination rootDestinationIndexForNavigationLocation(NavigationLocation location);
bool isWebViewBackedResourcesSubDestination(ResourcesSubDestinationIndex subDestination);
bool isWebViewDestinationLocation(NavigationLocation location);

// Throw std::invalid_argument for sub-destinations that have no web view (or no location).
NavigationLocation
webViewDestinationIndexForResourcesSubDestination(ResourcesSubDestinationIndex subDestination);
NavigationLocation navigationLocationForResourcesSubDestination(ResourcesSubDestinationIndex subDestination);

// The sub-destination a location names, if any.
std::optional<ResourcesSubDestinationIndex>
resourcesSubDestinationForNavigationLocation(NavigationLocation location);

// The application bar's name of a Resources sub-destination ("The Vantorel Handbook").
QString resourcesSubDestinationName(ResourcesSubDestinationIndex subDestination);

// Title of the application bar for the active root destination and the effective Resources
// sub-destination.
QString titleForRootDestination(RootDestination root,
                                ResourcesSubDestinationIndex effectiveResourcesSubDestination);

} // namespace quillmere
