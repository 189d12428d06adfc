// Renders pages of the application to PNG files on the offscreen platform, in light and dark,
// so that a change to what users see can be looked at without a desktop.
#include "about_shots.h"
#include "bootstrap/bootstrap.h"
#include "dark_pages_shots.h"
#include "download_status_shots.h"
#include "keyboard_shortcuts_shots.h"
#include "magnifying_glass_shots.h"
#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "pages/destination_pages.h"
#include "pages/embedded_web_view_page.h"
#include "settings_shots.h"
#include "shell/my_app.h"
#include "theme/theme_notifier.h"
#include "views/material/navigation_drawer_row.h"
#include "views/rail/navigation_drawer.h"
#include "views/rail/overflow_navigation_rail.h"
#include "views/rail/todo_navigation_drawer_destination.h"

#include "constants/app_config.h"
#include "platform/core/preference_store.h"
#include "platform/core/web_view_controller.h"
#include "popover_shots.h"
#include "resources_hub_shots.h"
#include "support_shots.h"
#include "web_navigation_shots.h"
#include "zoom_popover_shots.h"
#ifdef QUILLMERE_WITH_WEBENGINE
#include "platform/webengine/qt_web_engine_backend.h"
#endif

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace quillmere;

namespace {

QString slug(const QString &title)
{
    QString out;
    for (QChar c : title.toLower())
        out += c.isLetterOrNumber() ? c : QLatin1Char('-');
    return out;
}

void save(QWidget &widget, const QDir &dir, const QString &name)
{
    widget.show();
    QTest::qWait(50);
    QApplication::processEvents();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (!widget.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

// Screenshots never touch the user's preferences.
PreferenceStore &preferences()
{
    static QTemporaryDir dir;
    static const auto store = PreferenceStore::open(dir.filePath(QStringLiteral("preferences.json")));
    return *store;
}

DestinationPageBuilder pageBuilder()
{
    return [](RootDestination index, RootDestination active, const WebViewPageGenerations &generations,
              const WebViewNavigationStateCallback &onState) {
        return buildPageForDestination(index, active, generations, onState);
    };
}

// A strip of drawer rows: selected, plain, "TO DO" and the quit row.
void saveDrawerRows(ThemeMode mode, const QDir &dir, const QString &suffix)
{
    MyApp frame(preferences(), StartupValues{mode}, pageBuilder());
    QWidget strip;
    strip.setParent(&frame);
    strip.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&strip);
    column->setContentsMargins(12, 12, 12, 12);
    const auto &rows = appDestinations();
    auto *home = new NavigationDrawerRow(rows[0].icon, rows[0].selectedIcon, rows[0].label);
    home->setSelected(true);
    column->addWidget(home);
    for (int i : {1, 2, 3})
        column->addWidget(new ToDoNavigationDrawerDestination(
            rows[size_t(i)].icon, rows[size_t(i)].selectedIcon, rows[size_t(i)].label, false));
    for (int i : {8, 9, 10})
        column->addWidget(new NavigationDrawerRow(rows[size_t(i)].icon, rows[size_t(i)].selectedIcon,
                                                  rows[size_t(i)].label));
    frame.resize(360, 460);
    strip.setGeometry(frame.rect());
    strip.raise();
    save(frame, dir, QStringLiteral("drawer-rows-") + suffix);
}

// The overflow rail with ten destinations (grouped like the Resources hub's), beside an
// empty page: tall enough for all of them and short enough to need "More", collapsed and
// extended, and the short one with its menu opened from the keyboard.
void saveRails(ThemeMode mode, const QDir &dir, const QString &suffix)
{
    struct Entry
    {
        const char *label;
        SymbolCodePoint symbol; // 0: the image
        const char *image;
        bool startsGroup;
    };
    const Entry entries[] = {
        {"The Torvane", 0, ":/assets/images/torvane.png", false},
        {"Torvane's Classroom", 0xf233, nullptr, false},
        {"The Velloran", 0, ":/assets/images/kestrith_course.png", true},
        {"Kestrith Course", 0xe80c, nullptr, false},
        {"Marrowby Concepts", 0xe92c, nullptr, false},
        {"AI Assistant", 0xf06c, nullptr, true},
        {"The Vantorel Handbook", 0xea19, nullptr, true},
        {"User's Manual", 0xf539, nullptr, false},
        {"Open Logs Folder", 0xeeef, nullptr, true},
        {"Support", 0xf0e2, nullptr, false},
    };
    QList<OverflowNavigationRailDestination> destinations;
    for (const Entry &entry : entries) {
        OverflowNavigationRailDestination destination;
        destination.icon = entry.symbol ? NavigationRailIcon::symbol(entry.symbol)
                                        : NavigationRailIcon::image(QString::fromLatin1(entry.image));
        if (entry.symbol)
            destination.selectedIcon = NavigationRailIcon::symbol(entry.symbol, true);
        destination.label = QString::fromUtf8(entry.label);
        destination.tooltip = destination.label;
        destination.startsGroup = entry.startsGroup;
        destinations.append(destination);
    }

    struct Shot
    {
        const char *name;
        int height;
        bool extended;
        int selected;
        bool menu;
    };
    for (const Shot &shot :
         {Shot{"rail-tall-collapsed", 760, false, 6, false}, Shot{"rail-tall-extended", 760, true, 6, false},
          Shot{"rail-short-collapsed", 420, false, 7, false},
          Shot{"rail-short-extended", 420, true, 1, false}, Shot{"rail-short-menu", 420, false, 7, true},
          Shot{"rail-very-low", 90, false, 0, false}}) {
        MyApp frame(preferences(), StartupValues{mode}, pageBuilder());
        frame.resize(560, shot.height);
        QWidget host(&frame);
        host.setAutoFillBackground(true);
        host.setGeometry(frame.rect());
        auto *row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *rail = new OverflowNavigationRail;
        rail->setDestinations(destinations);
        rail->setSelectedIndex(shot.selected);
        rail->setExtended(shot.extended, false);
        row->addWidget(rail);
        row->addStretch(1);
        frame.show();
        frame.activateWindow();
        if (!QTest::qWaitForWindowActive(&frame))
            std::fprintf(stderr, "the window did not become active: no focus ring in %s\n", shot.name);
        // No pointer over the rail and no focus ring, except in the menu opened from the keys.
        QTest::mouseMove(&frame, QPoint(frame.width() - 4, frame.height() - 4));
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        if (shot.menu)
            rail->openOverflowMenu(true);
        // A very low window: only the strip of the rail's height, with the toggle at its bottom.
        save(shot.height < 200 ? host : frame, dir,
             QStringLiteral("%1-%2").arg(QLatin1String(shot.name), suffix));
    }
}

// A web view that never loads: the page's own states can be shown without an engine.
class StillWebViewController : public WebViewController
{
public:
    using WebViewController::WebViewController;
    void loadUrl(const QUrl &) override {}
    QUrl currentUrl() const override { return {}; }
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    void goBack() override {}
    void goForward() override {}
    void runJavaScript(const QString &, ScriptCallback) override {}
};

// The web view page loading (42 %), with its failure card, and where no embedded web view
// exists.
void saveWebViewPages(ThemeMode mode, const QDir &dir, const QString &suffix)
{
    for (const QString &state :
         {QStringLiteral("loading"), QStringLiteral("failure"), QStringLiteral("unsupported")}) {
        MyApp frame(preferences(), StartupValues{mode}, pageBuilder());
        frame.resize(900, 600);
        EmbeddedWebViewPage::Arguments arguments;
        arguments.destinationIndex = NavigationLocation::torvane;
        arguments.url = QString::fromLatin1(config::kTorvaneUrl);
        arguments.errorTitle = QStringLiteral("The Torvane is unavailable");
        arguments.errorDescription = QStringLiteral("Quillmere couldn't load The Torvane right now.");
        arguments.title = QStringLiteral("The Torvane");
        arguments.availability = [state] { return state != QLatin1String("unsupported"); };
        arguments.controllerBuilder = [](QObject *parent) { return new StillWebViewController(parent); };
        arguments.webViewBuilder = [](WebViewController &, QWidget *parent) { return new QWidget(parent); };
        // In place of the hub's content area: the page over the window's surface.
        QWidget host(&frame);
        host.setAutoFillBackground(true);
        host.setGeometry(frame.rect());
        auto *page = new EmbeddedWebViewPage(std::move(arguments), &host);
        auto *fill = new QVBoxLayout(&host);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(page);
        frame.show();
        if (WebViewController *controller = page->controller()) {
            if (state == QLatin1String("loading")) {
                Q_EMIT controller->loadStarted();
                Q_EMIT controller->loadProgress(42);
            } else {
                Q_EMIT controller->loadFailed(WebViewLoadFailure{
                    QStringLiteral(
                        "The address of the server could not be found. (net::ERR_NAME_NOT_RESOLVED)"),
                    WebViewErrorType::hostLookup, page->url()});
            }
        }
        save(frame, dir, QStringLiteral("web-view-%1-%2").arg(state, suffix));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Every temporary folder of the run (servers' roots, caches, preferences) goes inside this
    // one, which is removed at the end even where a scenario is kept alive to the last moment.
    QTemporaryDir scratch;
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    const bool webShots = argc > 2 && QLatin1String(argv[2]) == QLatin1String("web");
#ifdef QUILLMERE_WITH_WEBENGINE
    // Only the web shots show real pages; the others keep the pages' own states.
    if (webShots)
        prepareQtWebEngine({.persistentProfile = false});
#endif
    QApplication app(argc, argv);
    initializeToolkit(app);
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
    QDir().mkpath(dir.path());
    const auto makeRoot = [](ThemeMode m) {
        return new MyApp(preferences(), StartupValues{m}, pageBuilder());
    };

    const auto makeRootWithValues = [](StartupValues values) {
        return new MyApp(preferences(), values, pageBuilder());
    };
    // "screenshots DIR about" renders only the update notice and the About dialog.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("about")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            saveAboutShots(mode, dir,
                           mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                           makeRootWithValues);
        return 0;
    }

    // "screenshots DIR settings" renders only the Settings page.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("settings")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            saveSettingsShots(mode, dir,
                              mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                              makeRootWithValues);
        return 0;
    }

    // "screenshots DIR popover" renders only the popovers, for quick looks while working on them.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("popover")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            savePopoverShots(mode, dir,
                             mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                             QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        return 0;
    }

    // "screenshots DIR zoom" renders only the zoom popover.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("zoom")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            saveZoomPopoverShots(mode, dir,
                                 mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                 QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        return 0;
    }

    // "screenshots DIR web" renders a sample web resource with its navigation popover and glass.
    if (webShots) {
        saveWebNavigationShots(dir, QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        return 0;
    }

    const auto makePlainRoot = [](ThemeMode m) {
        return new MyApp(preferences(), StartupValues{m}, pageBuilder());
    };
    // "screenshots DIR dark-pages" renders only the reader over a page with a picture.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("dark-pages")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            saveDarkPagesShots(mode, dir,
                               mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                               makePlainRoot);
        return 0;
    }

    // "screenshots DIR glass" renders only the magnifying glass.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("glass")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            saveMagnifyingGlassShots(
                mode, dir, mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        return 0;
    }

    const auto makeRootWithShortcuts = [](ThemeMode m, ShortcutOverrides overrides) {
        StartupValues values{m};
        values.shortcutOverrides = std::move(overrides);
        return new MyApp(preferences(), values, pageBuilder());
    };
    // "screenshots DIR shortcuts" renders only the keyboard shortcuts dialog and notice.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("shortcuts")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            saveKeyboardShortcutsShots(
                mode, dir, mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                makeRootWithShortcuts);
        return 0;
    }

    // "screenshots DIR support" renders only the Support page.
    if (argc > 2 && QLatin1String(argv[2]) == QLatin1String("support")) {
        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark})
            saveSupportShots(mode, dir,
                             mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                             makeRoot);
        return 0;
    }

    const QList<QSize> sizes{{1280, 800}, {600, 700}};
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString theme = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize &size : sizes) {
            MyApp root(preferences(), StartupValues{mode}, pageBuilder());
            root.resize(size);
            for (int index = 0; index <= toInt(kLastPlaceholderDestination); ++index) {
                root.shell().history().navigateTo(locationOf(RootDestination(index)));
                const QString name = QStringLiteral("%1-%2-%3x%4")
                                         .arg(index == 0 ? QStringLiteral("home")
                                                         : slug(appDestinations()[size_t(index)].title),
                                              theme)
                                         .arg(size.width())
                                         .arg(size.height());
                save(root, dir, name);
            }
        }
        saveDrawerRows(mode, dir, theme);
        saveDownloadStatus(
            mode, dir, theme,
            [](ThemeMode m) { return new MyApp(preferences(), StartupValues{m}, pageBuilder()); }, save);
        saveWebViewPages(mode, dir, theme);
        saveResourcesHubShots(mode, dir, theme, QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        saveRails(mode, dir, theme);
        savePopoverShots(mode, dir, theme, QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        saveSupportShots(mode, dir, theme, makeRoot);
        saveAboutShots(mode, dir, theme, makeRootWithValues);
        saveSettingsShots(mode, dir, theme, makeRootWithValues);
        saveKeyboardShortcutsShots(mode, dir, theme, makeRootWithShortcuts);
        saveZoomPopoverShots(mode, dir, theme, QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        saveMagnifyingGlassShots(mode, dir, theme, QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR));
        saveDarkPagesShots(mode, dir, theme, makePlainRoot);
        {
            MyApp root(preferences(), StartupValues{mode}, pageBuilder());
            root.resize(1280, 800);
            root.show();
            root.shell().history().navigateTo(NavigationLocation::settings);
            root.shell().drawer().open();
            QTest::qWait(NavigationDrawer::kAnimationMs + 100);
            save(root, dir, QStringLiteral("drawer-open-") + theme);
        }
    }
    return 0;
}
