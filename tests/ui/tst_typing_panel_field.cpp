/*
 * Checks the panel that repeats a field's input above an on-screen keyboard. The geometry rows
 * call the pure layout function directly; the other tests build a Fixture, raise its fake
 * keyboard, focus a wrapped field and poll until the panel reacts. Text travels from the panel's
 * copy through the shared EditableText back to the field's own input. Focus and sliding settle in
 * the event loop, so expected changes are polled, while the absence of a panel is checked after a
 * fixed wait.
 */
#include "views/material/editable_text.h"
#include "views/material/icon_button.h"
#include "views/material/typing_panel_field.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace quillmere;

namespace {

// An on-screen keyboard the test raises and lowers.
class FakeKeyboard : public KeyboardInsetSource
{
public:
    // The widget is ignored: whoever asks gets the same inset.
    qreal bottomInset(const QWidget *) const override { return height; }
    void setHeight(qreal value)
    {
        // The height is stored before the signal goes out, so a listener that reads bottomInset()
        // from its slot gets the new value.
        height = value;
        Q_EMIT insetChanged();
    }
    qreal height = 0;
};

// A window with a field at the top and two wrapped fields near the bottom (summary, then
// description), all editing texts of their own.
struct Fixture
{
    // Takes the window size because the width decides whether the arrows fit: 480 has room for
    // them, 320 does not.
    explicit Fixture(QSize size = {480, 400})
    {
        KeyboardInsetScope.install(&window, &keyboard);
        auto *column = new QVBoxLayout(&window);
        top = new QLineEdit;
        column->addWidget(top);
        // The stretch pushes the wrapped fields to the bottom, where a raised keyboard covers
        // them, and leaves the top field clear of it.
        column->addStretch();
        summary = wrap(&summaryText);
        description = wrap(&descriptionText);
        column->addWidget(summary);
        column->addWidget(description);
        window.resize(size);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window. A constructor cannot fail a test, so this only
        // warns; the hasFocus() checks fail later.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }

    static TypingPanelField *wrap(EditableText *text)
    {
        // The builder makes the field's own input and also the panel's copy. Both are bound to the
        // same text, which is what lets typing in one show in the other.
        return new TypingPanelField([text](QWidget *parent) {
            auto *input = new QLineEdit(parent);
            // The fixed width makes the card predictable: 200 + 16 = 216 without arrows, 312 with
            // them.
            input->setFixedWidth(200);
            text->bind(input);
            return input;
        });
    }

    // Finds a button by object name inside the panel, so the panel must exist before this is
    // called.
    static IconButton *arrow(TypingPanelField *field, const char *name)
    {
        return field->panel()->findChild<IconButton *>(QString::fromLatin1(name));
    }

    // Declared before the window and so destroyed after it: the fields never outlive the source of
    // their inset.
    FakeKeyboard keyboard;
    QWidget window;
    EditableText summaryText;
    EditableText descriptionText;
    // These three belong to the window, which became their parent when the layout took them.
    QLineEdit *top;
    TypingPanelField *summary;
    TypingPanelField *description;
};

} // namespace

class TestTypingPanelField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void geometry_data()
    {
        QTest::addColumn<int>("fieldWidth");
        QTest::addColumn<bool>("several");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("card");
        QTest::addColumn<bool>("arrows");

        // 200 + 16 + 96 = 312 wide, centred; 8 above a 150 high keyboard.
        QTest::newRow("arrows") << 200 << true << QSize(480, 400) << QRect(84, 178, 312, 64) << true;
        // 200 + 16 = 216 wide, so x = (480 - 216) / 2 = 132. The top is 400 - 150 - 8 - 64 = 178,
        // with 64 being the field's 48 + 16.
        QTest::newRow("one field: no arrows")
            << 200 << false << QSize(480, 400) << QRect(132, 178, 216, 64) << false;
        // Exactly room for field + 112 within the window less 16.
        QTest::newRow("arrows just fit") << 200 << true << QSize(328, 400) << QRect(8, 178, 312, 64) << true;
        // One pixel short: 327 - 16 = 311 is less than 312. The card falls back to 216, and x =
        // 111 / 2 rounds down to 55.
        QTest::newRow("too narrow for arrows")
            << 200 << true << QSize(327, 400) << QRect(55, 178, 216, 64) << false;
        // 600 + 16 would overflow, so the width is capped at 480 - 16 = 464.
        QTest::newRow("wider than the window")
            << 600 << false << QSize(480, 400) << QRect(8, 178, 464, 64) << false;
    }

    void geometry()
    {
        QFETCH(int, fieldWidth);
        QFETCH(bool, several);
        QFETCH(QSize, window);
        QFETCH(QRect, card);
        QFETCH(bool, arrows);
        QCOMPARE(typingPanelGeometry(fieldWidth, 48, several, window, 150),
                 (TypingPanelGeometry{card, arrows}));
    }

    void noKeyboardNoPanel()
    {
        Fixture f;
        for (TypingPanelField *field : {f.summary, f.description}) {
            field->focusTarget()->setFocus();
            QTRY_VERIFY(field->focusTarget()->hasFocus());
            // There is no event to wait for when nothing should happen, so a late panel gets 100
            // ms to show up.
            QTest::qWait(100);
            QVERIFY(!field->panel());
        }
    }

    // Deleting a field whose input has the focus moves the focus while its children go; the
    // field must not react to that half taken apart (it once restarted a destroyed timer).
    void deletingAFocusedFieldIsSafe()
    {
        Fixture f;
        f.summary->focusTarget()->setFocus();
        QTRY_VERIFY(f.summary->focusTarget()->hasFocus());
        // Deleting a widget also takes it out of its parent and layout, so the window will not
        // delete it a second time.
        delete f.summary;
        f.summary = nullptr;
        // Runs the event loop so that work queued during the deletion gets its turn before the
        // other field is tried.
        QTest::qWait(50);
        f.description->focusTarget()->setFocus();
        QTRY_VERIFY(f.description->focusTarget()->hasFocus());
    }

    void panelEditsTheSameText()
    {
        Fixture f;
        f.keyboard.setHeight(150);
        // A field above the keyboard needs no panel.
        f.top->setFocus();
        QTest::qWait(100);
        QVERIFY(!f.summary->panel());

        f.summaryText.setText(QStringLiteral("Crash"));
        f.summary->focusTarget()->setFocus();
        QTRY_VERIFY(f.summary->isPanelShown());
        QCOMPARE(f.summary->panel()->objectName(), QStringLiteral("typing-panel"));
        auto *copy = qobject_cast<QLineEdit *>(f.summary->panelFocusTarget());
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Crash"));
        // The panel takes the focus and sits above the keyboard.
        QTRY_VERIFY(copy->hasFocus());
        // bottom() is the last row inside the rectangle, hence the + 1; 12 is the margin around
        // the card. In a 400 high window both sides are 242, the 178 + 64 of the geometry rows.
        QTRY_COMPARE(f.summary->panel()->geometry().bottom() - 12 + 1, f.window.height() - 150 - 8);
        QTest::keyClicks(copy, QStringLiteral(" on start"));
        QCOMPARE(f.summaryText.text(), QStringLiteral("Crash on start"));
        QCOMPARE(qobject_cast<QLineEdit *>(f.summary->focusTarget())->text(),
                 QStringLiteral("Crash on start"));
        // The panel counts as part of the field.
        QVERIFY(f.summary->containsWidget(copy));
        QCOMPARE(TypingPanelField::enclosing(copy), f.summary);
    }

    void arrowsMoveBetweenFields()
    {
        Fixture f;
        f.keyboard.setHeight(150);
        f.summary->focusTarget()->setFocus();
        QTRY_VERIFY(f.summary->isPanelShown());
        IconButton *previous = Fixture::arrow(f.summary, "typing-panel-previous-field");
        IconButton *next = Fixture::arrow(f.summary, "typing-panel-next-field");
        QVERIFY(previous && next);
        QVERIFY(previous->isVisible() && next->isVisible());
        QCOMPARE(next->accessibleName(), QStringLiteral("Next Field"));
        QVERIFY(previous->isEnabled()); // the top field
        QVERIFY(next->isEnabled());
        // The panel must have taken the focus before the click, or the handover could still be
        // running when the focus moves on.
        QTRY_VERIFY(f.summary->panelFocusTarget()->hasFocus());
        QTest::mouseClick(next, Qt::LeftButton);
        // The focus lands on the description's own input and then moves to its panel's copy.
        // Polling may catch either stage, and the copy does not exist until the panel does.
        QTRY_VERIFY(f.description->focusTarget()->hasFocus() ||
                    (f.description->panelFocusTarget() && f.description->panelFocusTarget()->hasFocus()));
        // The summary's panel goes away; the description's takes over.
        QTRY_VERIFY(!f.summary->panel());
        QTRY_VERIFY(f.description->isPanelShown());
        // The description is the last field, so there is nothing to go on to.
        QVERIFY(!Fixture::arrow(f.description, "typing-panel-next-field")->isEnabled());
    }

    void narrowWindowShowsNoArrows()
    {
        // 320 - 16 = 304 is less than the 312 the arrows need.
        Fixture f(QSize(320, 400));
        f.keyboard.setHeight(150);
        f.summary->focusTarget()->setFocus();
        QTRY_VERIFY(f.summary->isPanelShown());
        QVERIFY(!Fixture::arrow(f.summary, "typing-panel-next-field")->isVisible());
        // The panel is wider than its card by a 12 margin on both sides, hence 24.
        QTRY_COMPARE(f.summary->panel()->width() - 24, 216);
    }

    void hidingTheKeyboardSlidesThePanelAway()
    {
        Fixture f;
        f.keyboard.setHeight(150);
        f.summary->focusTarget()->setFocus();
        QTRY_VERIFY(f.summary->isPanelShown());
        QTRY_VERIFY(f.summary->panelFocusTarget()->hasFocus());
        // Hiding has two stages: isPanelShown() turns false first, while panel() stays non-null
        // until the slide has ended.
        f.keyboard.setHeight(0);
        QTRY_VERIFY(!f.summary->isPanelShown());
        // The field gets the focus back, and the panel is gone once it has slid away.
        QVERIFY(f.summary->focusTarget()->hasFocus());
        QTRY_VERIFY(!f.summary->panel());
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TestTypingPanelField)
#include "tst_typing_panel_field.moc"
