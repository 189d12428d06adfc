/*
 * Sends key presses to the focused widget of a real window and checks which action runs and
 * whether the press still reaches that widget. Fixture publishes the route stack, shortcuts
 * controller and dispatcher on ancestors of its page. Tests attach AppActionHandlers below them,
 * with callbacks that write to locals compared afterwards. A test that presses keys must focus a
 * widget first, since Fixture::press has no other target. KeyPressCounter, installed on the
 * focused widget, shows whether the dispatcher took the press. Other tests check the text
 * reservation rule, the conversion of key events to chords and the hint texts without pressing
 * anything.
 */
#include "controllers/keyboard_shortcuts_controller.h"
#include "foundation/async.h"
#include "input/app_action_dispatcher.h"
#include "input/app_action_handlers.h"
#include "input/key_event_shortcut.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/route_stack.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace quillmere;

namespace {

// Builds a chord without the Super key, which is the second field of AppShortcut. The flags follow
// in the order control, alt, shift, so chord('q', true, true) is Ctrl+Alt+Q and chord('k', false,
// false, true) is Shift+K.
AppShortcut chord(LogicalKeyId key, bool control, bool alt = false, bool shift = false)
{
    return AppShortcut{key, false, control, alt, shift};
}

// Counts the key presses that reach a widget, i.e. that the dispatcher let through.
class KeyPressCounter : public QObject
{
public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Auto-repeated presses are KeyPress events too and are counted like first presses.
        if (event->type() == QEvent::KeyPress)
            ++count;
        // Returning false lets the event go on to the widget, so counting does not change what the
        // widget does with it.
        return false;
    }
};

// A window with a route stack, the root view publishing controller and dispatcher, and a
// page with the usual focus targets.
class Fixture
{
public:
    // Without overrides the tests lean on the default bindings, such as Alt+H for home and
    // Ctrl+Down for nextPage. Changing a default can therefore break tests that never mention a
    // binding.
    explicit Fixture(ShortcutOverrides overrides = {})
        : controller(std::move(overrides), nullptr)
        , routes(&window)
        , dispatcher(controller)
    {
        // The route stack sits on the window and the other two scopes on root below it, so a
        // lookup that climbs from the page finds all three. They are installed before any handler
        // group is created, because a group looks for its dispatcher when it is built.
        RouteStackScope.install(&window, &routes);
        root = new QWidget(&window);
        KeyboardShortcutsScope.install(root, &controller);
        AppActionDispatcherScope.install(root, &dispatcher);
        page = new QWidget(root);
        auto *column = new QVBoxLayout(page);
        lineEdit = new QLineEdit(page);
        readOnlyLineEdit = new QLineEdit(page);
        // A read-only field takes focus but cannot be edited, which separates being a line edit
        // from accepting text.
        readOnlyLineEdit->setReadOnly(true);
        textEdit = new QTextEdit(page);
        spinBox = new QSpinBox(page);
        editableCombo = new QComboBox(page);
        editableCombo->setEditable(true);
        button = new QPushButton(QStringLiteral("Button"), page);
        for (QWidget *w : std::initializer_list<QWidget *>{lineEdit, readOnlyLineEdit, textEdit, spinBox,
                                                           editableCombo, button})
            column->addWidget(w);
        auto *rootLayout = new QVBoxLayout(root);
        rootLayout->addWidget(page);
        auto *windowLayout = new QVBoxLayout(&window);
        windowLayout->addWidget(root);
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        // Only warns here. Tests that depend on focus check the result of focus() themselves.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
    }

    // Focuses `widget` and says whether the focus now lies in it.
    static bool focus(QWidget *widget)
    {
        // QApplication::focusWidget() reports the focus of the active window, so the widget's
        // window is activated first. This matters when a dialog was active before.
        widget->activateWindow();
        widget->setFocus();
        return QTest::qWaitFor([widget] {
            const QWidget *focused = QApplication::focusWidget();
            // A composite widget such as the spin box or the editable combo may hold the focus in
            // an inner editor, so a focused descendant counts as well.
            return focused && (focused == widget || widget->isAncestorOf(focused));
        });
    }

    QWidget *target(const QString &name) const
    {
        if (name == "lineEdit")
            return lineEdit;
        if (name == "readOnlyLineEdit")
            return readOnlyLineEdit;
        if (name == "textEdit")
            return textEdit;
        if (name == "spinBox")
            return spinBox;
        if (name == "editableCombo")
            return editableCombo;
        // Any name not listed above gives the button, so a row that means a text field must spell
        // its name exactly.
        return button;
    }

    // A key event as the platform delivers it: to the focus widget, through the application.
    static bool press(Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
    {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            qFatal("no focus widget to send the key to");
        // The event carries no text, so a press that reaches a field types nothing into it.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        // sendEvent() delivers synchronously, so tests can compare their locals right after
        // press() returns.
        QApplication::sendEvent(focused, &event);
        return event.isAccepted();
    }

    // Members are constructed in this order, and the later ones need the earlier ones: routes
    // takes the address of window, and dispatcher takes controller. Keep the order when adding
    // members.
    KeyboardShortcutsController controller;
    QWidget window;
    RouteStack routes;
    AppActionDispatcher dispatcher;
    // The widgets below are owned by window through Qt's parent tree, so these pointers are never
    // deleted by hand.
    QWidget *root;
    QWidget *page;
    QLineEdit *lineEdit;
    QLineEdit *readOnlyLineEdit;
    QTextEdit *textEdit;
    QSpinBox *spinBox;
    QComboBox *editableCombo;
    QPushButton *button;
};

} // namespace

class TestAppActionDispatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Several chords appear both in a text input and on the button. Ctrl+C stays with the line
    // edit but runs settingsSearchField from the button, so the difference comes from the focus
    // and not from the binding.
    void textFieldsKeepTheirKeys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("ran"); // the action that ran, or empty

        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        const Qt::KeyboardModifiers ctrlAlt(Qt::ControlModifier | Qt::AltModifier);
        const Qt::KeyboardModifiers shift(Qt::ShiftModifier);
        const Qt::KeyboardModifiers alt(Qt::AltModifier);
        const auto row = [](const char *tag, const char *focus, Qt::Key key, Qt::KeyboardModifiers modifiers,
                            const char *ran) {
            QTest::newRow(tag) << QString::fromLatin1(focus) << int(key) << modifiers
                               << QString::fromLatin1(ran);
        };
        row("ctrl+c in line edit", "lineEdit", Qt::Key_C, ctrl, "");
        row("ctrl+c on a button", "button", Qt::Key_C, ctrl, "settingsSearchField");
        row("ctrl+z in text edit", "textEdit", Qt::Key_Z, ctrl, "");
        row("ctrl+z in spin box", "spinBox", Qt::Key_Z, ctrl, "");
        row("ctrl+z in editable combo", "editableCombo", Qt::Key_Z, ctrl, "");
        // The same chord as in the rows above, but the field cannot be edited, so there is nothing
        // to undo and the action runs.
        row("ctrl+z in read-only line edit", "readOnlyLineEdit", Qt::Key_Z, ctrl, "home");
        // Some keyboard layouts deliver AltGr as Ctrl+Alt and use it to type characters, so an
        // editable field has to keep such chords.
        row("ctrl+alt+q (AltGr) in line edit", "lineEdit", Qt::Key_Q, ctrlAlt, "");
        row("ctrl+alt+q on a button", "button", Qt::Key_Q, ctrlAlt, "settings");
        row("shift+letter in line edit", "lineEdit", Qt::Key_K, shift, "");
        row("shift+letter on a button", "button", Qt::Key_K, shift, "toggleDarkMode");
        row("ctrl+arrow in text edit", "textEdit", Qt::Key_Left, ctrl, "");
        row("ctrl+arrow on a button", "button", Qt::Key_Left, ctrl, "back");
        // These last three chords mean nothing to text editing, so their actions run even while a
        // text input has the focus.
        row("ctrl+f in line edit", "lineEdit", Qt::Key_F, ctrl, "pdfSearchField");
        row("alt+letter in spin box", "spinBox", Qt::Key_I, alt, "about");
        row("ctrl+q in line edit", "lineEdit", Qt::Key_Q, ctrl, "quit");
    }

    void textFieldsKeepTheirKeys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, ran);

        // Ctrl+C is locked by the viewers' copy actions, which do not reach the settings section.
        Fixture f({{AppAction::settingsSearchField, {chord('c', true)}},
                   {AppAction::home, {chord('z', true)}},
                   {AppAction::settings, {chord('q', true, true)}},
                   {AppAction::toggleDarkMode, {chord('k', false, false, true)}}});
        QString last;
        AppActionHandlerMap handlers;
        // Every action named in the last column of the data has a handler here. An empty result
        // therefore means the dispatcher left the press alone, not that nobody was registered.
        for (AppAction action :
             {AppAction::home, AppAction::settings, AppAction::toggleDarkMode, AppAction::back,
              AppAction::pdfSearchField, AppAction::settingsSearchField, AppAction::about, AppAction::quit})
            handlers.insert(action, [&last, action] { last = actionName(action); });
        new AppActionHandlers(f.page, handlers);

        QVERIFY(Fixture::focus(f.target(focus)));
        KeyPressCounter reached;
        // The counter goes on the widget that really has the focus, which for a composite target
        // may be an inner editor.
        QApplication::focusWidget()->installEventFilter(&reached);
        Fixture::press(Qt::Key(key), modifiers);
        QCOMPARE(last, ran);
        // A press either runs an action or reaches the widget, never both. Ctrl+C in the line edit
        // gives an empty name and a count of 1; on the button it gives settingsSearchField and a
        // count of 0.
        QCOMPARE(reached.count, ran.isEmpty() ? 1 : 0);
    }

    // These rows test the rule on the chord alone, with no window or focus involved. Plain and
    // shifted letters, function keys, navigation and deletion keys, Ctrl+Alt chords and the usual
    // editing chords are expected to be reserved.
    void reservedForText_data()
    {
        QTest::addColumn<AppShortcut>("shortcut");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("plain letter") << chord('k', false) << true;
        QTest::newRow("shift+letter") << chord('k', false, false, true) << true;
        QTest::newRow("F5") << chord(LogicalKey::functionKey(5), false) << true;
        QTest::newRow("ctrl+home") << chord(LogicalKey::home, true) << true;
        QTest::newRow("alt+backspace") << chord(LogicalKey::backspace, false, true) << true;
        QTest::newRow("ctrl+alt+letter") << chord('e', true, true) << true;
        QTest::newRow("ctrl+z") << chord('z', true) << true;
        QTest::newRow("ctrl+shift+v") << chord('v', true, false, true) << true;
        QTest::newRow("ctrl+f") << chord('f', true) << false;
        QTest::newRow("alt+h") << chord('h', false, true) << false;
        // Super lifts the reservation: plain K is reserved, Super+K is not. The next row shows the
        // same for C, although Ctrl+C stays with a text field.
        QTest::newRow("super+k") << AppShortcut{'k', true} << false;
        QTest::newRow("super+c") << AppShortcut{'c', true} << false;
    }

    void reservedForText()
    {
        QFETCH(AppShortcut, shortcut);
        QFETCH(bool, reserved);
        QCOMPARE(AppActionDispatcher::isReservedForText(shortcut), reserved);
    }

    void heldChordsRepeatOnlyForRepeatableActions()
    {
        Fixture f;
        int nextPage = 0, home = 0;
        new AppActionHandlers(
            f.page, {{AppAction::nextPage, [&] { ++nextPage; }}, {AppAction::home, [&] { ++home; }}});
        QVERIFY(Fixture::focus(f.button));
        KeyPressCounter reached;
        f.button->installEventFilter(&reached);

        // One real press and three repeats run nextPage each time, hence 4. The same sequence for
        // home below runs it once, and the three repeats are consumed without effect.
        Fixture::press(Qt::Key_Down, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            Fixture::press(Qt::Key_Down, Qt::ControlModifier, true);
        QCOMPARE(nextPage, 4);

        Fixture::press(Qt::Key_H, Qt::AltModifier);
        for (int i = 0; i < 3; ++i)
            Fixture::press(Qt::Key_H, Qt::AltModifier, true);
        QCOMPARE(home, 1);
        QCOMPARE(reached.count, 0); // the swallowed repeats never reach the button
    }

    void coveringRouteSilencesThePage()
    {
        Fixture f;
        QString last;
        new AppActionHandlers(f.page, {{AppAction::quit, [&] { last = "page quit"; }},
                                       {AppAction::pdfSearchField, [&] { last = "page search"; }}});
        // A handler group outside every route (no route stack above it) stays active.
        QWidget outside;
        // The outside window shares the controller and dispatcher but has no route stack above it,
        // so routes pushed in the fixture do not cover its group.
        KeyboardShortcutsScope.install(&outside, &f.controller);
        AppActionDispatcherScope.install(&outside, &f.dispatcher);
        auto *outsideContent = new QWidget(&outside);
        new AppActionHandlers(outsideContent, {{AppAction::home, [&] { last = "outside home"; }}});
        // The window has to be shown, because a group on a hidden widget is inactive by default.
        outside.show();

        // The dialog is a window of its own but has root as its parent, so its handlers still find
        // the dispatcher through the parent chain.
        auto *dialog = new QWidget(f.root, Qt::Dialog);
        auto *dialogField = new QLineEdit(dialog);
        new AppActionHandlers(dialog, {{AppAction::settingsSearchField, [&] { last = "dialog search"; }}});
        f.routes.push(dialog);
        dialog->show();
        // The focus is in a text field, so the chords pressed below must be ones that are not
        // reserved for text. Ctrl+Q, Ctrl+F and Alt+H all qualify.
        QVERIFY(Fixture::focus(dialogField));

        Fixture::press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(last, QString()); // the page's quit is covered
        // Ctrl+F is bound to both pdfSearchField and settingsSearchField. The page's handler for
        // the first is covered, so the dialog's handler for the second answers.
        Fixture::press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("dialog search"));
        Fixture::press(Qt::Key_H, Qt::AltModifier);
        QCOMPARE(last, QStringLiteral("outside home"));

        dialog->close(); // leaves the route stack
        // Moves the focus back to the page's window, since press() sends the key to whatever
        // widget has the focus.
        QVERIFY(Fixture::focus(f.button));
        Fixture::press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("page quit"));
    }

    void newestVisibleGroupWinsAndMostSpecificActionFirst()
    {
        // Ctrl+K belongs to Home (general) and to Next Page (PDF viewer).
        Fixture f({{AppAction::home, {chord('k', true)}}, {AppAction::nextPage, {chord('k', true)}}});
        QString last;
        new AppActionHandlers(f.page, {{AppAction::home, [&] { last = "shell home"; }},
                                       {AppAction::quit, [&] { last = "shell quit"; }}});

        // Built apart and only then placed in the tree: registers when it is reparented.
        auto *pdfPage = new QWidget;
        auto *pdfHandlers =
            new AppActionHandlers(pdfPage, {{AppAction::nextPage, [&] { last = "pdf next"; }}});
        // With no parent there is no scope to find, so the group has no dispatcher yet.
        // Reparenting the page, not the group itself, is enough to register it.
        QCOMPARE(pdfHandlers->dispatcher(), nullptr);
        pdfPage->setParent(f.page);
        QCOMPARE(pdfHandlers->dispatcher(), &f.dispatcher);
        // A child added to a parent that is already visible stays hidden until it is shown, and a
        // hidden page would offer no actions.
        pdfPage->show();

        // This widget is never pushed as a route, so it covers nothing. Both quit handlers are
        // live, and the one registered later wins.
        auto *dialogLike = new QWidget(f.page);
        new AppActionHandlers(dialogLike, {{AppAction::quit, [&] { last = "newer quit"; }}});
        dialogLike->show();

        QVERIFY(Fixture::focus(f.button));
        Fixture::press(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("pdf next"));
        Fixture::press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("newer quit"));

        pdfPage->hide(); // an inactive page offers nothing...
        Fixture::press(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("shell home"));
        pdfHandlers->setActiveWhenHidden(true); // ...unless it asks to stay active
        Fixture::press(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("pdf next"));
        // Disabling outranks setActiveWhenHidden(): the group still asks to stay active while
        // hidden, yet Ctrl+K falls back to home.
        pdfHandlers->setEnabled(false);
        Fixture::press(Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("shell home"));

        delete dialogLike; // leaves the dispatcher with its view
        Fixture::press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(last, QStringLiteral("shell quit"));
        // The groups left are the page's and the PDF page's. The latter is hidden and disabled but
        // still registered, so being inactive does not remove a group.
        QCOMPARE(f.dispatcher.groups().size(), 2);
    }

    void unhandledChordsReachTheFocusedWidget()
    {
        Fixture f;
        int runs = 0;
        new AppActionHandlers(f.page, {{AppAction::home, [&] { ++runs; }}});
        QVERIFY(Fixture::focus(f.button));
        KeyPressCounter reached;
        f.button->installEventFilter(&reached);

        Fixture::press(Qt::Key_T, Qt::ControlModifier); // toggleDarkMode: nobody registered it
        Fixture::press(Qt::Key_J, Qt::ControlModifier); // no action at all
        // A modifier pressed on its own is not a chord, so it passes through as well and brings
        // the count to 3.
        Fixture::press(Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(reached.count, 3);
        QCOMPARE(runs, 0);
    }

    void failingCallbackIsReportedAndStillHandled()
    {
        Fixture f;
        QString error;
        // The handler keeps a reference to the local error, so it is replaced with an empty one
        // after the last check.
        setDetachedTaskErrorHandler([&error](const QString &, const QString &e) { error = e; });
        int later = 0;
        new AppActionHandlers(f.page, {{AppAction::home, [] { throw std::runtime_error("no such page"); }},
                                       {AppAction::about, [&] { ++later; }}});
        QVERIFY(Fixture::focus(f.button));
        KeyPressCounter reached;
        f.button->installEventFilter(&reached);
        Fixture::press(Qt::Key_H, Qt::AltModifier);
        // Polls because the exception may be reported from a later turn of the event loop, not
        // before press() returns.
        QTRY_COMPARE(error, QStringLiteral("no such page"));
        // A second action after the failure shows that the dispatcher keeps working. The final
        // count of 0 shows that the press whose callback threw was consumed too.
        Fixture::press(Qt::Key_I, Qt::AltModifier);
        QCOMPARE(later, 1);
        QCOMPARE(reached.count, 0);
        setDetachedTaskErrorHandler({});
    }

    void chordsFromKeyEvents()
    {
        const QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
        const QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QString(), true);
        const QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier);
        const QKeyEvent shiftAlone(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        // The key is stored as the lower-case letter with Shift as a separate flag, so Shift+A
        // becomes 'a' plus shift and never 'A'.
        QCOMPARE(shortcutFromKeyEvent(press), (AppShortcut{'a', false, false, false, true}));
        QCOMPARE(shortcutFromKeyEvent(repeat), std::nullopt);
        // The two functions differ on auto-repeat: shortcutFromKeyEvent() gives nothing for a
        // repeat, while chordOfKeyPress() still returns its chord.
        QCOMPARE(chordOfKeyPress(repeat), (AppShortcut{'a', false, false, false, true}));
        QCOMPARE(shortcutFromKeyEvent(release), std::nullopt);
        QCOMPARE(shortcutFromKeyEvent(shiftAlone), std::nullopt);
    }

    void hintThroughTheScope()
    {
        Fixture f;
        QCOMPARE(KeyboardShortcutsScope.hintFor(f.button, AppAction::forward, "Forward"),
                 QStringLiteral("Forward (Ctrl+→)"));
        // A widget with no parent has no shortcuts scope above it, so the hint falls back to the
        // bare label without a chord.
        QWidget lonely;
        QCOMPARE(KeyboardShortcutsScope.hintFor(&lonely, AppAction::forward, "Forward"),
                 QStringLiteral("Forward"));
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAppActionDispatcher)
#include "tst_app_action_dispatcher.moc"
