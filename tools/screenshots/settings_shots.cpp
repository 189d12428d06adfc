/*
 * Walks the Settings page through its visible states at two window sizes and saves a picture of
 * each. Every size gets a new root view from the caller's factory, and within a pass the states
 * follow one another on the same page: each message, query or dialog is cleared before the next
 * picture. Where no embedded web view backend is present, one that does nothing is installed for
 * the run, because the page's list depends on it.
 */
#include "settings_shots.h"
#include "shot_support.h"

#include "controllers/web_resources_settings_controller.h"
#include "foundation/async.h"
#include "navigation/navigation_history_controller.h"
#include "pages/settings_page.h"
#include "platform/ui/embedded_web_view_backend.h"
#include "shell/app_shell.h"
#include "views/material/icon_button.h"
#include "views/material/material_dialog.h"
#include "views/material/snackbar.h"
#include "views/reset_all_settings_button.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <memory>

namespace quillmere {

namespace {

void save(QWidget &widget, const QDir &dir, const QString &name)
{
    saveShot(widget, dir, name, 250);
}

// The page as a platform with an embedded web view lists it; no web page is shown here.
class NoWebView : public WebViewController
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

} // namespace

void saveSettingsShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                       const std::function<MyApp *(StartupValues)> &makeRoot)
{
    // Remembers what was found before anything is installed, so that the end of the function does
    // not remove a backend that was already there.
    const bool hadWebViews = canBuildEmbeddedWebViewController();
    if (!hadWebViews)
        installEmbeddedWebViewBackend(
            {[](QObject *parent) -> WebViewController * { return new NoWebView(parent); },
             [](WebViewController &, QWidget *parent) { return new QWidget(parent); }});
    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        const QString tail = QStringLiteral("%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height());
        StartupValues values{mode};
        // Part of the startup values, so it has to be set before the root view is built from them.
        values.showOpenLogsFolder = true;
        std::unique_ptr<MyApp> root(makeRoot(values));
        root->resize(size);
        root->show();
        root->shell().history().navigateTo(NavigationLocation::settings);
        // The cast gives null when the current page is not the settings page; nothing below could
        // be pictured then.
        auto *page = qobject_cast<SettingsPage *>(root->shell().currentPage());
        if (!page)
            return;
        // Takes away the focus ring or text cursor that the page may have received on opening.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        save(*root, dir, QStringLiteral("settings-") + tail);

        page->setQuery(QStringLiteral("pdf"));
        save(*root, dir, QStringLiteral("settings-search-pdf-") + tail);
        page->setQuery(QStringLiteral("zebra"));
        save(*root, dir, QStringLiteral("settings-search-none-") + tail);
        // Back to the full list, since the steps below need sections and rows that "zebra" filters
        // out.
        page->setQuery(QString());

        // Clicks the real button, so the message with "Undo" comes up the way it does for a user.
        page->sectionResetButton(SettingsGroup::resourcesMenu)->click();
        QTest::qWait(100);
        save(*root, dir, QStringLiteral("settings-reset-undo-") + tail);
        // The message would otherwise still cover part of the page in the next picture.
        if (Snackbar *message = Snackbar::current(page))
            message->dismiss();

        // The setter returns a task that nothing here awaits; it runs detached, and the short wait
        // below gives the event loop time to finish it and show the note.
        startDetached(root->webResourcesSettings().setPlayVideosInFullScreen(true),
                      QStringLiteral("while preparing a screenshot"));
        QTest::qWait(50);
        // Finds the row by its visible title and scrolls until it is in view with a vertical
        // margin of 120 pixels, which leaves room for the restart note, above all in the small
        // window.
        page->ensureWidgetVisible(page->itemControl(QStringLiteral("Play Videos in Full Screen")), 0, 120);
        save(*root, dir, QStringLiteral("settings-restart-pending-") + tail);

        root->findChild<ResetAllSettingsButton *>()->click();
        QTest::qWait(300);
        save(*root, dir, QStringLiteral("settings-reset-all-") + tail);
        // The question is closed without passing an answer, and the wait after it lets the dialog
        // go before the root view is destroyed.
        if (MaterialDialog *ask = MaterialDialog::openOver(root.get()))
            ask->done();
        QTest::qWait(300);
    }
    if (!hadWebViews)
        installEmbeddedWebViewBackend({});
}

} // namespace quillmere
