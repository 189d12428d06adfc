/*
 * Offers a newer release and carries out the user's choice. showUpdateAvailableDialog() builds the
 * dialog, waits for its answer and passes the choice to the controller, opening the download page
 * if that was chosen. The controller may be gone after the wait, so what is needed later is copied
 * or guarded beforehand.
 */
#include "views/dialogs/update_available_dialog.h"

#include "foundation/async.h"
#include "views/material/material_dialog.h"
#include "views/material/text_view.h"

#include <QDebug>
#include <QPointer>

namespace quillmere {

namespace {

constexpr int kTextWidth = 420;

// The launcher and the page are taken by value, so they live in the coroutine for as long as it
// waits. A failed launch, by a false result or an exception, is only logged and never reaches the
// caller.
QCoro::Task<> openDownloadPage(ExternalUrlLauncher launcher, QUrl page)
{
    QString error;
    try {
        if (!co_await launcher(page))
            error = QStringLiteral("no application opened ") + page.toString();
    } catch (...) {
        error = describeException(std::current_exception());
    }
    if (!error.isEmpty())
        qDebug().noquote() << QStringLiteral("[UpdateCheck] download page not opened: ") + error;
}

} // namespace

QCoro::Task<std::optional<UpdateAvailableChoice>>
showUpdateAvailableDialog(QWidget *context, UpdateNoticeController &controller, ExternalUrlLauncher launcher)
{
    if (!context || !controller.release())
        co_return std::nullopt;
    // Copied, as the download page is still needed after the wait.
    const AppRelease release = *controller.release();
    const QPointer<UpdateNoticeController> notice(&controller);

    auto *text = new TextView(QStringLiteral("Quillmere ") + release.label() +
                                  QStringLiteral(" is available. Open the download page to get it."),
                              TextRole::bodyMedium);
    text->setWordWrap(true);
    text->setColorRole(&color::ColorScheme::onSurfaceVariant);
    MaterialDialog *dialog = MaterialDialog::open(context, QStringLiteral("New Version Available"), text);
    dialog->setContentWidth(kTextWidth);
    // A release that is already skipped gets no second offer to skip it.
    if (!controller.isSkipped())
        dialog->addCloseAction(QStringLiteral("Skip This Version"), ButtonVariant::text,
                               int(UpdateAvailableChoice::skip));
    dialog->addCloseAction(QStringLiteral("Cancel"), ButtonVariant::text, int(UpdateAvailableChoice::cancel));
    MaterialButton *download = dialog->addCloseAction(QStringLiteral("Download\u2026"), ButtonVariant::filled,
                                                      int(UpdateAvailableChoice::download));
    download->setFocus(Qt::OtherFocusReason);

    const QVariant answer = co_await dialog->result();
    // Closed without a button. This has to come before the conversion, since toInt() turns an
    // invalid answer into 0, which would pass for a choice.
    if (!answer.isValid())
        co_return std::nullopt;
    const auto choice = UpdateAvailableChoice(answer.toInt());
    // Without the controller the choice is still returned, but nothing is done about it.
    if (!notice)
        co_return choice;
    switch (choice) {
    case UpdateAvailableChoice::download:
        // Dismissed before the page is opened, so the notice goes away even if the launch fails,
        // and the controller is not touched after another wait.
        notice->dismiss();
        co_await openDownloadPage(launcher ? launcher : ExternalUrlLauncher(openUrlInExternalApplication),
                                  QUrl(release.downloadPage));
        break;
    case UpdateAvailableChoice::cancel:
        notice->dismiss();
        break;
    case UpdateAvailableChoice::skip:
        co_await notice->skip();
        break;
    }
    co_return choice;
}

} // namespace quillmere
