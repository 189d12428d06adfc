/*
 * Exercises the search field from its pure helper functions up to real key presses and clicks. The
 * data-driven tests give a match state to the functions that work out the counter text and the
 * button availability, and the counter test then expects the same from a live field. The others
 * drive the field in a shown window and watch the text object, the callbacks and the focus. Most
 * of these use Fixture, which joins a text object, the field and a second button in one focus
 * scope. The last test covers the tooltip that hides itself while the pointer rests.
 */
#include "views/material/app_search_field.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/editable_text.h"
#include "views/material/focus_scope.h"
#include "widget_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

using OptionalInt = std::optional<int>;
using OptionalBool = std::optional<bool>;

// A dialog-like host: a focus scope with the field and a button.
struct Fixture
{
    // Builds and shows the whole window, since visibility and focus checks mean nothing on a
    // hidden one. The layout belongs to the window, so adding the field and the button makes them
    // the window's children, and it deletes them.
    Fixture()
    {
        markAsFocusScope(&window);
        auto *column = new QVBoxLayout(&window);
        field = new AppSearchField(&text, QStringLiteral("Search"));
        other = new QPushButton(QStringLiteral("Other"));
        column->addWidget(field);
        column->addWidget(other);
        // Keeps the lower part of the window empty, which gives the focus test a place to press
        // outside the field.
        column->addStretch();
        window.resize(500, 300);
        window.show();
        window.activateWindow();
        // Only warns, so tests that do not depend on an active window can still pass.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }

    // Looks the button up by object name and returns null when the field has none of that name.
    QAbstractButton *button(const char *name) const
    {
        return field->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }

    // Declared before the window, so it is destroyed after it: the field holds a pointer to this
    // text and goes with the window.
    EditableText text;
    QWidget window;
    AppSearchField *field;
    QPushButton *other;
};

} // namespace

// Lets the test tables hold optional values. The macro has to stand outside the unnamed namespace,
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(OptionalInt)
Q_DECLARE_METATYPE(OptionalBool)

class TestAppSearchField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void counterText_data()
    {
        // The index counts from 0 while the counter shows it from 1, so index 2 of 12 reads "3 /
        // 12".
        QTest::addColumn<OptionalInt>("current");
        QTest::addColumn<OptionalInt>("count");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter"); // empty: hidden

        QTest::newRow("count only") << OptionalInt{} << OptionalInt{12} << "a"
                                    << "12";
        QTest::newRow("first of twelve") << OptionalInt{0} << OptionalInt{12} << "a"
                                         << "1 / 12";
        QTest::newRow("third of twelve") << OptionalInt{2} << OptionalInt{12} << "a"
                                         << "3 / 12";
        QTest::newRow("empty text hides it") << OptionalInt{0} << OptionalInt{12} << ""
                                             << "";
        // A count of 0 hides the counter, the same as an unknown count does in the next row.
        QTest::newRow("no results hides it") << OptionalInt{} << OptionalInt{0} << "a"
                                             << "";
        QTest::newRow("no count hides it") << OptionalInt{3} << OptionalInt{} << "a"
                                           << "";
    }

    void counterText()
    {
        QFETCH(OptionalInt, current);
        QFETCH(OptionalInt, count);
        QFETCH(QString, text);
        QFETCH(QString, counter);
        SearchFieldMatchState state;
        state.currentIndex = current;
        state.resultCount = count;
        // A missing counter becomes an empty string here, which is how the table writes "hidden".
        QCOMPARE(searchFieldCounterText(state, text).value_or(QString()), counter);

        // The field shows exactly that, and follows its text.
        Fixture f;
        f.field->setCurrentIndex(current);
        f.field->setResultCount(count);
        // Set last, so the label has to react to a change of the text and not just to the count
        // and index.
        f.text.setText(text);
        auto *shown = f.field->findChild<QLabel *>(QStringLiteral("app-search-field-counter"));
        QVERIFY(shown);
        QCOMPARE(shown->isVisible(), !counter.isEmpty());
        if (!counter.isEmpty())
            QCOMPARE(shown->text(), counter);
    }

    void buttonAvailability_data()
    {
        QTest::addColumn<bool>("actions");
        QTest::addColumn<OptionalInt>("current");
        QTest::addColumn<OptionalInt>("count");
        QTest::addColumn<OptionalBool>("hasPrevious");
        QTest::addColumn<OptionalBool>("hasNext");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");

        // Without actions both buttons stay off, even though the index and the explicit flags
        // would allow them.
        QTest::newRow("no actions") << false << OptionalInt{1} << OptionalInt{3} << OptionalBool{true}
                                    << OptionalBool{true} << false << false;
        // What is not known does not disable a button: with no index, count or flags both stay
        // available.
        QTest::newRow("nothing known")
            << true << OptionalInt{} << OptionalInt{} << OptionalBool{} << OptionalBool{} << true << true;
        QTest::newRow("first match") << true << OptionalInt{0} << OptionalInt{3} << OptionalBool{}
                                     << OptionalBool{} << false << true;
        // Index 2 of 3 is the last match, as 2 + 1 reaches the count, so only the way back is
        // open.
        QTest::newRow("last match") << true << OptionalInt{2} << OptionalInt{3} << OptionalBool{}
                                    << OptionalBool{} << true << false;
        // Index 5 has matches before it, and without a count nothing says that it is the last.
        QTest::newRow("index without count")
            << true << OptionalInt{5} << OptionalInt{} << OptionalBool{} << OptionalBool{} << true << true;
        // Index 0 of 3 alone would give no previous and a next. The flags say the opposite and are
        // followed.
        QTest::newRow("explicit flags win") << true << OptionalInt{0} << OptionalInt{3} << OptionalBool{true}
                                            << OptionalBool{false} << true << false;
    }

    void buttonAvailability()
    {
        QFETCH(bool, actions);
        QFETCH(OptionalInt, current);
        QFETCH(OptionalInt, count);
        QFETCH(OptionalBool, hasPrevious);
        QFETCH(OptionalBool, hasNext);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        // Filled by position, so the order must match the declaration of SearchFieldMatchState.
        // The same flag goes into the first two members.
        const SearchFieldMatchState state{actions, actions, current, count, hasPrevious, hasNext};
        QCOMPARE(isSearchFieldPreviousAvailable(state), previous);
        QCOMPARE(isSearchFieldNextAvailable(state), next);
    }

    void buttonsShowForTheirActions()
    {
        Fixture f;
        int nexts = 0;
        QVERIFY(!f.button("app-search-field-next")->isVisible());
        QVERIFY(!f.button("app-search-field-stop")->isVisible());
        f.field->setNextAction([&] { ++nexts; });
        // Index 1 of 3 is in the middle, so next is enabled and the click below counts.
        f.field->setResultCount(3);
        f.field->setCurrentIndex(1);
        QAbstractButton *next = f.button("app-search-field-next");
        QVERIFY(next->isVisible());
        QVERIFY(!f.button("app-search-field-previous")->isVisible());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(nexts, 1);
        // Now at the last match: the button is disabled but keeps its place, as only a missing
        // action hides it.
        f.field->setCurrentIndex(2);
        QVERIFY(!next->isEnabled());
        // Each button's tooltip is its label.
        QCOMPARE(next->toolTip(), QStringLiteral("Next Match"));
        QCOMPARE(f.button("app-search-field-clear")->accessibleName(), QStringLiteral("Clear Search"));
    }

    void clearEmptiesTheTextThenReports()
    {
        Fixture f;
        QAbstractButton *clear = f.button("app-search-field-clear");
        QVERIFY(!clear->isEnabled());
        // A marker that differs from the empty string, so a callback that never ran cannot pass
        // for one that saw the cleared text.
        QString textWhenCleared = QStringLiteral("unset");
        f.field->setOnCleared([&] { textWhenCleared = f.text.text(); });
        QList<QString> changes;
        f.field->setOnChanged([&](const QString &text) { changes.append(text); });
        f.field->input()->setFocus();
        QTest::keyClicks(f.field->input(), QStringLiteral("ab"));
        QCOMPARE(f.text.text(), QStringLiteral("ab"));
        // Keys arrive one at a time and each reports the whole text so far.
        QCOMPARE(changes, (QList<QString>{QStringLiteral("a"), QStringLiteral("ab")}));
        QVERIFY(clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(textWhenCleared, QString());
        QCOMPARE(f.field->input()->text(), QString());
        QVERIFY(!clear->isEnabled());
        // The text object set from outside shows in the field too.
        f.text.setText(QStringLiteral("zoom"));
        QCOMPARE(f.field->input()->text(), QStringLiteral("zoom"));
    }

    void escapeOnlyGivesUpTheFocus()
    {
        Fixture f;
        int escapesSeenByWindow = 0;
        // Counts the Escape presses that reach the window. A key the field leaves unhandled would
        // travel up to its parents, and returning false lets the event go on as usual.
        struct Watch : QObject
        {
            int *count;
            explicit Watch(int *c)
                : count(c)
            {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                    ++*count;
                return false;
            }
        } watch(&escapesSeenByWindow);
        f.window.installEventFilter(&watch);

        f.field->input()->setFocus();
        QTRY_VERIFY(f.field->input()->hasFocus());
        QTest::keyClick(f.field->input(), Qt::Key_Escape);
        QVERIFY(!f.field->input()->hasFocus());
        // The focus went to the enclosing scope, and the Escape went no further.
        QCOMPARE(QApplication::focusWidget(), &f.window);
        QCOMPARE(escapesSeenByWindow, 0);

        // A key handler sees keys first and may keep Escape for itself.
        int handled = 0;
        // Returning true marks the key as handled. The field then must not give up the focus as it
        // did above.
        f.field->setKeyHandler([&](QKeyEvent *event) {
            ++handled;
            return event->key() == Qt::Key_Escape;
        });
        f.field->input()->setFocus();
        QTest::keyClick(f.field->input(), Qt::Key_Escape);
        QCOMPARE(handled, 1);
        QVERIFY(f.field->input()->hasFocus());
    }

    void pressOutsideThePillGivesUpTheFocus()
    {
        Fixture f;
        f.field->input()->setFocus();
        QTRY_VERIFY(f.field->input()->hasFocus());
        // A press on a pill button keeps the focus in the text.
        f.text.setText(QStringLiteral("x"));
        // The clear button is enabled only while there is text, hence the "x" before this click.
        QTest::mouseClick(f.button("app-search-field-clear"), Qt::LeftButton);
        QVERIFY(f.field->input()->hasFocus());
        // A press on the window's empty area does not.
        QTest::mouseClick(&f.window, Qt::LeftButton, {}, QPoint(250, 280));
        // The point (250, 280) is near the bottom of the 500 by 300 window, in the space left by
        // the stretch.
        QVERIFY(!f.field->input()->hasFocus());
    }

    void autofocusTakesTheFocusWhenShown()
    {
        EditableText text;
        QWidget window;
        auto *field = new AppSearchField(&text, QStringLiteral("Search"), &window);
        // Set before the window is shown, because showing is what triggers it.
        field->setAutofocus(true);
        window.resize(400, 100);
        window.show();
        window.activateWindow();
        QTRY_VERIFY(field->input()->hasFocus());
    }

    void fieldIsCentredAndAtMost660Wide()
    {
        EditableText text;
        QWidget window;
        auto *field = new AppSearchField(&text, QStringLiteral("Search"), &window);
        field->setGeometry(0, 0, 1000, 46);
        window.show();
        QWidget *pill = field->input()->parentWidget();
        QCOMPARE(pill->width(), AppSearchField::kMaximumWidth);
        // The pill is centred in what is left over: (1000 - 660) / 2 = 170.
        QCOMPARE(pill->mapTo(field, QPoint(0, 0)).x(), 170);
        field->setGeometry(0, 0, 500, 46);
        // Below the maximum the pill takes the full width. It has to follow the resize at once, as
        // nothing here waits for it.
        QCOMPARE(pill->width(), 500);
    }

    void tooltipGoesAwayWhileThePointerRests()
    {
        QCOMPARE(TooltipTimings::application().dismissDelay(), std::optional(7000ms));
        // The second timing gives the delay and works without the first. A second timing of 0
        // means no dismissal at all, as the next check shows.
        QCOMPARE((TooltipTimings{std::nullopt, 300ms}.dismissDelay()), std::optional(300ms));
        QCOMPARE((TooltipTimings{2000ms, 0ms}.dismissDelay()), std::nullopt);

        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Go"), &window);
        auto *tooltip =
            new AutoDismissTooltip(button, QStringLiteral("Go Somewhere"), TooltipTimings{20ms, 80ms});
        QCOMPARE(AutoDismissTooltip::of(button), tooltip);
        QCOMPARE(button->toolTip(), QStringLiteral("Go Somewhere"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shown for 60 seconds, so Qt's own timeout cannot be what hides it within the 2 seconds
        // allowed below.
        QToolTip::showText(button->mapToGlobal(QPoint(2, 2)), tooltip->message(), button, {}, 60000);
        QTRY_VERIFY(QToolTip::isVisible());
        // Sent by hand, so the test does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(button, &enter);
        // Entering starts the 80 ms countdown but hides nothing yet.
        QVERIFY(tooltip->isDismissPending());
        QVERIFY(QToolTip::isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
        // Leaving cancels a pending dismissal.
        QApplication::sendEvent(button, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QVERIFY(!tooltip->isDismissPending());
    }
};

QTEST_MAIN(TestAppSearchField)
#include "tst_app_search_field.moc"
