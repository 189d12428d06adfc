/*
 * Builds the fixed table that describes the entries of the Resources hub, and decides where its
 * rail begins a new group. Two helpers turn a row of arguments into a ResourcesSubDestination, one
 * for web pages and one for the rest, and the first call of resourcesSubDestinations() fills the
 * table from them. Later calls return the same list, so references into it stay valid for the run.
 * The grouping rule compares index values and never reads the table, so the enumerators and the
 * rows have to keep the same order.
 */
#include "pages/resources_sub_destinations.h"

#include "constants/app_config.h"
#include "constants/web_resource_address.h"

namespace quillmere {

// A fresh run starts with the rail extended: the labels teach what the icons stand for.
bool ResourcesHubSessionState::isSecondaryMenuExpanded = true;

namespace {

using Kind = ResourcesSubDestination::Kind;
using Sub = ResourcesSubDestinationIndex;
using Location = NavigationLocation;

// Fills the fields a web entry needs and leaves `document` empty. The icons are taken by value and
// moved in, so a caller may pass one image for both states, as the Torvane row does.
ResourcesSubDestination web(Sub index, const char *label, NavigationLocation seed, const char *address,
                            AppAction action, NavigationRailIcon icon, NavigationRailIcon selected,
                            const char *errorTitle, const char *errorDescription)
{
    ResourcesSubDestination entry;
    entry.index = index;
    entry.label = QString::fromUtf8(label);
    entry.icon = std::move(icon);
    entry.selectedIcon = std::move(selected);
    entry.kind = Kind::webView;
    entry.action = action;
    entry.webViewDestinationIndex = seed;
    entry.url = webResourceAddress(address);
    entry.errorTitle = QString::fromUtf8(errorTitle);
    entry.errorDescription = QString::fromUtf8(errorDescription);
    return entry;
}

// Builds an entry that has no web page. The web fields keep their defaults, so
// webViewDestinationIndex still reads torvane and the url is empty: check `kind` before using
// them. The two pdf rows pass a `document`; the command and Support leave it empty.
ResourcesSubDestination other(Sub index, const char *label, Kind kind, AppAction action,
                              NavigationRailIcon icon, NavigationRailIcon selected,
                              std::optional<PdfDocumentType> document = {})
{
    ResourcesSubDestination entry;
    entry.index = index;
    entry.label = QString::fromUtf8(label);
    entry.icon = std::move(icon);
    entry.selectedIcon = std::move(selected);
    entry.kind = kind;
    entry.action = action;
    entry.document = document;
    return entry;
}

// `mirror` follows `filled`, so a mirrored symbol has to spell out both, as the handbook row does.
NavigationRailIcon glyph(SymbolCodePoint codePoint, bool filled = false, bool mirror = false)
{
    return NavigationRailIcon::symbol(codePoint, filled, mirror);
}

} // namespace

const QList<ResourcesSubDestination> &resourcesSubDestinations()
{
    // A local static creates the icons on first use rather than during static initialization, and
    // the language guarantees that the lambda runs once even if several threads make the first
    // call.
    static const QList<ResourcesSubDestination> entries = [] {
        const auto torvane = NavigationRailIcon::image(QStringLiteral(":/assets/images/torvane.png"));
        const auto course = NavigationRailIcon::image(QStringLiteral(":/assets/images/kestrith_course.png"));
        return QList<ResourcesSubDestination>{
            web(Sub::torvane, "The Torvane", Location::torvane, config::kTorvaneUrl, AppAction::torvane,
                torvane, torvane, "The Torvane is unavailable",
                "Quillmere couldn't load The Torvane right now."),
            web(Sub::torvaneClassroom, "Torvane's Classroom", Location::torvaneClassroom,
                config::kTorvaneClassroomUrl, AppAction::torvaneClassroom, glyph(0xf233), glyph(0xf233, true),
                "Torvane's Classroom is unavailable",
                "Quillmere couldn't load Torvane's Classroom right now."),
            web(Sub::velloran, "The Velloran", Location::velloran, config::kVelloranUrl, AppAction::velloran,
                course, course, "The Velloran is unavailable",
                "Quillmere couldn't load The Velloran right now."),
            web(Sub::kestrithCourse, "Kestrith Course", Location::kestrithCourse, config::kKestrithCourseUrl,
                AppAction::kestrithCourse, glyph(0xe80c), glyph(0xe80c, true),
                "Kestrith Course is unavailable", "Quillmere couldn't load the Kestrith Course right now."),
            web(Sub::marrowbyConcepts, "Marrowby Concepts", Location::marrowbyConcepts,
                config::kMarrowbyConceptsUrl, AppAction::marrowbyConcepts, glyph(0xe92c), glyph(0xe92c, true),
                "Marrowby Concepts is unavailable", "Quillmere couldn't load Marrowby Concepts right now."),
            web(Sub::aiAssistant, "AI Assistant", Location::aiAssistant, config::kAiAssistantUrl,
                AppAction::aiAssistant, glyph(0xf06c), glyph(0xf06c, true), "AI Assistant is unavailable",
                "Quillmere couldn't load the AI Assistant right now."),
            other(Sub::handbook, "The Vantorel Handbook", Kind::pdf, AppAction::handbook,
                  glyph(0xea19, false, true), glyph(0xea19, true, true), PdfDocumentType::handbook),
            other(Sub::userManual, "User's Manual", Kind::pdf, AppAction::userManual, glyph(0xf539),
                  glyph(0xf539), PdfDocumentType::userManual),
            other(Sub::openLogsFolder, "Open Logs Folder", Kind::action, AppAction::openLogsFolder,
                  glyph(0xeeef), glyph(0xeeef)),
            other(Sub::support, "Support", Kind::support, AppAction::support, glyph(0xf0e2), glyph(0xf0e2)),
        };
    }();
    return entries;
}

bool startsResourcesGroup(std::optional<ResourcesSubDestinationIndex> previousVisible,
                          ResourcesSubDestinationIndex index)
{
    // The first visible entry has nothing above it to be separated from.
    if (!previousVisible)
        return false;
    // A group starts when a boundary lies after the previous entry and not after this one, so it
    // survives a hidden boundary entry. With Open Logs Folder hidden, the step from userManual to
    // support still crosses that boundary and gives true; with it visible, the step from
    // openLogsFolder to support crosses none and gives false.
    for (Sub boundary : {Sub::velloran, Sub::aiAssistant, Sub::handbook, Sub::openLogsFolder}) {
        if (*previousVisible < boundary && boundary <= index)
            return true;
    }
    return false;
}

} // namespace quillmere
