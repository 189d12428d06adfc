/*
 * Takes pictures of the update notice, the update dialog and the About dialog in real windows fed
 * with fixed data. One update service, with a temporary preference store behind it, serves both
 * window sizes, while each size gets its own root window. Within a round the steps build on each
 * other: the notice must have a release before its dialog is shown, and that dialog is closed
 * before About opens. Dialogs run as detached tasks, so the code waits on the event loop between
 * steps.
 */
#include "about_shots.h"
#include "shot_support.h"

#include "controllers/update_notice_controller.h"
#include "foundation/async.h"
#include "platform/core/preference_store.h"
#include "services/update_check_service.h"
#include "views/dialogs/about_app_dialog.h"
#include "views/dialogs/about_libraries_tab.h"
#include "views/dialogs/update_available_dialog.h"
#include "views/material/app_search_field.h"
#include "views/material/editable_text.h"
#include "views/material/material_dialog.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace quillmere {

namespace {

void save(QWidget &widget, const QDir &dir, const QString &name)
{
    saveShot(widget, dir, name, 150);
}

// Polls up to 200 times at 25 ms, about 5 seconds, while qWait keeps the event loop running so
// that detached tasks can proceed. On a timeout it returns like any other time, and the caller
// goes on with whatever state it has.
template<typename Condition> void waitFor(Condition condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(25);
}

// Stands in for the launcher of both dialogs: it reports success without opening a browser.
QCoro::Task<bool> openNothing(QUrl)
{
    co_return true;
}

} // namespace

void saveAboutShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                    const std::function<MyApp *(StartupValues)> &makeRoot)
{
    // A feed that announces 1.1.0 (build 2) to a running 1.0.0 (build 1).
    QTemporaryDir data;
    // Declared before the service, which is given a reference to it, and after the directory that
    // holds its file. Destruction runs the other way round.
    const std::unique_ptr<PreferenceStore> store =
        PreferenceStore::open(data.filePath(QStringLiteral("preferences.json")));
    UpdateCheckServiceOptions options;
    options.fetch = [](QUrl, std::shared_ptr<FeedFetchStop>) -> QCoro::Task<QString> {
        co_return QStringLiteral(
            R"({"version":"1.1.0","build":2,"downloadPage":"https://quillmere.app/download"})");
    };
    options.packageInfo = []() -> QCoro::Task<PackageInfo> {
        co_return PackageInfo{QStringLiteral("Quillmere"),
                              QStringLiteral("quillmere"),
                              QStringLiteral("1.0.0"),
                              QStringLiteral("1"),
                              {}};
    };
    options.logLine = [](const QString &) {};
    UpdateCheckService service(*store, QUrl(QStringLiteral("https://downloads.quillmere.app/latest.json")),
                               std::move(options));

    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        // Tells the pictures of the two rounds apart: the suffix "dark" gives "dark-1280x800" and
        // "dark-600x700".
        const QString tail = QStringLiteral("%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height());
        StartupValues values{mode};
        values.updateCheckService = &service;
        // Lives for one round and is destroyed before the service it was given a pointer to, also
        // when the round ends early.
        std::unique_ptr<MyApp> root(makeRoot(values));
        root->resize(size);
        root->show();
        UpdateNoticeController &notice = root->updateNotice();
        startDetached(notice.check(), QStringLiteral("while checking for a newer release"));
        waitFor([&] { return notice.release().has_value(); });
        QTest::qWait(450); // the slide
        save(*root, dir, QStringLiteral("update-insert-") + tail);

        // Window and controller are passed as parameters, not captured. The lambda object is a
        // temporary that is gone after this statement, whereas the coroutine keeps its own
        // parameters while it is suspended. Both refer to parts of root, which outlives this step.
        startDetached(
            [](QWidget *context, UpdateNoticeController &controller) -> QCoro::Task<> {
                co_await showUpdateAvailableDialog(context, controller, openNothing);
            }(&root->shell(), notice),
            QStringLiteral("while showing the update dialog"));
        save(*root, dir, QStringLiteral("update-dialog-") + tail);
        if (MaterialDialog *dialog = MaterialDialog::openOver(root.get()))
            dialog->done();
        // Gives the event loop time to finish what done() set off before the next dialog opens.
        QTest::qWait(50);

        AboutAppDependencies dependencies;
        dependencies.launcher = openNothing;
        startDetached(showAboutAppDialog(&root->shell(), dependencies),
                      QStringLiteral("while showing About"));
        auto *about = root->findChild<AboutAppDialog *>();
        // Without a dialog the condition never holds, so the full wait passes and a picture is
        // still saved before the round is abandoned below.
        waitFor([&] { return about && !about->versionText().isEmpty(); });
        save(*root, dir, QStringLiteral("about-license-") + tail);
        if (!about)
            continue;
        about->selectTab(AboutAppDialog::Tab::libraries);
        waitFor([&] { return about->librariesTab()->isLoaded(); });
        save(*root, dir, QStringLiteral("about-libraries-") + tail);
        about->librariesTab()->searchField()->text()->setText(QStringLiteral("qt"));
        save(*root, dir, QStringLiteral("about-libraries-search-") + tail);
        // The search is emptied before a package is selected, since "QCoro" does not contain the
        // "qt" searched for above.
        about->librariesTab()->searchField()->text()->setText(QString());
        about->librariesTab()->selectPackage(QStringLiteral("QCoro"));
        save(*root, dir, QStringLiteral("about-library-") + tail);
        if (MaterialDialog *dialog = MaterialDialog::openOver(root.get()))
            dialog->done();
        QTest::qWait(50);
    }
}

} // namespace quillmere
