/*
 * Pictures the Support page first inside the hub, empty, and then alone with a filled form and its
 * dialogs. The second part uses a real email service whose outside effects are replaced by
 * lambdas: nothing is sent or opened, and the composer step waits on a promise held here. That
 * promise lets the page stay in its sending state for a picture, after which it is resolved and
 * the outcome dialogs are shown directly from prepared results. Each size needs a new promise.
 */
#include "support_shots.h"
#include "shot_support.h"

#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "pages/support_page.h"
#include "services/support_email_service.h"
#include "shell/my_app.h"
#include "views/material/material_dialog.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace quillmere {

namespace {

void save(QWidget &widget, const QDir &dir, const QString &name)
{
    saveShot(widget, dir, name, 120);
}

// Fixed values rather than those of the machine, so the message text is the same on every run.
const SupportMetadata kMetadata{{"app", "Quillmere"},
                                {"version", "1.0.0"},
                                {"build", "1"},
                                {"platform", "linux"},
                                {"os", "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-18-amd64)"}};

const QString kSummary = QStringLiteral("The handbook opens on the wrong page");
const QString kDescription =
    QStringLiteral("After restarting, the handbook opens on page 1 instead of the page I was reading.\n\n"
                   "1. Open The Vantorel Handbook\n2. Go to page 42\n3. Quit and start Quillmere again");

} // namespace

void saveSupportShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                      const std::function<MyApp *(ThemeMode)> &makeRoot)
{
    // In the hub, as the user first finds it.
    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        std::unique_ptr<MyApp> root(makeRoot(mode));
        root->resize(size);
        root->show();
        root->shell().history().navigateTo(NavigationLocation::support);
        save(*root, dir,
             QStringLiteral("support-empty-%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height()));
    }

    // On its own, with a service whose composer waits until the shot is taken.
    QTemporaryDir logs;
    // Gives the service's log folder one real file; it is closed before the service is created, so
    // its content is on disk by then.
    QFile log(logs.filePath(QStringLiteral("quillmere.log")));
    log.open(QIODevice::WriteOnly);
    log.write("[2026-12-15T14:07:09.123] Log service initialized\n");
    log.close();
    // Held through a shared pointer variable that the composer lambda captures by reference, so
    // replacing the promise after a pass reaches the lambda too.
    auto composing = std::make_shared<QPromise<void>>();
    SupportEmailServiceOptions options;
    options.logsDirectory = [&logs]() -> std::optional<QString> { return logs.path(); };
    options.metadata = []() -> QCoro::Task<SupportMetadata> { co_return kMetadata; };
    options.canAttachFiles = []() -> QCoro::Task<bool> { co_return true; };
    options.composeWithAttachments = [&composing](QString, QString, QString, QStringList) -> QCoro::Task<> {
        // The future is kept in the coroutine's own frame, so a composer already waiting does not
        // depend on the variable being left unchanged.
        QFuture<void> done = composing->future();
        co_await done;
    };
    options.launchMailto = [](QUrl) -> QCoro::Task<bool> { co_return true; };
    options.logError = [](const QString &, const QString &) {};
    options.revealFile = [](const QString &) -> QCoro::Task<bool> { co_return true; };
    // Its options refer to `logs` and `composing`, which are declared earlier and so outlive it.
    SupportEmailService service(options);

    // Only text for the dialogs to show; no file is created at this path.
    const QString archive = QStringLiteral("/tmp/quillmere-support-Xq3vZa/support-logs.zip");
    // Subject and body come from the service's own builders, so the dialogs carry text in the form
    // a real request has.
    const QString subject = SupportEmailService::buildSubject(SupportRequestType::bugReport, kSummary);
    const QString body = SupportEmailService::buildBody(
        SupportRequestType::bugReport, service.supportAddress(), kSummary, kDescription, kMetadata, true);
    struct Outcome
    {
        const char *name;
        SupportComposeResult result;
    };
    // Five rows for four statuses: mailtoManualAttach appears with and without an archive path.
    const Outcome outcomes[] = {
        {"prepared", {SupportComposeStatus::prepared, subject, body, std::nullopt}},
        {"composer", {SupportComposeStatus::composerLaunchedVerifyAttachment, subject, body, archive}},
        {"mailto", {SupportComposeStatus::mailtoManualAttach, subject, body, archive}},
        {"mailto-no-archive", {SupportComposeStatus::mailtoManualAttach, subject, body, std::nullopt}},
        {"fallback", {SupportComposeStatus::fallback, subject, body, archive}},
    };

    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        const QString tail = QStringLiteral("%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height());
        std::unique_ptr<MyApp> frame(makeRoot(mode));
        frame->resize(size);
        // A stack object with a parent: it is declared after `frame`, so it is destroyed first and
        // removes itself from the parent. In the opposite order the frame would delete it as a
        // child.
        QWidget host(frame.get());
        // An opaque background hides the frame's own content, which lies underneath.
        host.setAutoFillBackground(true);
        // Copied once after the resize; no layout ties the host to the frame, so a later resize
        // would not carry over.
        host.setGeometry(frame->rect());
        auto *fill = new QVBoxLayout(&host);
        fill->setContentsMargins(0, 0, 0, 0);
        auto *page = new SupportPage({&service, true, {}});
        fill->addWidget(page);
        frame->show();
        page->setSummary(kSummary);
        page->setDescription(kDescription);
        save(*frame, dir, QStringLiteral("support-filled-") + tail);

        // Asked first, then preparing.
        QCoro::Task<> sending = page->send();
        // QCoro tasks start running when called, so the question can be looked for as soon as
        // send() has returned.
        if (MaterialDialog *ask = MaterialDialog::openOver(frame.get())) {
            save(*frame, dir, QStringLiteral("support-dialog-attach-logs-") + tail);
            // Answering yes lets the request go on to the composer lambda, which then holds it in
            // the sending state.
            ask->done(true);
        }
        QTest::qWait(50);
        save(*frame, dir, QStringLiteral("support-sending-") + tail);
        // Resolves the future the composer awaits, so send() can finish before the outcomes below
        // are shown.
        composing->start();
        composing->finish();
        QTest::qWait(100);
        // The finished request may bring up its own dialog; it is closed so that each outcome is
        // pictured alone.
        if (MaterialDialog *shown = MaterialDialog::openOver(frame.get()))
            shown->done();
        QTest::qWait(50);

        for (const Outcome &outcome : outcomes) {
            MaterialDialog *dialog = page->showOutcome(outcome.result);
            save(*frame, dir, QStringLiteral("support-dialog-%1-%2").arg(QLatin1String(outcome.name), tail));
            dialog->done();
            QTest::qWait(20);
        }
        // A finished promise stays finished. With the old one the next size's request would run
        // straight through, and there would be no sending state to picture.
        composing = std::make_shared<QPromise<void>>();
    }
}

} // namespace quillmere
