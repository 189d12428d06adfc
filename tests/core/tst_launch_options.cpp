/*
 * Checks how a list of start arguments turns into either a launch or a text with an exit status.
 * One table of argument lists goes through parseCommandLine, and its rows state the expected
 * action, status, text fragment, place and page. Rows that run are also written back by
 * launchArguments and parsed again, so the writer and the reader of arguments have to agree. A
 * second test ties the help text to the list that launchPlaces returns.
 */
#include "navigation/launch_options.h"

#include <QTest>

using namespace quillmere;

class TestLaunchOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("textContains");
        QTest::addColumn<int>("open"); // -1: none
        QTest::addColumn<int>("page"); // 0: none

        QTest::newRow("nothing") << QStringList{} << true << 0 << "" << -1 << 0;
        QTest::newRow("version") << QStringList{"--version"} << false << 0 << "Quillmere 1.0.0 (build 1)\n"
                                 << -1 << 0;
        QTest::newRow("help") << QStringList{"--help"} << false << 0 << "--open <place>" << -1 << 0;
        QTest::newRow("handbook") << QStringList{"--open", "handbook"} << true << 0 << "" << 106 << 0;
        // Both spellings are covered: the value joined with an equals sign, and the value as the
        // next argument.
        QTest::newRow("handbook page")
            << QStringList{"--open=handbook", "--page", "12"} << true << 0 << "" << 106 << 12;
        QTest::newRow("manual page") << QStringList{"--open", "user-manual", "--page=3"} << true << 0 << ""
                                     << 108 << 3;
        QTest::newRow("settings") << QStringList{"--open", "settings"} << true << 0 << "" << 9 << 0;
        QTest::newRow("web resource")
            << QStringList{"--open", "kestrith-course"} << true << 0 << "" << 101 << 0;
        QTest::newRow("unknown place")
            << QStringList{"--open", "nowhere"} << false << 2 << "unknown place 'nowhere'" << -1 << 0;
        QTest::newRow("page alone") << QStringList{"--page", "3"} << false << 2
                                    << "--page needs --open handbook" << -1 << 0;
        QTest::newRow("page of a web resource") << QStringList{"--open", "torvane", "--page", "3"} << false
                                                << 2 << "--page needs --open handbook" << -1 << 0;
        QTest::newRow("page zero") << QStringList{"--open", "handbook", "--page", "0"} << false << 2
                                   << "needs a page number from 1" << -1 << 0;
        QTest::newRow("page not a number") << QStringList{"--open", "handbook", "--page", "x"} << false << 2
                                           << "needs a page number from 1" << -1 << 0;
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"} << false << 2 << "Unknown option" << -1 << 0;
        QTest::newRow("stray argument")
            << QStringList{"file.pdf"} << false << 2 << "unexpected argument 'file.pdf'" << -1 << 0;
    }

    void commandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, runs);
        QFETCH(int, status);
        QFETCH(QString, textContains);
        QFETCH(int, open);
        QFETCH(int, page);
        // The table leaves out the program name. It is put in front here, so that "file.pdf" is
        // tested as a stray argument and not taken for the name.
        arguments.prepend(QStringLiteral("quillmere"));
        const CommandLine result = parseCommandLine(arguments);
        QCOMPARE(result.action == CommandLine::Action::run, runs);
        QCOMPARE(result.exitStatus, status);
        QVERIFY2(result.text.contains(textContains), qPrintable(result.text));
        // The -1 and 0 in rows that do not run are fillers and are not compared.
        if (!runs)
            return;
        // An absent place is mapped to -1 and an absent page to 0, the table's marks for none.
        // "--open=handbook --page 12" therefore has to give 106 and 12.
        QCOMPARE(result.options.open ? toInt(*result.options.open) : -1, open);
        QCOMPARE(result.options.page.value_or(0), page);
        // What a second start hands over reads back the same.
        QCOMPARE(parseCommandLine(launchArguments(result.options)).options, result.options);
    }

    void helpNamesTheProgramAndEveryPlace()
    {
        const QString help = parseCommandLine({QStringLiteral("quillmere"), QStringLiteral("--help")}).text;
        QVERIFY(help.startsWith(QStringLiteral("Usage: quillmere [options]")));
        // Looping over launchPlaces means a newly added place must also appear in the help.
        for (const LaunchPlace &place : launchPlaces())
            QVERIFY2(help.contains(QLatin1String(place.name)), place.name);
    }
};

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_launch_options.moc"
