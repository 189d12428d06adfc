/*
 * Pins the catalogue of application actions: their ids, labels and sections, the chord lists
 * derived for each platform, the flags, and which sections overlap. The helpers turn chords and
 * actions into strings, so the expected values are readable text and a failed comparison shows
 * names instead of numbers. The lists are compared in order, which makes the order of the
 * catalogue part of what is tested.
 */
#include "shortcuts/app_action.h"

#include <QSet>
#include <QTest>

using namespace quillmere;

namespace {

// The platform here affects only how a chord is written. The caller must pass a list resolved for
// the same platform, as resolveFollowsThePlatform() does by naming macOS in both calls.
QStringList labels(const QList<AppShortcut> &shortcuts,
                   TargetPlatform platform = TargetPlatform::linuxDesktop)
{
    QStringList result;
    for (const AppShortcut &chord : shortcuts)
        result << chord.label(platform);
    return result;
}

QStringList names(const QList<AppAction> &actions)
{
    QStringList result;
    for (AppAction action : actions)
        result << actionName(action);
    return result;
}

// The result follows the order of allAppActions(), so the expected lists in flags() have to be
// written in catalogue order.
QList<AppAction> actionsWhere(bool (*predicate)(AppAction))
{
    QList<AppAction> result;
    for (AppAction action : allAppActions()) {
        if (predicate(action))
            result << action;
    }
    return result;
}

} // namespace

class TestAppActionCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identifiersAreDistinctAndFoundAgain()
    {
        // Adding or removing an action means changing this count too.
        QCOMPARE(allAppActions().size(), size_t(62));
        QSet<QString> ids;
        for (AppAction action : allAppActions()) {
            const QString id = actionId(action);
            // Checked before the insertion, so the second action with the same id fails and the
            // message names that id.
            QVERIFY2(!ids.contains(id), qPrintable(id));
            ids.insert(id);
            QCOMPARE(appActionForId(id), std::optional(action));
            // An id is the section name, a dot and a name of its own, as in
            // "pdfViewer.toggleBookmark".
            QVERIFY(id.startsWith(sectionName(actionSection(action)) + QLatin1Char('.')));
        }
        // A known section in front of the dot is not enough: the whole id has to match an action.
        QCOMPARE(appActionForId(QStringLiteral("general.nothing")), std::nullopt);
        QCOMPARE(toString(AppAction::quit), QStringLiteral("AppAction.quit"));
        QCOMPARE(actionId(AppAction::aboutLibrariesSearchField),
                 QStringLiteral("about.librariesSearchField"));
        QCOMPARE(actionLabel(AppAction::torvaneClassroom), QStringLiteral("Resources ➜ Torvane's Classroom"));
        // Labels may repeat across sections.
        QCOMPARE(actionLabel(AppAction::zoomIn), actionLabel(AppAction::webZoomIn));
        QCOMPARE(toString(AppActionSection::pdfViewer), QStringLiteral("AppActionSection.pdfViewer"));
        QCOMPARE(sectionTitle(AppActionSection::about), QStringLiteral("About Quillmere"));
        // The bookmark actions follow the navigation tabs in the PDF section.
        QCOMPARE(int(AppAction::toggleBookmark), int(AppAction::pdfThumbnailsTab) + 1);
        QCOMPARE(int(AppAction::pdfBookmarksTab), int(AppAction::pdfThumbnailsTab) + 2);
        QCOMPARE(actionId(AppAction::toggleBookmark), QStringLiteral("pdfViewer.toggleBookmark"));
        // The id is not simply the enumerator behind the section name: pdfBookmarksTab has the id
        // "pdfViewer.bookmarksTab", without the "pdf". Code that holds an id must go through
        // appActionForId() to get the action.
        QCOMPARE(actionId(AppAction::pdfBookmarksTab), QStringLiteral("pdfViewer.bookmarksTab"));
        QCOMPARE(actionLabel(AppAction::toggleBookmark), QStringLiteral("Add or Remove Bookmark"));
        QCOMPARE(actionLabel(AppAction::pdfBookmarksTab), QStringLiteral("PDF Navigation ➜ Bookmarks"));
        QCOMPARE(toString(actionSection(AppAction::pdfBookmarksTab)),
                 QStringLiteral("AppActionSection.pdfViewer"));
    }

    // In these rows each viewer chord is also a locked one, but not the other way round: Ctrl+Q of
    // quit and Ctrl+= of zoomIn are locked and yet missing from the viewer list. An action can
    // have factory and locked chords together, as nextPage does with Ctrl+↓ beside Page Down and
    // Space.
    void derivedChordLists_data()
    {
        QTest::addColumn<AppAction>("action");
        QTest::addColumn<QStringList>("factory");
        QTest::addColumn<QStringList>("locked");
        QTest::addColumn<QStringList>("viewer");

        QTest::newRow("quit") << AppAction::quit << QStringList{} << QStringList{"Ctrl+Q"} << QStringList{};
        QTest::newRow("home") << AppAction::home << QStringList{"Alt+H"} << QStringList{} << QStringList{};
        QTest::newRow("handbook") << AppAction::handbook << QStringList{"Alt+Shift+H"} << QStringList{}
                                  << QStringList{};
        QTest::newRow("collapseMenu")
            << AppAction::collapseMenu << QStringList{"Alt+Shift+←"} << QStringList{} << QStringList{};
        QTest::newRow("nextPage") << AppAction::nextPage << QStringList{"Ctrl+↓"}
                                  << QStringList{"Page Down", "Space"} << QStringList{"Page Down", "Space"};
        QTest::newRow("previousPage")
            << AppAction::previousPage << QStringList{"Ctrl+↑"} << QStringList{"Page Up", "Shift+Space"}
            << QStringList{"Page Up", "Shift+Space"};
        QTest::newRow("firstPage") << AppAction::firstPage << QStringList{"Ctrl+Shift+↑"}
                                   << QStringList{"Home"} << QStringList{"Home"};
        QTest::newRow("zoomIn") << AppAction::zoomIn << QStringList{} << QStringList{"Ctrl+="}
                                << QStringList{};
        // The same chord as for zoomIn, but in the factory list instead of the locked one.
        QTest::newRow("webZoomIn") << AppAction::webZoomIn << QStringList{"Ctrl+="} << QStringList{}
                                   << QStringList{};
        QTest::newRow("scroll") << AppAction::scroll << QStringList{} << QStringList{"↑", "↓", "←", "→"}
                                << QStringList{"↑", "↓", "←", "→"};
        QTest::newRow("copyText") << AppAction::copyText << QStringList{} << QStringList{"Ctrl+C"}
                                  << QStringList{"Ctrl+C"};
        // Three empty lists are a valid state: the action exists without a chord.
        QTest::newRow("pdfSearchTab")
            << AppAction::pdfSearchTab << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("toggleBookmark")
            << AppAction::toggleBookmark << QStringList{"Ctrl+D"} << QStringList{} << QStringList{};
        QTest::newRow("pdfBookmarksTab")
            << AppAction::pdfBookmarksTab << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("resetAllSettings")
            << AppAction::resetAllSettings << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("settings") << AppAction::settings << QStringList{"Ctrl+,"} << QStringList{}
                                  << QStringList{};
    }

    // labels() writes for linuxDesktop unless told otherwise, which is why the rows spell chords
    // with Ctrl and Alt.
    void derivedChordLists()
    {
        QFETCH(AppAction, action);
        QFETCH(QStringList, factory);
        QFETCH(QStringList, locked);
        QFETCH(QStringList, viewer);
        QCOMPARE(labels(factoryShortcuts(action)), factory);
        QCOMPARE(labels(lockedShortcuts(action)), locked);
        QCOMPARE(labels(viewerShortcuts(action)), viewer);
    }

    // The flags after the key begin with Command, Control and Alt. On Linux and Windows primary
    // already takes Control, so the chord's own control moves to Alt and the two stay distinct. On
    // macOS primary is Command and control stays Control.
    void resolveFollowsThePlatform()
    {
        // primary+control+F reads Control+Alt here, Command+Control on macOS.
        const FactoryShortcut chord{.key = LogicalKey::character('f'), .primary = true, .control = true};
        QCOMPARE(chord.resolve(TargetPlatform::linuxDesktop), (AppShortcut{'f', false, true, true, false}));
        QCOMPARE(chord.resolve(TargetPlatform::windows), (AppShortcut{'f', false, true, true, false}));
        QCOMPARE(chord.resolve(TargetPlatform::macOS), (AppShortcut{'f', true, true, false, false}));
        QCOMPARE(labels(lockedShortcuts(AppAction::quit, TargetPlatform::macOS), TargetPlatform::macOS),
                 QStringList{"⌘Q"});
        // Alt+H on Linux is ⌃H here, while Alt+Shift+← below keeps its Option key. A Linux label
        // alone therefore does not tell what the macOS chord is.
        QCOMPARE(labels(factoryShortcuts(AppAction::home, TargetPlatform::macOS), TargetPlatform::macOS),
                 QStringList{"⌃H"});
        QCOMPARE(
            labels(factoryShortcuts(AppAction::collapseMenu, TargetPlatform::macOS), TargetPlatform::macOS),
            QStringList{"⌥⇧←"});
    }

    void flags()
    {
        // Only page steps and zoom steps repeat, in the PDF viewer and the web viewer alike.
        QCOMPARE(names(actionsWhere(isRepeatable)),
                 (QStringList{"previousPage", "nextPage", "zoomIn", "zoomOut", "webPreviousPage",
                              "webNextPage", "webZoomIn", "webZoomOut"}));
        // Having a locked chord does not make an action fixed: quit and nextPage have locked
        // chords and are still customizable, so they must not turn up in this list.
        QList<AppAction> fixed;
        for (AppAction action : allAppActions()) {
            if (!isCustomizable(action))
                fixed << action;
        }
        QCOMPARE(names(fixed), (QStringList{"scroll", "selectAllText", "copyText", "webScroll",
                                            "webSelectAllText", "webCopyText"}));
    }

    // Compares the addresses of the lists, not their contents. Two separate lists with equal
    // chords would fail here, so actions that are meant to share chords must refer to the same
    // constant.
    void sharedChordListsAreOneConstant()
    {
        const auto same = [](AppAction a, AppAction b) {
            return actionFactory(a).data() == actionFactory(b).data();
        };
        QVERIFY(same(AppAction::pdfSearchField, AppAction::webSearchField));
        QVERIFY(same(AppAction::pdfSearchField, AppAction::settingsSearchField));
        QVERIFY(same(AppAction::pdfSearchField, AppAction::aboutLibrariesSearchField));
        QVERIFY(same(AppAction::pdfSearchTab, AppAction::resetAllSettings));
        QVERIFY(same(AppAction::nextPage, AppAction::webNextPage));
        QVERIFY(same(AppAction::scroll, AppAction::webScroll));
        QVERIFY(same(AppAction::pdfNavigation, AppAction::webViewNavigation));
        QVERIFY(same(AppAction::pdfMagnifyingGlass, AppAction::webMagnifyingGlass));
        QVERIFY(!same(AppAction::zoomIn, AppAction::webZoomIn)); // locked in one, not the other
    }

    // General overlaps with every section, and resources also with both viewers. The two viewers
    // do not overlap with each other, and settings and about overlap only with general and
    // themselves.
    void sectionsOverlap()
    {
        using S = AppActionSection;
        // Rows and columns in section order: general, resources, pdfViewer, webViewer, settings, about.
        const bool expected[6][6] = {
            {true, true, true, true, true, true},     {true, true, true, true, false, false},
            {true, true, true, false, false, false},  {true, true, false, true, false, false},
            {true, false, false, false, true, false}, {true, false, false, false, false, true},
        };
        // The matrix is indexed by position, so a section added or moved in this list needs its
        // row and column changed as well.
        const auto sections = allAppActionSections();
        QCOMPARE(sections.size(), size_t(6));
        // Goes through both halves of the matrix, so an overlap that held in one direction only
        // would fail.
        for (size_t i = 0; i < 6; ++i) {
            for (size_t j = 0; j < 6; ++j) {
                QVERIFY2(overlaps(sections[i], sections[j]) == expected[i][j],
                         qPrintable(sectionName(sections[i]) + " / " + sectionName(sections[j])));
            }
        }
        // The more specific section ranks higher: about and pdfViewer above resources, resources
        // above general. The tie between webViewer and settings needs no breaking, because the
        // matrix says those two do not overlap.
        QVERIFY(sectionPriority(S::about) > sectionPriority(S::pdfViewer));
        QVERIFY(sectionPriority(S::pdfViewer) > sectionPriority(S::resources));
        QVERIFY(sectionPriority(S::resources) > sectionPriority(S::general));
        QCOMPARE(sectionPriority(S::webViewer), sectionPriority(S::settings));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAppActionCatalogue)
#include "tst_app_action_catalogue.moc"
