/*
 * Drives the Support page as a user would, from the empty form through the question about logs to
 * the dialog that reports the outcome. The page runs over a real service whose contact with the
 * desktop is replaced by callbacks: they record each call and answer according to flags in the
 * fixture. Pressing the button may ask about logs, then the service composes, and its result picks
 * the dialog shown. Much of this is asynchronous, so the tests wait for results and leave a short
 * pause before they claim that nothing happened.
 */
#include "pages/support_page.h"

#include "services/support_email_service.h"
#include "shell/main_window.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/icon_button.h"
#include "views/material/material_button.h"
#include "views/material/material_dialog.h"
#include "views/material/material_switch.h"
#include "views/material/snackbar.h"
#include "views/material/typing_panel_field.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace quillmere;

namespace {

// Several expected texts below spell this address out, so they have to change together with it.
const QString kAddress = QStringLiteral("help@quillmere.test");

// What one call to the composer was given, apart from the recipient, which is not kept.
struct ComposerCall
{
    QString subject;
    QString body;
    QStringList attachments;
};

// The Support page in a real main window over a real service whose desktop parts record
// their calls: logs in a temporary directory, a composer and a mailto launcher that answer as
// told, and a file manager that may refuse.
struct Fixture
{
    Fixture()
    {
        // The log gives the service something to put in the archive; the folder serves both as its
        // logs directory and as its temporary one.
        QFile log(temp.filePath(QStringLiteral("quillmere.log")));
        log.open(QIODevice::WriteOnly);
        log.write("[2026-12-15T14:07:09.123] started\n");
        log.close();

        SupportEmailServiceOptions options;
        options.logsDirectory = [this]() -> std::optional<QString> { return temp.path(); };
        options.temporaryDirectory = [this] { return temp.path(); };
        options.metadata = []() -> QCoro::Task<SupportMetadata> {
            co_return SupportMetadata{{"app", "Quillmere"}};
        };
        // The callbacks read the flags through this at the moment they are called, so a test can
        // still change a flag after the fixture is built.
        options.canAttachFiles = [this]() -> QCoro::Task<bool> { co_return canAttach; };
        options.composeWithAttachments = [this](QString, QString subject, QString body,
                                                QStringList attachments) -> QCoro::Task<> {
            // Recorded before the wait, so that a held call already counts while the page is still
            // sending.
            composerCalls.push_back({subject, body, attachments});
            if (holdComposer) {
                // The named variable keeps the future alive in the coroutine while it is
                // suspended.
                QFuture<void> released = composerRelease->future();
                co_await released;
            }
        };
        options.launchMailto = [this](QUrl) -> QCoro::Task<bool> {
            ++mailtoCalls;
            co_return mailtoOpens;
        };
        options.logError = [](const QString &, const QString &) {};
        options.revealFile = [this](const QString &path) -> QCoro::Task<bool> {
            revealed << path;
            co_return revealShows;
        };
        options.supportAddress = kAddress;
        // Made before the page, which gets only a raw pointer to it.
        service = std::make_unique<SupportEmailService>(options);

        // The callback asks for the focus to go to the menu button outside the page. Its result
        // says whether there was a button to take it; without one the request is counted and
        // refused.
        page = new SupportPage({service.get(), true, [this] {
                                    ++menuButtonFocusRequests;
                                    if (!menuButton)
                                        return false;
                                    menuButton->setFocus(Qt::TabFocusReason);
                                    return true;
                                }});
        window.setContent(page);
        window.resize(1000, 760);
        window.show();
        // The focus and visibility checks in the tests mean something only once the window is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Types the summary key by key over whatever was selected, and sets the description in one go,
    // since it may hold line breaks. An empty summary types nothing and so leaves the earlier text
    // in place; the tests pass one only on a fresh form.
    void fill(const QString &summary, const QString &description)
    {
        page->summaryField()->setFocus();
        page->summaryField()->selectAll();
        QTest::keyClicks(page->summaryField(), summary);
        page->descriptionField()->setPlainText(description);
    }

    MaterialDialog *dialog() const { return MaterialDialog::openOver(&window); }

    // Gives null when the dialog has no such button, which outcomes() uses to check that a button
    // is absent.
    MaterialButton *action(MaterialDialog *d, const QString &label) const
    {
        for (MaterialButton *button : d->actions()) {
            if (button->text() == label)
                return button;
        }
        return nullptr;
    }

    // findChildren looks only below a widget, so content that is itself a label has to be added
    // separately, and it comes first. Callers rely on the order: outcomes() reads the opening text
    // at index 0 and the line about the log file at index 1.
    QStringList texts(MaterialDialog *d) const
    {
        QStringList out;
        if (const auto *single = qobject_cast<const QLabel *>(d->content()))
            out << single->text();
        for (const QLabel *label : d->content()->findChildren<QLabel *>())
            out << label->text();
        return out;
    }

    // Presses "Prepare Message" and answers the question about the logs when it is asked.
    void send(bool answerIncludeLogs = true)
    {
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // With the switch off no question is asked and the page goes straight on to composing, so
        // there is no dialog to answer here.
        if (!page->includeLogs())
            return;
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->title(), QStringLiteral("Attach log files?"));
        // Cancel ends the attempt; it does not send the request without logs.
        QTest::mouseClick(action(dialog(), answerIncludeLogs ? "Include Logs" : "Cancel"), Qt::LeftButton);
    }

    // The folder comes first and the window near the end, so on destruction the window goes before
    // the service, the flags and the folder that the callbacks use.
    QTemporaryDir temp;
    std::unique_ptr<SupportEmailService> service;
    bool canAttach = true;
    bool mailtoOpens = true;
    bool revealShows = true;
    // When set, the composer call stays open until a test finishes composerRelease, which keeps
    // the page in its sending state for as long as needed.
    bool holdComposer = false;
    std::shared_ptr<QPromise<void>> composerRelease = std::make_shared<QPromise<void>>();
    std::vector<ComposerCall> composerCalls;
    int mailtoCalls = 0;
    QStringList revealed;
    int menuButtonFocusRequests = 0;
    // Null unless a test makes a button. The button is a child of the window, which dies first and
    // deletes it, and the QPointer then clears itself.
    QPointer<QPushButton> menuButton;
    MainWindow window;
    SupportPage *page = nullptr;
};

} // namespace

class TestSupportPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    // Text made only of blanks, tabs or line breaks counts as missing, while blanks around real
    // text do no harm.
    void prepareMessageNeedsBothTexts_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("no description") << "Crash"
                                        << "" << false;
        QTest::newRow("no summary") << ""
                                    << "Steps" << false;
        QTest::newRow("blank summary") << "   "
                                       << "Steps" << false;
        QTest::newRow("blank description") << "Crash"
                                           << " \n\t \n"
                                           << false;
        QTest::newRow("both written") << "Crash"
                                      << "Steps" << true;
        QTest::newRow("written with blanks") << "  Crash "
                                             << "\n Steps \n"
                                             << true;
    }

    void prepareMessageNeedsBothTexts()
    {
        QFETCH(QString, summary);
        QFETCH(QString, description);
        QFETCH(bool, enabled);
        Fixture f;
        QVERIFY(!f.page->sendButton()->isEnabled());
        f.fill(summary, description);
        // The page hands the texts back untrimmed: "  Crash " keeps its blanks even though only
        // "Crash" decides whether the button is enabled.
        QCOMPARE(f.page->summary(), summary);
        QCOMPARE(f.page->description(), description);
        QCOMPARE(f.page->sendButton()->isEnabled(), enabled);
        // A disabled button does nothing when pressed.
        QTest::mouseClick(f.page->sendButton(), Qt::LeftButton);
        // One comparison covers both cases. With both texts written the question about logs has to
        // be open when the click returns; otherwise no dialog may exist.
        QCOMPARE(f.dialog() != nullptr, enabled);
    }

    void initialStateAndSummaryFocus()
    {
        Fixture f;
        QCOMPARE(f.page->supportType(), SupportRequestType::bugReport);
        QVERIFY(f.page->supportTypeButton(SupportRequestType::bugReport)->isChecked());
        QVERIFY(f.page->includeLogs());
        QVERIFY(f.page->includeLogsSwitch()->isChecked());
        // The focus arrives through the event loop some time after the page is shown, so it is
        // waited for.
        QTRY_VERIFY(f.page->summaryField()->hasFocus());
        QCOMPARE(f.page->summaryField()->accessibleName(), QStringLiteral("Support request summary"));
        QCOMPARE(f.page->descriptionField()->accessibleName(), QStringLiteral("Support request description"));

        // Not the panel shown: the focus stays where it is until it becomes the one shown.
        f.page->setActive(false);
        // The focus is moved off the summary first; otherwise the check below could not tell a
        // field that kept the focus from one that took it again.
        f.page->sendButton()->setFocus();
        f.page->summaryField()->clearFocus();
        // Gives a late focus request time to arrive, so that its absence means something.
        QTest::qWait(20);
        QVERIFY(!f.page->summaryField()->hasFocus());
        f.page->setActive(true);
        QTRY_VERIFY(f.page->summaryField()->hasFocus());
    }

    void cancellingTheQuestionLeavesTheFormAsItWas()
    {
        Fixture f;
        f.fill("Crash", "Steps");
        QTest::mouseClick(f.page->supportTypeButton(SupportRequestType::other), Qt::LeftButton);
        QTest::mouseClick(f.page->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(f.dialog());
        // A modal route: it covers the page for key handlers, and Tab goes round its actions only.
        QCOMPARE(f.window.routes().topmost(), f.dialog());
        // Key focus follows the active window, so the Tab steps below need this window to be
        // active.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The focus starts on the dialog itself and not on a button, which is why the first Tab
        // leads to "Cancel".
        QTRY_VERIFY(f.dialog()->hasFocus());
        // The third step leads back to "Cancel" and so shows that the focus wraps round instead of
        // leaving for the page below.
        for (const char *label : {"Cancel", "Include Logs", "Cancel"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY2(QApplication::focusWidget() == f.action(f.dialog(), label), label);
        }
        // From "Cancel", the first action, going backward has to wrap to the last one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(QApplication::focusWidget(), f.action(f.dialog(), "Include Logs"));
        QTest::keyClick(f.dialog(), Qt::Key_Escape);
        QTRY_VERIFY(!f.dialog());
        // Time for a send that was wrongly started to reach one of the recording callbacks.
        QTest::qWait(20);
        QVERIFY(f.composerCalls.empty());
        QCOMPARE(f.mailtoCalls, 0);
        QCOMPARE(f.page->summary(), QStringLiteral("Crash"));
        QCOMPARE(f.page->supportType(), SupportRequestType::other);
        QVERIFY(f.page->sendButton()->isEnabled());
        // Only the page's own route is left.
        QCOMPARE(f.window.routes().depth(), 1);

        // The same refusal once more, this time with the "Cancel" button in place of Escape.
        f.send(false);
        QTRY_VERIFY(!f.dialog());
        QTest::qWait(20);
        QVERIFY(f.composerCalls.empty());
        QCOMPARE(f.mailtoCalls, 0);
    }

    // The columns choose the path. Logs together with a desktop that can attach files lead to the
    // composer, and every other combination goes by mailto; when that does not open either, the
    // fallback dialog is shown. Being able to attach makes no difference without logs, as the last
    // two rows show.
    void outcomes_data()
    {
        QTest::addColumn<bool>("includeLogs");
        QTest::addColumn<bool>("canAttach");
        QTest::addColumn<bool>("mailtoOpens");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<bool>("showLogFile");
        QTest::newRow("composer with the archive")
            << true << true << true << "ManualAttachDialog"
            << "Email app opened"
            << "A pre-filled email message should have opened in your default email app with the log file "
               "attached. Some email apps drop attachments, so please check that it is there; if not, attach "
               "it "
               "manually:"
            << true;
        QTest::newRow("mailto with the archive") << true << false << true << "ManualAttachDialog"
                                                 << "Email app opened"
                                                 << "A pre-filled email message should have opened in your "
                                                    "default email app. Please attach the log "
                                                    "file manually:"
                                                 << true;
        QTest::newRow("mailto without logs") << false << true << true << "ManualAttachDialog"
                                             << "Email app opened"
                                             << "A pre-filled email message should have opened in your "
                                                "default email app. Please attach the log "
                                                "file manually:"
                                             << false;
        QTest::newRow("nothing opens")
            << false << true << false << "FallbackDialog"
            << "Unable to open email composer"
            << "No email app could be opened automatically. Send the following information to:" << false;
    }

    void outcomes()
    {
        QFETCH(bool, includeLogs);
        QFETCH(bool, canAttach);
        QFETCH(bool, mailtoOpens);
        QFETCH(QString, dialogName);
        QFETCH(QString, title);
        QFETCH(QString, firstText);
        QFETCH(bool, showLogFile);
        Fixture f;
        f.canAttach = canAttach;
        f.mailtoOpens = mailtoOpens;
        f.fill("  It crashes  ", "Open it.\nIt crashes.");
        // The switch is on at the start, so a single click turns it off.
        if (!includeLogs)
            QTest::mouseClick(f.page->includeLogsSwitch(), Qt::LeftButton);
        QCOMPARE(f.page->includeLogs(), includeLogs);
        f.send();

        // Waits for the name and not just for a dialog, because the question about the logs may
        // still be closing over the window.
        QTRY_VERIFY(f.dialog() && f.dialog()->objectName() == dialogName);
        MaterialDialog *dialog = f.dialog();
        QCOMPARE(dialog->title(), title);
        // Missing entries read as empty strings through value(), so a dialog with too few labels
        // fails a comparison below instead of an index check.
        const QStringList texts = f.texts(dialog);
        QCOMPARE(texts.value(0), firstText);
        // The button has to be there exactly when there is a file to show, so its absence is
        // checked in the other rows.
        QCOMPARE(f.action(dialog, "Show Log File") != nullptr,
                 showLogFile && dialogName == "ManualAttachDialog");
        if (dialogName == "ManualAttachDialog") {
            if (showLogFile) {
                QCOMPARE(texts.value(1), QStringLiteral("support-logs.zip"));
                QVERIFY(texts.contains(
                    "Send the email before quitting Quillmere: the log file is deleted when the app quits."));
            } else {
                QCOMPARE(texts.value(1),
                         QStringLiteral("No log archive could be prepared, so there is no file to "
                                        "attach. You can still send the email manually."));
            }
        }
        // The composer is called once in the first row only. In "mailto with the archive" there
        // are logs but canAttach is false, which makes the expected count 0.
        QCOMPARE(f.composerCalls.size(), size_t(includeLogs && canAttach ? 1 : 0));
        if (!f.composerCalls.empty()) {
            // The subject is trimmed: "  It crashes  " becomes "[Bug Report] It crashes", while
            // the form keeps its blanks, as checked further down.
            QCOMPARE(f.composerCalls[0].subject, QStringLiteral("[Bug Report] It crashes"));
            QVERIFY(
                f.composerCalls[0].body.contains("\nDescription:\nOpen it.\nIt crashes.\n\nEnvironment:\n"));
        }
        // The form stays as it was; the button is back.
        QVERIFY(!f.page->isSending());
        QCOMPARE(f.page->summary(), QStringLiteral("  It crashes  "));
        QVERIFY(f.page->sendButton()->isEnabled());

        // "Close" leaves the form filled; only "Close and Clear" in the next test empties it.
        QTest::mouseClick(f.action(dialog, "Close"), Qt::LeftButton);
        QTRY_VERIFY(!f.dialog());
        QCOMPARE(f.page->summary(), QStringLiteral("  It crashes  "));
    }

    void preparedDialogCloseAndClear()
    {
        Fixture f;
        f.fill("Crash", "Steps");
        // The type and the switch are moved away from their starting values, so that the reset at
        // the end can be seen.
        QTest::mouseClick(f.page->supportTypeButton(SupportRequestType::featureRequest), Qt::LeftButton);
        QTest::mouseClick(f.page->includeLogsSwitch(), Qt::LeftButton);
        QVERIFY(!f.page->includeLogs());

        // The outcome is handed to the page directly, without the service composing anything, so
        // the test can choose the status itself.
        MaterialDialog *dialog = f.page->showOutcome(
            {SupportComposeStatus::prepared, "[Feature Request] Crash", "body", std::nullopt});
        QCOMPARE(f.texts(dialog), QStringList{"Support request was prepared for help@quillmere.test."});
        QTest::mouseClick(f.action(dialog, "Close and Clear"), Qt::LeftButton);
        QTRY_VERIFY(!f.dialog());
        QCOMPARE(f.page->summary(), QString());
        QCOMPARE(f.page->description(), QString());
        // The page's own text and the field's are checked separately, since clearing one does not
        // by itself prove that the other followed.
        QCOMPARE(f.page->summaryField()->text(), QString());
        QCOMPARE(f.page->descriptionField()->toPlainText(), QString());
        QCOMPARE(f.page->supportType(), SupportRequestType::bugReport);
        QVERIFY(f.page->includeLogs());
        QVERIFY(f.page->includeLogsSwitch()->isChecked());
        QVERIFY(!f.page->sendButton()->isEnabled());
        QTRY_VERIFY(f.page->summaryField()->hasFocus());
    }

    void fallbackCopiesToTheClipboard()
    {
        Fixture f;
        // Quotes, "$(", a semicolon, Japanese text and a line break would be changed by a wrong
        // quoting or encoding; the clipboard has to get them exactly.
        const QString body = QStringLiteral("Support Type: Bug Report\nSummary: \"$(x)\"; 日本語\n");
        MaterialDialog *dialog = f.page->showOutcome({SupportComposeStatus::fallback, "[Bug Report] x", body,
                                                      QStringLiteral("/tmp/q/support-logs.zip")});
        // The address button comes first and the body button second; the tooltips confirm the
        // order before the clicks rely on it.
        const QList<IconButton *> copies = dialog->content()->findChildren<IconButton *>();
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies[0]->toolTip(), QStringLiteral("Copy help@quillmere.test"));
        QCOMPARE(copies[1]->toolTip(), QStringLiteral("Copy message body"));

        QTest::mouseClick(copies[0], Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), kAddress);
        QVERIFY(Snackbar::current(f.page));
        QCOMPARE(Snackbar::current(f.page)->message(), QStringLiteral("Copied support address"));
        QTest::mouseClick(copies[1], Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), body);
        // The second message has to take the place of the first, which would otherwise still be on
        // screen.
        QCOMPARE(Snackbar::current(f.page)->message(), QStringLiteral("Copied message body"));

        auto *show = dialog->content()->findChild<MaterialButton *>(QStringLiteral("FallbackShowAttachment"));
        QVERIFY(show);
        QCOMPARE(show->text(), QStringLiteral("Show support-logs.zip"));
        QTest::mouseClick(show, Qt::LeftButton);
        // Showing the file is a task, so its call is waited for. The recorded path is the whole
        // one, though the button names only the file.
        QTRY_COMPARE(f.revealed, QStringList{"/tmp/q/support-logs.zip"});
        QCOMPARE(f.dialog(), dialog);
    }

    void showLogFileFailureIsReported()
    {
        Fixture f;
        // Makes the file manager callback answer false, which is the refusal that the page has to
        // report.
        f.revealShows = false;
        MaterialDialog *dialog = f.page->showOutcome({SupportComposeStatus::composerLaunchedVerifyAttachment,
                                                      "s", "b", QStringLiteral("/tmp/q/support-logs.zip")});
        QTest::mouseClick(f.action(dialog, "Show Log File"), Qt::LeftButton);
        QTRY_VERIFY(Snackbar::current(f.page));
        QCOMPARE(Snackbar::current(f.page)->message(), QStringLiteral("Could not open the log file."));
        QCOMPARE(Snackbar::current(f.page)->duration(), std::chrono::milliseconds(4000));
        // The dialog stays open.
        QCOMPARE(f.dialog(), dialog);
    }

    void whilePreparingTheButtonShowsTheRing()
    {
        Fixture f;
        // Read when the composer is called, so it has to be set before send().
        f.holdComposer = true;
        f.fill("Crash", "Steps");
        f.send();
        QTRY_VERIFY(f.page->isSending());
        QVERIFY(!f.page->sendButton()->isEnabled());
        QVERIFY(f.page->sendingIndicator()->isVisible());
        QCOMPARE(f.page->sendingIndicator()->size(), QSize(16, 16));
        QVERIFY(f.page->sendButton()->text().isEmpty());
        // A second press during sending must not start another message; the count of one composer
        // call below shows that it did not.
        QTest::mouseClick(f.page->sendButton(), Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(f.composerCalls.size(), size_t(1));
        QVERIFY(!f.dialog());

        // Finishing the promise completes the future that the composer awaits. The coroutine then
        // resumes through the event loop, so the outcome dialog is waited for.
        f.composerRelease->start();
        f.composerRelease->finish();
        QTRY_VERIFY(f.dialog());
        QVERIFY(!f.page->isSending());
        QVERIFY(!f.page->sendingIndicator()->isVisible());
        QCOMPARE(f.page->sendButton()->text(), QStringLiteral("Prepare Message"));
    }

    // The order is summary, description, send, the three request types, the switch and then the
    // menu button outside the page. The backward rows check that Shift+Tab retraces the steps from
    // the switch to the send button.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("to");
        QTest::newRow("send to bug report") << "send" << false << "bug";
        QTest::newRow("bug report to feature request") << "bug" << false << "feature";
        QTest::newRow("feature request to other") << "feature" << false << "other";
        QTest::newRow("other to switch") << "other" << false << "switch";
        QTest::newRow("switch to the rail") << "switch" << false << "menu";
        QTest::newRow("back from bug report to send") << "bug" << true << "send";
        QTest::newRow("back from feature request") << "feature" << true << "bug";
        QTest::newRow("back from other") << "other" << true << "feature";
        QTest::newRow("back from switch") << "switch" << true << "other";
        QTest::newRow("summary to description") << "summary" << false << "description";
        QTest::newRow("description to send") << "description" << false << "send";
    }

    void tabOrder()
    {
        QFETCH(QString, from);
        QFETCH(bool, backward);
        QFETCH(QString, to);
        Fixture f;
        // With a real button set, the page's focus callback has something to hand the focus to;
        // the window owns it.
        f.menuButton = new QPushButton(QStringLiteral("Support"), &f.window);
        f.menuButton->show();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // A disabled button cannot take the focus, so both texts are needed for the send button to
        // have a place in the order.
        f.fill("Crash", "Steps");
        const QHash<QString, QWidget *> widgets{
            {"summary", f.page->summaryField()},
            {"description", f.page->descriptionField()},
            {"send", f.page->sendButton()},
            {"bug", f.page->supportTypeButton(SupportRequestType::bugReport)},
            {"feature", f.page->supportTypeButton(SupportRequestType::featureRequest)},
            {"other", f.page->supportTypeButton(SupportRequestType::other)},
            {"switch", f.page->includeLogsSwitch()},
            {"menu", f.menuButton},
        };
        widgets[from]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(widgets[from]->hasFocus());
        // Backtab is sent with Shift, as the keyboard would deliver it.
        QTest::keyClick(QApplication::focusWidget(), backward ? Qt::Key_Backtab : Qt::Key_Tab,
                        backward ? Qt::ShiftModifier : Qt::NoModifier);
        // On failure the message gives the accessible name of the widget that has the focus, or
        // "nothing".
        QTRY_VERIFY2(widgets[to]->hasFocus(),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName()
                                                            : QStringLiteral("nothing")));
        // The page asks for the menu button exactly once when Tab leaves the switch, and never for
        // a step inside the form.
        QCOMPARE(f.menuButtonFocusRequests, to == "menu" ? 1 : 0);
    }

    // Above an on-screen keyboard, the panel's copies of the fields edit the form's own texts.
    void typingPanelCopiesEditTheForm()
    {
        // Reports an inset of 560 for a window 760 high, whichever widget it is asked about. It is
        // declared before the fixture because the two panel fields keep its address and have to be
        // gone first.
        class Keyboard : public KeyboardInsetSource
        {
        public:
            qreal bottomInset(const QWidget *) const override { return 560; }
        } keyboard;
        Fixture f;
        TypingPanelField *summary = TypingPanelField::enclosing(f.page->summaryField());
        TypingPanelField *description = TypingPanelField::enclosing(f.page->descriptionField());
        // Each field needs an enclosing panel field of its own; a shared one would make the checks
        // below meaningless.
        QVERIFY(summary && description && summary != description);
        summary->setKeyboardInsetSource(&keyboard);
        description->setKeyboardInsetSource(&keyboard);

        f.page->summaryField()->setFocus();
        QTRY_VERIFY(summary->isPanelShown());
        // The keys go to the panel's copy and not to the form's field, so the text can reach the
        // form only if the two are linked.
        auto *summaryCopy = qobject_cast<QLineEdit *>(summary->panelFocusTarget());
        QVERIFY(summaryCopy);
        QTest::keyClicks(summaryCopy, QStringLiteral("Typed above"));
        QCOMPARE(f.page->summary(), QStringLiteral("Typed above"));
        QCOMPARE(f.page->summaryField()->text(), QStringLiteral("Typed above"));

        // Moving the focus has to bring up the description's panel, whose copy is a multi-line
        // editor and not a line edit.
        f.page->descriptionField()->setFocus();
        QTRY_VERIFY(description->isPanelShown());
        auto *descriptionCopy = qobject_cast<QPlainTextEdit *>(description->panelFocusTarget());
        QVERIFY(descriptionCopy);
        QTest::keyClicks(descriptionCopy, QStringLiteral("Steps"));
        QCOMPARE(f.page->description(), QStringLiteral("Steps"));
        QCOMPARE(f.page->descriptionField()->toPlainText(), QStringLiteral("Steps"));
        QVERIFY(f.page->sendButton()->isEnabled());
    }

    // The name starts after the last separator of either kind, whatever system the test runs on:
    // "/tmp/a\\b.zip" gives "b.zip". A path without a separator is returned whole.
    void attachmentFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("slashes") << "/tmp/quillmere-support-a1/support-logs.zip"
                                 << "support-logs.zip";
        QTest::newRow("backslashes") << "C:\\Temp\\quillmere-support-a1\\support-logs.zip"
                                     << "support-logs.zip";
        QTest::newRow("mixed") << "/tmp/a\\b.zip"
                               << "b.zip";
        QTest::newRow("bare name") << "support-logs.zip"
                                   << "support-logs.zip";
    }

    // Both functions are static, so no page or window is needed.
    void attachmentFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(SupportPage::attachmentFileName(path), name);
        QCOMPARE(SupportPage::attachmentActionLabel(path), "Show " + name);
    }
};

QTEST_MAIN(TestSupportPage)
#include "tst_support_page.moc"
