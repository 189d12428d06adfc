/*
 * Loads a sample web page in a new window for each pairing of theme and size, searches it, and
 * saves two pictures: the navigation popover with a current match, and the magnifying glass over
 * the page. The query stays active from the first picture to the second, so the highlights are
 * there for the glass to enlarge. The glass settings live in a session singleton shared by all
 * passes, so they are set anew each time and reset at the end.
 */
#include "web_navigation_shots.h"
#include "shot_support.h"

#include "navigation/navigation_history_controller.h"
#include "navigation/web_view_navigation_controller.h"
#include "shell/app_shell.h"
#include "shell/main_window.h"
#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/magnifier/magnifying_glass_session.h"
#include "views/magnifier/web_view_magnifier_content.h"
#include "views/popover/pdf_navigation_popover.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace quillmere {

namespace {

void write(QWidget &window, const QDir &dir, const QString &name)
{
    // Moves the pointer to the lower left corner, (4, 696) in a window 700 high, so no button
    // shows its hover look; the pause lets the change be painted.
    QTest::mouseMove(&window, QPoint(4, window.height() - 4));
    QTest::qWait(100);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (window.grab().save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

} // namespace

void saveWebNavigationShots(const QDir &dir, const QString &sampleDocuments)
{
    CachedHandbook cache(sampleDocuments);
    if (!cache.ok)
        return;
    // The web resources come from the same server's sample pages (one server for the run:
    // the resources' addresses are taken once).
    qputenv("QUILLMERE_WEB_BASE_URL", (cache.server.baseUrl().toString() + QStringLiteral("/web")).toUtf8());
    // Every pairing gets its own window and root view, all over the one cache and its server.
    for (const auto &[mode, size] :
         {std::pair{ThemeMode::light, QSize(1280, 800)}, std::pair{ThemeMode::light, QSize(600, 700)},
          std::pair{ThemeMode::dark, QSize(1280, 800)}, std::pair{ThemeMode::dark, QSize(600, 700)}}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString sizeName = QStringLiteral("%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height());
        MainWindow window;
        MyApp *root = cache.makeRoot(mode);
        window.setContent(root);
        window.resize(size);
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        AppShell &shell = root->shell();
        shell.history().navigateTo(NavigationLocation::torvane);
        waitUntil(
            [&] {
                // The navigation may not exist yet just after navigateTo(), so it is tested before
                // it is asked whether the page has loaded.
                const auto active = shell.activeWebViewNavigation();
                return active && active->navigation->isPageLoaded();
            },
            60000);
        const auto active = shell.activeWebViewNavigation();
        if (!active) {
            std::fprintf(stderr, "the web page did not load\n");
            // Gives up this pairing only; the others are still tried.
            continue;
        }
        WebViewNavigationController &navigation = *active->navigation;
        QTest::qWait(500); // the page paints

        shell.openWebViewNavigation();
        waitUntil(
            [&] {
                // Waits for the popover's opening transition to end, so that the keys below are
                // not typed while it is still coming up.
                return shell.webViewNavigationPopover() &&
                       shell.webViewNavigationPopover()->transitionValue() == 1.0;
            },
            3000);
        // With a focused widget the query is typed key by key, as a user would enter it; otherwise
        // the search is started directly, so both ways lead to matches.
        if (QWidget *focus = QApplication::focusWidget())
            QTest::keyClicks(focus, QStringLiteral("the"));
        else
            navigation.search(QStringLiteral("the"));
        waitUntil([&] { return !navigation.isSearching() && !navigation.matches().isEmpty(); }, 15000);
        navigation.goToNextMatch();
        QTest::qWait(600);
        write(window, dir, QStringLiteral("web-navigation-") + sizeName);
        if (PdfNavigationPopoverRoute *route = shell.webViewNavigationPopover())
            route->close();
        // The popover has to be gone before the glass is shown, or it could appear in the second
        // picture.
        waitUntil([&] { return !shell.webViewNavigationPopover(); }, 3000);
        QTest::qWait(300);

        // The glass over the highlighted page.
        MagnifyingGlassSession &session = MagnifyingGlassSession::instance();
        // Drops what the previous pass left in the singleton before this pass sets its own values.
        session.reset();
        session.setMagnification(2.0);
        const int glassKey = toInt(ResourcesSubDestinationIndex::torvane);
        // Stored under the resource's key before the glass is switched on. A third of each side
        // puts the tip near (427, 267) in the large window and (200, 233) in the small one.
        session.setTipOffset(glassKey, QPointF(size.width() / 3.0, size.height() / 3.0));
        shell.toggleMagnifyingGlass();
        MagnifyingGlassOverlay *overlay = shell.magnifyingGlassOverlay();
        waitUntil([&] { return overlay && overlay->glass(); });
        // The glass can be there before its content has a picture of the page, so the image is
        // awaited as well; without it the lens could be saved empty.
        if (auto *content = overlay && overlay->glass()
                                ? qobject_cast<WebViewMagnifierContent *>(overlay->glass()->content())
                                : nullptr)
            waitUntil([&] { return !content->image().isNull(); });
        QTest::qWait(300);
        write(window, dir, QStringLiteral("web-magnifying-glass-") + sizeName);
        shell.toggleMagnifyingGlass();
        // Cleared only now, because the glass picture needs the highlights.
        navigation.clearSearch();
    }
    // Leaves the singleton in its reset state for whatever runs next in the same process.
    MagnifyingGlassSession::instance().reset();
}

} // namespace quillmere
