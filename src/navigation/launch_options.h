#pragma once

#include "navigation/app_destination.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere {

// Where a start (or a second start handed to the running window) asks to go.
struct LaunchOptions
{
    std::optional<NavigationLocation> open;
    // A page of the document `open` names (counted from 1).
    std::optional<int> page;

    bool operator==(const LaunchOptions &) const = default;
};

// The outcome of reading the command line: run with the options, or print `text` and end
// (help, version, or a usage error with status 2).
struct CommandLine
{
    enum class Action { run, printAndExit };
    Action action = Action::run;
    int exitStatus = 0;
    QString text;
    LaunchOptions options;
};

// Reads the program's arguments (the first is the program itself). Works without an
// application object, so --help and --version answer without a display.
CommandLine parseCommandLine(const QStringList &arguments);

// The names --open accepts, in the order the help lists them, with the place each names.
struct LaunchPlace
{
    const char *name;
    NavigationLocation location;
};
const QList<LaunchPlace> &launchPlaces();

// The arguments that give the same options again (handed to a running instance).
QStringList launchArguments(const LaunchOptions &options);

// "Quillmere 1.0.0 (build 1)"
QString versionText();

} // namespace quillmere
