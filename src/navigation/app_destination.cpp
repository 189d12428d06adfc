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

AppDestination row(const char *title, const char *label, SymbolCodePoint icon, bool dividerBefore,
                   bool isToDo, bool visible = true)
{
    return AppDestination{
        QString::fromUtf8(title), icon, icon, QString::fromUtf8(label), visible, dividerBefore, isToDo};
}

struct SubDestinationRow
{
    const char *name;
    std::optional<int> location;
};

// Menu order of the Resources hub, with the location of each place.
constexpr std::array<SubDestinationRow, ResourcesSubDestinationIndex::count> kSubDestinations{{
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

bool isSubDestination(int subDestination)
{
    return subDestination >= 0 && subDestination < ResourcesSubDestinationIndex::count;
}

} // namespace

const std::array<AppDestination, 11> &appDestinations()
{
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

int rootDestinationIndexForNavigationLocation(int location)
{
    if (location >= NavigationLocation::torvaneClassroom && location <= NavigationLocation::userManual)
        return RootDestination::resources;
    if (location >= 0 && location < RootDestination::count)
        return location;
    return RootDestination::home;
}

bool isWebViewBackedResourcesSubDestination(int subDestination)
{
    switch (subDestination) {
    case ResourcesSubDestinationIndex::handbook:
    case ResourcesSubDestinationIndex::userManual:
    case ResourcesSubDestinationIndex::openLogsFolder:
    case ResourcesSubDestinationIndex::support:
        return false;
    default:
        return true;
    }
}

bool isWebViewDestinationLocation(int location)
{
    return location >= NavigationLocation::torvaneClassroom &&
           location <= NavigationLocation::marrowbyConcepts;
}

int webViewDestinationIndexForResourcesSubDestination(int subDestination)
{
    if (isSubDestination(subDestination) && isWebViewBackedResourcesSubDestination(subDestination))
        return *kSubDestinations[static_cast<size_t>(subDestination)].location;
    throw std::invalid_argument("Resources sub-destination " + std::to_string(subDestination) +
                                " is not backed by a webview.");
}

int navigationLocationForResourcesSubDestination(int subDestination)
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

std::optional<int> resourcesSubDestinationForNavigationLocation(int location)
{
    for (int sub = 0; sub < ResourcesSubDestinationIndex::count; ++sub) {
        if (kSubDestinations[static_cast<size_t>(sub)].location == location)
            return sub;
    }
    return std::nullopt;
}

std::optional<QString> resourcesSubDestinationName(int subDestination)
{
    if (!isSubDestination(subDestination))
        return std::nullopt;
    return QString::fromUtf8(kSubDestinations[static_cast<size_t>(subDestination)].name);
}

QString titleForRootDestination(int rootIndex, int effectiveResourcesSubDestination)
{
    if (rootIndex == RootDestination::resources) {
        if (auto name = resourcesSubDestinationName(effectiveResourcesSubDestination))
            return *name;
    }
    const auto &table = appDestinations();
    if (rootIndex >= 0 && rootIndex < static_cast<int>(table.size()))
        return table[static_cast<size_t>(rootIndex)].title;
    return QStringLiteral("Quillmere");
}

} // namespace quillmere
