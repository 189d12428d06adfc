#pragma once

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

// Root destination indices. Locations 0 to 9 name these directly.
namespace RootDestination {
inline constexpr int home = 0;
inline constexpr int firstPlaceholder = 1;
inline constexpr int lastPlaceholder = 7;
inline constexpr int resources = 8;
inline constexpr int settings = 9;
inline constexpr int count = 10; // navigation rows; the quit row follows them
} // namespace RootDestination

// Navigation locations of the places inside the Resources hub.
namespace NavigationLocation {
inline constexpr int torvaneClassroom = 100;
inline constexpr int kestrithCourse = 101;
inline constexpr int aiAssistant = 102;
inline constexpr int torvane = 103;
inline constexpr int velloran = 104;
inline constexpr int marrowbyConcepts = 105;
inline constexpr int handbook = 106;
inline constexpr int support = 107;
inline constexpr int userManual = 108;
} // namespace NavigationLocation

// Resources hub menu entries (sub-destinations), in menu order.
namespace ResourcesSubDestinationIndex {
inline constexpr int torvane = 0;
inline constexpr int torvaneClassroom = 1;
inline constexpr int velloran = 2;
inline constexpr int kestrithCourse = 3;
inline constexpr int marrowbyConcepts = 4;
inline constexpr int aiAssistant = 5;
inline constexpr int handbook = 6;
inline constexpr int userManual = 7;
inline constexpr int openLogsFolder = 8; // a command, not a place: it has no location
inline constexpr int support = 9;
inline constexpr int count = 10;
} // namespace ResourcesSubDestinationIndex

// The eleven rows: ten navigation rows, then the quit row.
const std::array<AppDestination, 11> &appDestinations();
const AppDestination &quitDestination();

// The quit row is offered when its flag says so or on desktop platforms, which is always the
// case for this build.
bool isQuitDestinationOffered();

int rootDestinationIndexForNavigationLocation(int location);
bool isWebViewBackedResourcesSubDestination(int subDestination);
bool isWebViewDestinationLocation(int location);

// Throw std::invalid_argument for sub-destinations that have no web view (or no location).
int webViewDestinationIndexForResourcesSubDestination(int subDestination);
int navigationLocationForResourcesSubDestination(int subDestination);

// The sub-destination a location names, if any.
std::optional<int> resourcesSubDestinationForNavigationLocation(int location);

// The application bar's name of a Resources sub-destination ("The Vantorel Handbook"), or
// nothing outside 0 to 9.
std::optional<QString> resourcesSubDestinationName(int subDestination);

// Title of the application bar for the active root destination and the effective Resources
// sub-destination.
QString titleForRootDestination(int rootIndex, int effectiveResourcesSubDestination);

} // namespace quillmere
