/*
 * Tests a magnifying glass laid over one area of a window. The geometry and the magnification
 * steps are checked as plain functions fed from data rows, while the widget tests build a Fixture,
 * send it mouse, wheel, touch or key events and read the outcome from the glass, its pill or the
 * session. The session is a single instance shared by the whole run, so the Fixture resets it
 * before it builds an overlay. Results that arrive through the event loop or an animation are
 * awaited with the QTRY macros; those set while an event is handled are compared at once.
 */
#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_layout.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/magnifier/magnifying_glass_pill.h"
#include "views/magnifier/magnifying_glass_session.h"
#include "views/material/icon_button.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

using namespace quillmere;

namespace {

constexpr double kPi = std::numbers::pi;

// A window with an area below a 64 px bar, and a glass over it opened for place 6.
struct Fixture
{
    // The order matters: the session is reset first, so that no magnification, diameter or tip
    // from an earlier test reaches the new glass, and the overlay comes last, when the area is
    // attached to its key and the window is shown.
    Fixture()
    {
        MagnifyingGlassSession::instance().reset();
        window.resize(1000, 800);
        area = new QWidget(&window);
        area->setGeometry(0, 64, 1000, 736);
        field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 30);
        areaKey.attach(area);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        MagnifyingGlassOverlay::Arguments arguments;
        arguments.areaKey = &areaKey;
        arguments.glassKey = 6;
        arguments.contentBuilder = magnifyingGlassBackdrop(area);
        arguments.onClose = [this] { ++closed; };
        overlay = new MagnifyingGlassOverlay(std::move(arguments), &window);
    }

    // Asks the overlay afresh on each call, because the glass is null while the area is hidden.
    // The helpers below use the result without a check and so need a visible area.
    MagnifyingGlass *glass() const { return overlay->glass(); }

    // The position is in the glass's own coordinates, and sendEvent returns after the event has
    // been handled, so a test can compare on its next line. Tests pass layout points here
    // unchanged and also use them as window positions, so they count on glass and window sharing
    // an origin.
    void mouse(QEvent::Type type, QPointF position, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // Qt names the button that caused an event, and a move has none; the button held down
        // shows only in the buttons argument.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, glass()->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(glass(), &event);
    }

    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // The delta goes in as a vertical angle in eighths of a degree, so 120 is the 15 degree notch
    // of a common mouse wheel. The pixel delta stays empty.
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPointF at = glass()->glassLayout().center;
        QWheelEvent event(at, glass()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(glass(), &event);
    }

    QWidget window;
    QWidget *area;
    QLineEdit *field;
    MagnifyingGlassAreaKey areaKey;
    MagnifyingGlassOverlay *overlay;
    int closed = 0;
};

// Goes from the tip along the angle by the radius plus kGlassTipToLens, the gap between the tip
// and the near side of the rim. The y axis points down, so -kPi / 2 is above the tip and 0 is to
// its right.
QPointF centerFor(double angle, QPointF tip, double diameter)
{
    return tip + QPointF(std::cos(angle), std::sin(angle)) * (diameter / 2 + kGlassTipToLens);
}

} // namespace

class TestMagnifyingGlass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void layout_data()
    {
        QTest::addColumn<QPointF>("tip");
        QTest::addColumn<double>("topInset");
        QTest::addColumn<double>("angle");
        // Screen 1000 x 800, diameter 180.
        QTest::newRow("middle: straight above") << QPointF(500, 400) << 0.0 << -kPi / 2;
        QTest::newRow("left edge: to the right") << QPointF(10, 400) << 0.0 << 0.0;
        QTest::newRow("right edge: to the left") << QPointF(990, 400) << 0.0 << -kPi;
        QTest::newRow("top, left half: below through the right") << QPointF(400, 10) << 0.0 << kPi / 2;
        // The same direction as kPi / 2, a full turn apart. Since layout() compares centres, both
        // values lead to the same expected point straight below the tip.
        QTest::newRow("top, right half: below through the left") << QPointF(600, 10) << 0.0 << -3 * kPi / 2;
        QTest::newRow("top-left corner: below") << QPointF(10, 10) << 0.0 << kPi / 2;
        QTest::newRow("top-right corner: below") << QPointF(990, 10) << 0.0 << -3 * kPi / 2;
        QTest::newRow("too close below a top inset: below") << QPointF(500, 400) << 100.0 << kPi / 2;
    }

    void layout()
    {
        QFETCH(QPointF, tip);
        QFETCH(double, topInset);
        QFETCH(double, angle);
        const MagnifyingGlassLayout layout =
            MagnifyingGlassLayout::compute(std::nullopt, tip, QSizeF(1000, 800), 180, topInset);
        const QPointF expected = centerFor(angle, tip, 180);
        // Compared with a tolerance because the sine and cosine of multiples of kPi / 2 are not
        // exact: cos(kPi / 2) comes out near 6e-17, not 0.
        QVERIFY2(QLineF(layout.center, expected).length() < 1e-6,
                 qPrintable(QStringLiteral("centre %1,%2").arg(layout.center.x()).arg(layout.center.y())));
        QCOMPARE(layout.radius, 90.0);
        QCOMPARE(layout.tip, tip);
        // The source is the lens's square shrunk by the magnification, about the tip.
        QCOMPARE(layout.sourceRect(2), QRectF(tip - QPointF(45, 45), QSizeF(90, 90)));
    }

    void swingIsGradual()
    {
        // Between the middle and the edge the lens leans part of the way, more the nearer.
        double previous = -kPi / 2;
        for (double x = 300; x >= 100; x -= 25) {
            const double a = MagnifyingGlassLayout::automaticAngle(QPointF(x, 400), QSizeF(1000, 800), 180);
            QVERIFY(a >= previous - 1e-9);
            QVERIFY(a <= 0);
            previous = a;
        }
        // previous now holds the angle at x = 100. Without this check a function that kept the
        // lens straight up at every x would pass, as the loop also accepts equal angles.
        QVERIFY(previous > -kPi / 2 + 0.5);
    }

    // The rows fit one rule: the first step at or above the value counts as the current one, give
    // or take rounding, and the result is its neighbour. For 2.2 that step is 2.5, so up gives 3.0
    // and down gives 2.0. 5.0 lies over the last step, counts as 4.0 and goes down to 3.0.
    void steppedMagnification_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("expected"); // 0: none
        QTest::newRow("2 up") << 2.0 << true << 2.5;
        QTest::newRow("2 down") << 2.0 << false << 1.5;
        QTest::newRow("1.5 down") << 1.5 << false << 0.0;
        QTest::newRow("4 up") << 4.0 << true << 0.0;
        QTest::newRow("3 up") << 3.0 << true << 4.0;
        QTest::newRow("between steps up") << 2.2 << true << 3.0;
        QTest::newRow("between steps down") << 2.2 << false << 2.0;
        QTest::newRow("within rounding of a step") << 2.4995 << true << 3.0;
        QTest::newRow("above every step down") << 5.0 << false << 3.0;
    }

    void steppedMagnification()
    {
        QFETCH(double, current);
        QFETCH(bool, up);
        QFETCH(double, expected);
        // An empty result turns into 0.0, which is not a step and so cannot be mistaken for one.
        // The quillmere:: prefix is needed because the slot of the same name hides the function
        // inside this class.
        QCOMPARE(quillmere::steppedMagnification(up, current).value_or(0.0), expected);
    }

    void nearestMagnification_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("exact") << 3.0 << 3.0;
        QTest::newRow("2.6 to 2.5") << 2.6 << 2.5;
        QTest::newRow("tie 2.25 to the smaller") << 2.25 << 2.0;
        QTest::newRow("tie 3.5 to the smaller") << 3.5 << 3.0;
        QTest::newRow("below the steps") << 0.5 << 1.5;
        QTest::newRow("above the steps") << 9.0 << 4.0;
    }

    void nearestMagnification()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(quillmere::nearestMagnification(value), expected);
    }

    void opensInTheMiddleThenWhereItWasLeft()
    {
        QPointF left;
        {
            Fixture f;
            QVERIFY(f.glass());
            QCOMPARE(f.overlay->area(), std::optional(QRectF(0, 64, 1000, 736)));
            QCOMPARE(f.glass()->tip(), QPointF(500, 432));
            const QPointF center = f.glass()->glassLayout().center;
            f.drag(center, center + QPointF(-100, 50));
            left = f.glass()->tip();
            QCOMPARE(left, QPointF(400, 482));
            QCOMPARE(f.glass()->dragKind(), MagnifyingGlass::DragKind::none);
        }
        // Another glass for the same place starts there (the session keeps it for the run).
        MagnifyingGlassSession::instance().setTipOffset(6, left - QPointF(0, 64));
        // Built by hand because a Fixture would reset the session and lose the place just set.
        // Offsets count from the area's top left corner, so the tip at (400, 482) in the window is
        // stored as (400, 418).
        MagnifyingGlassOverlay::Arguments arguments;
        QWidget window;
        window.resize(1000, 800);
        auto *area = new QWidget(&window);
        area->setGeometry(0, 64, 1000, 736);
        MagnifyingGlassAreaKey key;
        key.attach(area);
        window.show();
        arguments.areaKey = &key;
        arguments.glassKey = 6;
        MagnifyingGlassOverlay overlay(std::move(arguments), &window);
        QVERIFY(overlay.glass());
        QCOMPARE(overlay.glass()->tip(), left);
    }

    void tipStaysInTheArea()
    {
        Fixture f;
        const QPointF center = f.glass()->glassLayout().center;
        // Far beyond the bottom-left corner: it stops at the area's border.
        f.drag(center, center + QPointF(-2000, 2000));
        // Without a limit the tip would be at (-1500, 2432). Each coordinate is held to the area
        // on its own, and the area's bottom edge is 64 + 736 = 800.
        QCOMPARE(f.glass()->tip(), QPointF(0, 800));
        // A smaller area (the window shrank) pulls the tip in; the place remembered for the
        // next glass stays where the drag left it.
        f.area->setGeometry(0, 64, 600, 400);
        QTRY_COMPARE(f.glass()->area(), QRectF(0, 64, 600, 400));
        QCOMPARE(f.glass()->tip(), QPointF(0, 464));
        QCOMPARE(MagnifyingGlassSession::instance().tipOffset(6), std::optional(QPointF(0, 736)));
        // Without an area nothing shows.
        f.area->hide();
        QTRY_VERIFY(!f.glass());
        f.area->show();
        QTRY_VERIFY(f.glass());
    }

    void crosshairOnlyWhileMoving()
    {
        Fixture f;
        const QPointF center = f.glass()->glassLayout().center;
        f.mouse(QEvent::MouseButtonPress, center);
        QCOMPARE(f.glass()->dragKind(), MagnifyingGlass::DragKind::move);
        QCOMPARE(f.glass()->cursor().shape(), Qt::ClosedHandCursor);
        f.mouse(QEvent::MouseButtonRelease, center, Qt::NoButton);
        QCOMPARE(f.glass()->cursor().shape(), Qt::OpenHandCursor);
    }

    // The diameter starts at 180 and changes by the pull itself: 180 + 20 = 200, 180 - 20 = 160.
    // It is held between 120 and 320, so a pull that would give 580 ends at 320.
    void rimResize_data()
    {
        QTest::addColumn<double>("pull");
        QTest::addColumn<double>("diameter");
        QTest::newRow("a little outwards") << 20.0 << 200.0;
        QTest::newRow("far outwards: 320") << 400.0 << 320.0;
        QTest::newRow("a little inwards") << -20.0 << 160.0;
        QTest::newRow("far inwards: 120") << -300.0 << 120.0;
    }

    // The diameter takes the pull once, not twice, because the tip and the near side of the rim
    // stay put and only the far side follows the pointer. The session is read before the release,
    // since the diameter already changes during the drag.
    void rimResize()
    {
        QFETCH(double, pull);
        QFETCH(double, diameter);
        Fixture f;
        const MagnifyingGlassLayout before = f.glass()->glassLayout();
        // The top of the rim, straight above the centre (the lens stands above the tip).
        const QPointF rim = before.center - QPointF(0, before.radius + 2);
        f.mouse(QEvent::MouseButtonPress, rim);
        QCOMPARE(f.glass()->dragKind(), MagnifyingGlass::DragKind::resize);
        f.mouse(QEvent::MouseMove, rim - QPointF(0, pull / 2));
        f.mouse(QEvent::MouseMove, rim - QPointF(0, pull));
        QVERIFY(std::abs(MagnifyingGlassSession::instance().diameter() - diameter) < 1e-6);
        QCOMPARE(f.glass()->tip(), before.tip);
        QVERIFY(std::abs(f.glass()->glassLayout().angle() + kPi / 2) < 1e-9);
        f.mouse(QEvent::MouseButtonRelease, rim, Qt::NoButton);
        QCOMPARE(f.glass()->tip(), before.tip);
    }

    void settlesAfterResize()
    {
        Fixture f;
        // Near the left edge the lens leans right by an amount that depends on its size.
        const QPointF center = f.glass()->glassLayout().center;
        f.drag(center, center + QPointF(-250, 0));
        const MagnifyingGlassLayout start = f.glass()->glassLayout();
        // The angle has to keep this value during the whole resize. A lens that turned at the same
        // time would carry the grabbed rim away from the pointer, so the turn waits for the
        // release.
        const double frozen = start.angle();
        // Grab the rim where the lens points away from the tip and pull it outwards.
        const QPointF outward = (start.center - start.tip) / QLineF(start.center, start.tip).length();
        const QPointF rim = start.center + outward * (start.radius + 2);
        f.mouse(QEvent::MouseButtonPress, rim);
        f.mouse(QEvent::MouseMove, rim + outward * 60);
        QVERIFY(std::abs(f.glass()->glassLayout().angle() - frozen) < 1e-9);
        const double diameter = MagnifyingGlassSession::instance().diameter();
        QVERIFY(diameter > 200);
        f.mouse(QEvent::MouseButtonRelease, rim + outward * 60, Qt::NoButton);
        QVERIFY(f.glass()->isSettling());
        const double automatic =
            MagnifyingGlassLayout::automaticAngle(start.tip, QSizeF(f.window.size()), diameter);
        // If the two angles were nearly equal, the last check would pass without any turn, so the
        // test first makes sure that there is something to settle.
        QVERIFY(std::abs(automatic - frozen) > 0.05);
        // Within the 200 ms animation it turns to the automatic direction and stays there.
        QTRY_VERIFY_WITH_TIMEOUT(!f.glass()->isSettling(), 1000);
        QVERIFY(std::abs(f.glass()->glassLayout().angle() - automatic) < 1e-6);
    }

    void resizeCursors()
    {
        MagnifyingGlassLayout layout{QPointF(500, 500), QPointF(500, 386.5), 90};
        QCOMPARE(layout.resizeCursorAt(layout.center + QPointF(91, 0)), Qt::SizeHorCursor);
        QCOMPARE(layout.resizeCursorAt(layout.center + QPointF(-91, 0)), Qt::SizeHorCursor);
        QCOMPARE(layout.resizeCursorAt(layout.center + QPointF(0, -91)), Qt::SizeVerCursor);
        QCOMPARE(layout.resizeCursorAt(layout.center + QPointF(64, 64)), Qt::SizeFDiagCursor);
        QCOMPARE(layout.resizeCursorAt(layout.center + QPointF(64, -64)), Qt::SizeBDiagCursor);
        // With a radius of 90, a point 3 px outside is on the edge and one 10 px inside is not. At
        // 9 px outside the second argument decides: true widens the margin.
        QVERIFY(layout.isOnEdge(layout.center + QPointF(93, 0), false));
        QVERIFY(!layout.isOnEdge(layout.center + QPointF(99, 0), false));
        QVERIFY(layout.isOnEdge(layout.center + QPointF(99, 0), true));
        QVERIFY(!layout.isOnEdge(layout.center + QPointF(80, 0), false));
    }

    void pillSteps()
    {
        Fixture f;
        MagnifyingGlassPill *pill = f.glass()->pill();
        QCOMPARE(pill->labelText(), QStringLiteral("2×"));
        // The buttons fill the stadium's height; 2 to its left and right ends.
        QCOMPARE(pill->stadiumRect().height(), 32.0);
        QCOMPARE(pill->lessButton()->geometry().left() - pill->stadiumRect().left(), 2.0);
        // QRect::right() is the last pixel inside, one less than the true edge, while
        // QRectF::right() is the edge itself. The + 1 makes the two comparable.
        QCOMPARE(pill->stadiumRect().right() - (pill->moreButton()->geometry().right() + 1), 2.0);
        QCOMPARE(pill->lessButton()->geometry().top(), int(pill->stadiumRect().top()));
        QTest::mouseClick(pill->moreButton(), Qt::LeftButton);
        QCOMPARE(MagnifyingGlassSession::instance().magnification(), 2.5);
        QCOMPARE(pill->labelText(), QStringLiteral("2.5×"));
        // The wider label widens the stadium over a moment, the pill kept on the rim as it grows.
        const int narrow = pill->width();
        QVERIFY(pill->targetSize().width() > narrow);
        QTRY_COMPARE(pill->size(), pill->targetSize());
        const QSizeF stadium = pill->stadiumRect().size();
        // The pill widget reaches 5 px beyond the stadium on each side, so its position is shifted
        // by 5 before it is compared with the stadium's computed corner. That corner is rounded
        // because widgets sit on whole pixels.
        QCOMPARE(QPointF(pill->pos()) + QPointF(5, 5),
                 QPointF(glassPillTopLeft(f.glass()->glassLayout(), stadium).toPoint()));
        QTest::mouseClick(pill->lessButton(), Qt::LeftButton);
        QTest::mouseClick(pill->lessButton(), Qt::LeftButton);
        QCOMPARE(MagnifyingGlassSession::instance().magnification(), 1.5);
        QVERIFY(!pill->lessButton()->isEnabled());
        QVERIFY(pill->moreButton()->isEnabled());
        MagnifyingGlassSession::instance().setMagnification(4.0);
        QVERIFY(!pill->moreButton()->isEnabled());
        QCOMPARE(pill->labelText(), QStringLiteral("4×"));
        // Upper right of the lens, on its rim.
        const QRectF pillRect = QRectF(pill->geometry()).adjusted(5, 5, -5, -5);
        const MagnifyingGlassLayout layout = f.glass()->glassLayout();
        QVERIFY(pillRect.left() > layout.center.x());
        QVERIFY(pillRect.bottom() < layout.center.y());
    }

    void altWheelSteps()
    {
        Fixture f;
        MagnifyingGlassSession &session = MagnifyingGlassSession::instance();
        f.wheel(120, Qt::AltModifier);
        QCOMPARE(session.magnification(), 2.5);
        f.wheel(120, Qt::AltModifier);
        QCOMPARE(session.magnification(), 3.0);
        f.wheel(-120, Qt::AltModifier);
        QCOMPARE(session.magnification(), 2.5);
        f.wheel(0, Qt::AltModifier);
        QCOMPARE(session.magnification(), 2.5);
        // Without Alt the wheel is not the glass's.
        f.wheel(120, Qt::NoModifier);
        f.wheel(-120, Qt::NoModifier);
        QCOMPARE(session.magnification(), 2.5);
    }

    void pinch_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("magnification");
        QTest::newRow("1.04 changes nothing") << 1.04 << 2.0;
        QTest::newRow("1.3 gives 2.5") << 1.3 << 2.5;
        // Touch points are whole pixels, so 25 * 1.125 = 28.125 becomes 28 on either side. The
        // fingers end 56 px apart instead of 50, a scale of 1.12, and 2 * 1.12 = 2.24 is nearest
        // to 2.0.
        QTest::newRow("1.12 gives 2.0") << 1.125 << 2.0;
        QTest::newRow("0.7 gives 1.5") << 0.7 << 1.5;
        QTest::newRow("3 gives 4") << 3.0 << 4.0;
    }

    void pinch()
    {
        QFETCH(double, scale);
        QFETCH(double, magnification);
        Fixture f;
        static QPointingDevice *touchscreen = QTest::createTouchDevice();
        const QPointF center = f.glass()->glassLayout().center;
        const QPoint a = (center - QPointF(25, 0)).toPoint();
        const QPoint b = (center + QPointF(25, 0)).toPoint();
        // Both presses belong to one touch event, sent when the temporary sequence object is
        // destroyed at the end of the statement. The fingers start 50 px apart, the distance that
        // the scale refers to.
        QTest::touchEvent(f.glass(), touchscreen).press(0, a, f.glass()).press(1, b, f.glass());
        QCOMPARE(f.glass()->dragKind(), MagnifyingGlass::DragKind::pinch);
        const QPointF half(25 * scale, 0);
        QTest::touchEvent(f.glass(), touchscreen)
            .move(0, (center - half).toPoint(), f.glass())
            .move(1, (center + half).toPoint(), f.glass());
        QTest::touchEvent(f.glass(), touchscreen)
            .release(0, (center - half).toPoint(), f.glass())
            .release(1, (center + half).toPoint(), f.glass());
        QCOMPARE(MagnifyingGlassSession::instance().magnification(), magnification);
        QCOMPARE(f.glass()->dragKind(), MagnifyingGlass::DragKind::none);
    }

    void escapeCloses()
    {
        Fixture f;
        // Typing in a field: Escape is the field's.
        f.field->setFocus();
        QTRY_VERIFY(f.field->hasFocus());
        QTest::keyClick(f.field, Qt::Key_Escape);
        // There is no change to wait for when nothing should happen, so a short pause gives a late
        // callback the time to show up in the count.
        QTest::qWait(20);
        QCOMPARE(f.closed, 0);
        f.field->clearFocus();
        f.area->setFocusPolicy(Qt::StrongFocus);
        f.area->setFocus();
        QTest::keyClick(f.area, Qt::Key_Escape);
        QTRY_COMPARE(f.closed, 1);
        // With any modifiers as well.
        QTest::keyClick(f.area, Qt::Key_Escape, Qt::ShiftModifier);
        QTRY_COMPARE(f.closed, 2);
        QTest::keyClick(f.area, Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(f.closed, 3);
        // Other keys pass on.
        QTest::keyClick(f.area, Qt::Key_A);
        QTest::qWait(20);
        QCOMPARE(f.closed, 3);
    }

    // childAt finds the topmost child at a point, much as Qt picks the receiver of a real press.
    // The Fixture's helpers skip that choice by sending events to the glass directly.
    void pointersOutsideTheLensPassThrough()
    {
        Fixture f;
        const MagnifyingGlassLayout layout = f.glass()->glassLayout();
        QWidget *top = &f.window;
        QCOMPARE(top->childAt(layout.center.toPoint()), f.glass());
        // The arrow's tip and anything beyond the rim's margin belong to what lies below.
        QCOMPARE(top->childAt(layout.tip.toPoint()), f.area);
        // This point is 110 px to the right of the centre and 90 px below it, about 142 px away
        // against a radius of 90.
        QCOMPARE(top->childAt((layout.center + QPointF(layout.radius + 20, layout.radius)).toPoint()),
                 f.area);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestMagnifyingGlass test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_magnifying_glass.moc"
