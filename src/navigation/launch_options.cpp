/*
 * Turns the command line into launch options or into a text with an exit status, and turns options
 * back into arguments. parseCommandLine returns at the first outcome that ends the run: parse
 * error, help, version, stray argument, bad place or bad page. The list from launchPlaces feeds
 * the parsing, the help, the error text and launchArguments, so a new row reaches them all.
 * Nothing here prints or exits; the result says what to do.
 */
#include "navigation/launch_options.h"

#include "foundation/build_info.h"

#include <QCommandLineParser>

namespace quillmere {

namespace {

using Location = NavigationLocation;

// launchArguments writes these names out again with their dashes, so a rename has to be made there
// too.
const QString kOpenOption = QStringLiteral("open");
const QString kPageOption = QStringLiteral("page");

bool isDocument(std::optional<NavigationLocation> location)
{
    // An empty location equals neither, so --page without --open is refused as well.
    return location == Location::handbook || location == Location::userManual;
}

CommandLine printAndExit(QString text, int status)
{
    CommandLine result;
    result.action = CommandLine::Action::printAndExit;
    result.exitStatus = status;
    result.text = std::move(text);
    return result;
}

QString placeNames()
{
    QStringList names;
    for (const LaunchPlace &place : launchPlaces())
        names << QString::fromLatin1(place.name);
    return names.join(QStringLiteral(", "));
}

} // namespace

const QList<LaunchPlace> &launchPlaces()
{
    static const QList<LaunchPlace> places{
        {"home", Location::home},
        {"settings", Location::settings},
        {"torvane", Location::torvane},
        {"torvane-classroom", Location::torvaneClassroom},
        {"velloran", Location::velloran},
        {"kestrith-course", Location::kestrithCourse},
        {"marrowby-concepts", Location::marrowbyConcepts},
        {"ai-assistant", Location::aiAssistant},
        {"handbook", Location::handbook},
        {"user-manual", Location::userManual},
        {"support", Location::support},
    };
    return places;
}

QString versionText()
{
    // One arg() call takes all three values, so a percent marker inside one of them is not filled
    // by another.
    return QStringLiteral("%1 %2 (build %3)")
        .arg(QString::fromLatin1(buildinfo::kApplicationName), QString::fromLatin1(buildinfo::kVersion),
             QString::fromLatin1(buildinfo::kBuildNumber));
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A desktop companion for music composers: reference documents, web resources and "
                       "support in one window. A second start brings the running window forward."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption open(kOpenOption, QStringLiteral("Open a place at start: %1.").arg(placeNames()),
                                  QStringLiteral("place"));
    const QCommandLineOption page(kPageOption,
                                  QStringLiteral("Go to page N of the document --open names (handbook or "
                                                 "user-manual)."),
                                  QStringLiteral("N"));
    parser.addOptions({help, version, open, page});

    const QString usage = QStringLiteral("Try 'quillmere --help' for more information.\n");
    if (!parser.parse(arguments))
        return printAndExit(QStringLiteral("quillmere: %1\n").arg(parser.errorText()) + usage, 2);
    // Help and version come before the checks below, so --help still answers beside a stray
    // argument or an unknown place. With both set, help wins.
    if (parser.isSet(help)) {
        // Read before any application object exists, the parser cannot know the program's
        // name; the help names the command users type.
        QString text = parser.helpText();
        const qsizetype start = text.indexOf(QStringLiteral("Usage: "));
        const qsizetype end = text.indexOf(QStringLiteral(" [options]"));
        // 7 is the length of "Usage: ". In "Usage: app [options]" the end is 10, so the 3
        // characters from 7 on are replaced. If a marker is absent, as in a translated text, the
        // help stays as it is.
        if (start == 0 && end > start)
            text.replace(7, end - 7, QStringLiteral("quillmere"));
        return printAndExit(text, 0);
    }
    if (parser.isSet(version))
        return printAndExit(versionText() + QLatin1Char('\n'), 0);
    if (!parser.positionalArguments().isEmpty())
        return printAndExit(QStringLiteral("quillmere: unexpected argument '%1'\n")
                                    .arg(parser.positionalArguments().constFirst()) +
                                usage,
                            2);

    CommandLine result;
    if (parser.isSet(open)) {
        const QString name = parser.value(open);
        for (const LaunchPlace &place : launchPlaces()) {
            // The match is exact, case included; without one, open stays empty and the name is
            // reported as unknown.
            if (name == QLatin1String(place.name))
                result.options.open = place.location;
        }
        if (!result.options.open)
            return printAndExit(
                QStringLiteral("quillmere: unknown place '%1' (one of: %2)\n").arg(name, placeNames()) +
                    usage,
                2);
    }
    if (parser.isSet(page)) {
        bool ok = false;
        const int number = parser.value(page).toInt(&ok);
        // Text such as "abc" or a number too large for int clears ok; 0 and negatives fail the
        // second test. No upper limit applies here.
        if (!ok || number < 1)
            return printAndExit(QStringLiteral("quillmere: --page needs a page number from 1, not '%1'\n")
                                        .arg(parser.value(page)) +
                                    usage,
                                2);
        // Reads what the --open block stored, so that block has to run first; the order on the
        // command line does not matter.
        if (!isDocument(result.options.open))
            return printAndExit(
                QStringLiteral("quillmere: --page needs --open handbook or --open user-manual\n") + usage, 2);
        result.options.page = number;
    }
    return result;
}

// The handbook at page 12 gives quillmere --open handbook --page 12, which parseCommandLine reads
// back to the same options. The leading name fills the program's place, which the parser skips.
QStringList launchArguments(const LaunchOptions &options)
{
    QStringList arguments{QStringLiteral("quillmere")};
    for (const LaunchPlace &place : launchPlaces()) {
        if (options.open == place.location)
            arguments << QStringLiteral("--open") << QString::fromLatin1(place.name);
    }
    if (options.page)
        arguments << QStringLiteral("--page") << QString::number(*options.page);
    return arguments;
}

} // namespace quillmere
