/*
 * Checks the popover that points an arrow at an anchor widget, along with the tabbed scaffold and
 * bottom bar shown inside it. The geometry tests feed tables of numbers straight into the layout,
 * outline and mask functions and need no window. The behaviour tests build a Fixture, open a route
 * over its window and then drive it with keys, clicks or a resize. Closing has two stages there:
 * isClosing() turns true at once, while the route object disappears later, which the tests see
 * through a QPointer that becomes null. Scaffold and bar tests that need no route show the widget
 * by itself.
 */
#include "controllers/keyboard_shortcuts_controller.h"
#include "input/app_action_dispatcher.h"
#include "services/web_view_click_barrier.h"
#include "services/web_view_cover.h"
#include "task_test_support.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/app_search_field.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/editable_text.h"
#include "views/popover/navigation_popover_bottom_bar.h"
#include "views/popover/navigation_popover_scaffold.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace quillmere;
using Side = PdfNavigationPopoverSide;
using Step = PopoverOutlineStep;

// Lets the enum be stored in the columns of the data tables below. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PdfNavigationPopoverSide)

namespace {

// A window as the application builds it: a route stack on the window, the root view's
// scopes below it and an anchor button placed by hand.
struct Fixture
{
    Fixture()
        : controller({}, nullptr)
        , dispatcher(controller)
        , theme(Brightness::light)
        , routes(&window)
    {
        // The route stack sits on the window, but the other scopes sit on the root below it. A
        // popover laid over the root therefore has to be given the opener's scopes, which is what
        // the theme check in the close value test relies on.
        RouteStackScope.install(&window, &routes);
        root = new QWidget(&window);
        KeyboardShortcutsScope.install(root, &controller);
        AppActionDispatcherScope.install(root, &dispatcher);
        AppThemeScope.install(root, &theme);
        anchor = new QPushButton(QStringLiteral("Anchor"), root);
        // With this anchor a popover below has its arrow tip at (620, 60): the middle of 600..640,
        // and the bottom edge 20 + 40.
        anchor->setGeometry(600, 20, 40, 40);
        window.resize(1000, 800);
        // No layout ties the root to the window, so a test that resizes the window has to set this
        // geometry again itself.
        root->setGeometry(window.rect());
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the keyboard tests send their keys to that widget. A timeout only warns, so the test
        // goes on and fails at its own checks.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }

    // A popover with a plain 300 x 200 body, opened and grown to full size.
    PdfNavigationPopoverRoute *open(Side side = Side::bottom)
    {
        // The body has no parent when the builder returns it; the route takes it in. The panel
        // comes out 12 larger than the body on the arrow's side, so 300 x 200 becomes 300 x 212
        // for a popover above or below its anchor.
        auto *route = PdfNavigationPopoverRoute::open(
            anchor,
            [](QWidget *) {
                auto *body = new QLabel(QStringLiteral("Body"));
                body->setFixedSize(300, 200);
                return body;
            },
            Qt::white, Qt::black, side);
        // The transition value runs up to 1.0 when the popover is fully open. Waiting here keeps
        // later clicks and measurements from landing in the middle of the animation.
        if (!QTest::qWaitFor([route] { return route->transitionValue() == 1.0; }, 2000))
            qWarning("the popover did not finish opening");
        return route;
    }

    // The arrow's tip in window coordinates.
    static QPointF arrowTip(const PdfNavigationPopoverRoute *route)
    {
        // The scale origin is relative to the panel's top left corner, so adding the two gives a
        // point in the window's coordinates.
        const PdfNavigationPopoverLayout &layout = route->frame()->popoverLayout();
        return layout.panel.topLeft() + layout.scaleOrigin;
    }

    // The order of these members matters. The dispatcher is built from the controller and the
    // route stack from the window, so each comes after what it needs. Destruction runs backwards:
    // the window goes, with its child widgets, before the theme, dispatcher and controller that
    // its scopes point to.
    KeyboardShortcutsController controller;
    AppActionDispatcher dispatcher;
    ThemeNotifier theme;
    QWidget window;
    RouteStack routes;
    QWidget *root;
    QPushButton *anchor;
};

// Takes the four edges instead of a position and size, so rectOf(480, 20, 520, 60) is a 40 x 40
// square at (480, 20).
QRectF rectOf(qreal l, qreal t, qreal r, qreal b)
{
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace

class TestPdfNavigationPopover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void placement_data()
    {
        QTest::addColumn<Side>("preferred");
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<Side>("side");
        QTest::addColumn<QRectF>("panel");

        // In the expected panels the arrow adds 12 to the height for top and bottom, and to the
        // width for left and right: 660 x 520 gives 660 x 532, and 300 x 200 gives 312 x 200. A
        // centred panel starts at the anchor's centre minus half its size, so 500 - 330 = 170.
        const QSizeF window(1000, 800);
        const QSizeF page(660, 520);
        // Panel 660 x 532; half of it is 330.
        QTest::newRow("centred below") << Side::bottom << rectOf(480, 20, 520, 60) << page << window
                                       << Side::bottom << QRectF(170, 60, 660, 532);
        QTest::newRow("near the left edge: 12 from it") << Side::bottom << rectOf(20, 20, 60, 60) << page
                                                        << window << Side::bottom << QRectF(12, 60, 660, 532);
        // Left edge exactly half the panel from the window edge: not < half, so not pinned
        // left, and not > half, so not centred: pinned right.
        QTest::newRow("exactly half from the left") << Side::bottom << rectOf(330, 20, 370, 60) << page
                                                    << window << Side::bottom << QRectF(328, 60, 660, 532);
        // Pinned right, the panel ends 12 before the window's edge: 1000 - 12 - 660 = 328.
        QTest::newRow("near the right edge") << Side::bottom << rectOf(940, 20, 980, 60) << page << window
                                             << Side::bottom << QRectF(328, 60, 660, 532);
        // Below: 800 > 256 + 532 + 12 fails by nothing (800 == 800), so it opens above.
        QTest::newRow("just not enough room below") << Side::bottom << rectOf(480, 216, 520, 256) << page
                                                    << window << Side::top << QRectF(170, -316, 660, 532);
        // One pixel higher than the row before: 255 + 532 + 12 = 799, which is less than 800, so
        // the preferred side is kept.
        QTest::newRow("room below with a pixel to spare")
            << Side::bottom << rectOf(480, 215, 520, 255) << page << window << Side::bottom
            << QRectF(170, 255, 660, 532);
        // Above: the anchor exactly panel height + 12 from the top stays above.
        QTest::newRow("exactly enough room above") << Side::top << rectOf(480, 544, 520, 584) << page
                                                   << window << Side::top << QRectF(170, 12, 660, 532);
        // The anchor's top at 543 leaves 543 - 532 = 11, one less than the margin of 12, so the
        // popover flips below. The other side is taken without a check for room there: this panel
        // runs from 583 to 1115 in a window 800 high, just as the flip to the top above starts at
        // -316.
        QTest::newRow("not enough room above") << Side::top << rectOf(480, 543, 520, 583) << page << window
                                               << Side::bottom << QRectF(170, 583, 660, 532);
        // The panel's right edge meets the anchor's left edge: 800 - 312 = 488. Vertically it is
        // centred on the anchor: 400 - 100 = 300.
        QTest::newRow("left side") << Side::left << rectOf(800, 380, 840, 420) << QSizeF(300, 200) << window
                                   << Side::left << QRectF(488, 300, 312, 200);
        // To the left the panel would start at 100 - 312 = -212, so it moves to the anchor's right
        // edge at 140.
        QTest::newRow("left falls back to right")
            << Side::left << rectOf(100, 380, 140, 420) << QSizeF(300, 200) << window << Side::right
            << QRectF(140, 300, 312, 200);
        // Centred, the panel would start at 40 - 100 = -60, so its top is held at the margin of
        // 12.
        QTest::newRow("right side near the top")
            << Side::right << rectOf(100, 20, 140, 60) << QSizeF(300, 200) << window << Side::right
            << QRectF(140, 12, 312, 200);
        // A narrow window: the panel keeps 12 from both edges.
        QTest::newRow("narrow window") << Side::bottom << rectOf(540, 8, 588, 56) << page << QSizeF(600, 700)
                                       << Side::bottom << QRectF(12, 56, 576, 532);
    }

    void placement()
    {
        QFETCH(Side, preferred);
        QFETCH(QRectF, anchor);
        QFETCH(QSizeF, content);
        QFETCH(QSizeF, window);
        QFETCH(Side, side);
        QFETCH(QRectF, panel);
        // The computation is a pure function of its four arguments. The anchor is given in window
        // coordinates, and the panel comes back in the same ones.
        const auto layout = PdfNavigationPopoverLayout::compute(preferred, anchor, content, window);
        QCOMPARE(layout.side, side);
        QCOMPARE(layout.panel, panel);
        // Wherever the panel went, the arrow's tip touches the anchor's edge at its centre.
        const QPointF tip = layout.panel.topLeft() + layout.scaleOrigin;
        // The tip is worked out from the anchor alone, so this also covers panels that were pushed
        // aside. For the anchor at 20..60 the panel is pinned at x = 12 and the tip must still be
        // at 40, which makes the scale origin 28 from the panel's left edge.
        const QPointF expected = side == Side::bottom  ? QPointF(anchor.center().x(), anchor.bottom())
                                 : side == Side::top   ? QPointF(anchor.center().x(), anchor.top())
                                 : side == Side::right ? QPointF(anchor.right(), anchor.center().y())
                                                       : QPointF(anchor.left(), anchor.center().y());
        QCOMPARE(tip, expected);
        // The arrow's base lies on the body's edge.
        QVERIFY(layout.arrow.intersects(layout.body) || layout.arrow.bottom() == layout.body.top() ||
                layout.arrow.top() == layout.body.bottom() || layout.arrow.right() == layout.body.left() ||
                layout.arrow.left() == layout.body.right());
    }

    void outline_data()
    {
        QTest::addColumn<Side>("side");
        QTest::addColumn<QRectF>("arrow");
        QTest::addColumn<QRectF>("body");
        QTest::addColumn<QList<Step>>("steps");

        // Short names for the steps, so that a table row reads like a path: M moves, L draws a
        // line, Q draws a curve with its control point first, and Z closes. M, L and Z leave the
        // control point at its default, and since whole steps are compared, the tested code must
        // do so too.
        const auto M = [](qreal x, qreal y) { return Step{Step::Kind::moveTo, {}, {x, y}}; };
        const auto L = [](qreal x, qreal y) { return Step{Step::Kind::lineTo, {}, {x, y}}; };
        const auto Q = [](qreal cx, qreal cy, qreal x, qreal y) {
            return Step{Step::Kind::quadTo, {cx, cy}, {x, y}};
        };
        const Step Z{Step::Kind::close, {}, {}};

        // Body 0..100 x 12..92 under an arrow at 40..64.
        QTest::newRow("bottom") << Side::bottom << rectOf(40, 0, 64, 12) << rectOf(0, 12, 100, 92)
                                << QList<Step>{M(40, 12),           L(52, 0),   L(64, 12),          L(92, 12),
                                               Q(100, 12, 100, 20), L(100, 84), Q(100, 92, 92, 92), L(8, 92),
                                               Q(0, 92, 0, 84),     L(0, 20),   Q(0, 12, 8, 12),    Z};
        // Near the corner the base narrows to the straight part of the edge; the tip stays.
        QTest::newRow("bottom, arrow at the corner")
            << Side::bottom << rectOf(78, 0, 102, 12) << rectOf(0, 12, 100, 92)
            << QList<Step>{M(78, 12),  L(90, 0),           L(92, 12), Q(100, 12, 100, 20),
                           L(100, 84), Q(100, 92, 92, 92), L(8, 92),  Q(0, 92, 0, 84),
                           L(0, 20),   Q(0, 12, 8, 12),    Z};
        // The arrow spans -4..20, but the straight part of the edge starts at 8, after the corner
        // of radius 8. The base therefore runs from 8 to 20 while the tip stays at the arrow's
        // middle, y = 8.
        QTest::newRow("right, arrow at the top corner")
            << Side::right << rectOf(0, -4, 12, 20) << rectOf(12, 0, 112, 80)
            << QList<Step>{M(12, 8),          L(0, 8),    L(12, 20),           L(12, 72),
                           Q(12, 80, 20, 80), L(104, 80), Q(112, 80, 112, 72), L(112, 8),
                           Q(112, 0, 104, 0), L(20, 0),   Q(12, 0, 12, 8),     Z};
        // The outline starts at the arrow's base, goes over the tip and then round the body. For
        // top and right it runs anticlockwise on screen, for bottom and left clockwise, so the
        // steps of one side are not simply those of another turned round.
        QTest::newRow("top") << Side::top << rectOf(40, 80, 64, 92) << rectOf(0, 0, 100, 80)
                             << QList<Step>{M(40, 80),           L(52, 92), L(64, 80),        L(92, 80),
                                            Q(100, 80, 100, 72), L(100, 8), Q(100, 0, 92, 0), L(8, 0),
                                            Q(0, 0, 0, 8),       L(0, 72),  Q(0, 80, 8, 80),  Z};
        QTest::newRow("left") << Side::left << rectOf(100, 30, 112, 54) << rectOf(0, 0, 100, 80)
                              << QList<Step>{M(100, 30),         L(112, 42), L(100, 54),        L(100, 72),
                                             Q(100, 80, 92, 80), L(8, 80),   Q(0, 80, 0, 72),   L(0, 8),
                                             Q(0, 0, 8, 0),      L(92, 0),   Q(100, 0, 100, 8), Z};
        QTest::newRow("right") << Side::right << rectOf(0, 30, 12, 54) << rectOf(12, 0, 112, 80)
                               << QList<Step>{M(12, 30),         L(0, 42),   L(12, 54),           L(12, 72),
                                              Q(12, 80, 20, 80), L(104, 80), Q(112, 80, 112, 72), L(112, 8),
                                              Q(112, 0, 104, 0), L(20, 0),   Q(12, 0, 12, 8),     Z};
    }

    void outline()
    {
        QFETCH(Side, side);
        QFETCH(QRectF, arrow);
        QFETCH(QRectF, body);
        QFETCH(QList<Step>, steps);
        const PdfNavigationPopoverPath path;
        QCOMPARE(path.steps(side, arrow, body), steps);
        // The drawn path follows the steps: each quadratic corner ends where the step says.
        const QPainterPath drawn = path.draw(side, arrow, body);
        // QPainterPath stores a quadratic curve as a cubic one: a CurveToElement followed by two
        // CurveToDataElements, of which the last is the end point. Only that last one is
        // collected, so Q(100, 12, 100, 20) adds just (100, 20) and the converted control points
        // are left out.
        QList<QPointF> ends;
        for (int i = 0; i < drawn.elementCount(); ++i) {
            const QPainterPath::Element e = drawn.elementAt(i);
            const bool curveEnd = e.type == QPainterPath::CurveToDataElement &&
                                  (i + 1 == drawn.elementCount() ||
                                   drawn.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
            if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement || curveEnd)
                ends.append(QPointF(e.x, e.y));
        }
        QList<QPointF> expected;
        for (const Step &step : steps) {
            if (step.kind != Step::Kind::close)
                expected.append(step.end);
        }
        // QPainterPath adds a line on closing only if the path is not already at its start. The
        // plain bottom outline ends at (8, 12) and starts at (40, 12), so one more point is
        // expected. The right outline at the top corner both starts and ends at (12, 8), so none
        // is.
        if (expected.constLast() != steps.constFirst().end)
            expected.append(steps.constFirst().end); // closing returns to the start
        QCOMPARE(ends, expected);
        QVERIFY(drawn.contains(body.center()));
    }

    void bodyMaskKeepsInsideTheCorners()
    {
        // Each corner is a quadratic curve of radius 8, and a pixel counts by its top left point.
        // At y = 1 the curve lies at x = 3.34 or so, hence (3, 1) is outside and (4, 1) inside.
        // The bottom right corner mirrors this: x = 8 in the first row becomes 99 - 8 = 91 in the
        // last.
        const QRegion mask = pdfNavigationPopoverBodyMask(QSize(100, 80));
        // The curve passes through (2, 2): the row from y = 2 is inside from x = 2 on.
        const QList<QPoint> outside{{0, 0}, {7, 0}, {3, 1}, {1, 2}, {0, 7}, {99, 79}, {92, 79}, {99, 72}};
        const QList<QPoint> inside{{8, 0}, {4, 1}, {2, 2}, {0, 8}, {50, 40}, {91, 79}, {99, 71}};
        for (const QPoint &p : outside)
            QVERIFY2(!mask.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        for (const QPoint &p : inside)
            QVERIFY2(mask.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    void tabPaddingFollowsTheDensity()
    {
        // Only the bottom margin reacts to the density. It is 12 by default, one unit of the
        // second density value adds 2, and the compact density takes 4 away.
        QCOMPARE(navigationPopoverTabPadding(VisualDensity{}), QMarginsF(16, 16, 16, 12));
        QCOMPARE(navigationPopoverTabPadding(VisualDensity::compact()), QMarginsF(16, 16, 16, 8));
        QCOMPARE(navigationPopoverTabPadding(VisualDensity{0, 1}), QMarginsF(16, 16, 16, 14));
    }

    void popoverColorsFollowTheTheme()
    {
        const PopoverColors light = popoverColors(buildAppTheme(Brightness::light));
        const PopoverColors dark = popoverColors(buildAppTheme(Brightness::dark));
        // An alpha of 102 is 40 percent of 255: black on the light theme, white on the dark one.
        QCOMPARE(light.border, QColor(0, 0, 0, 102));
        QCOMPARE(dark.border, QColor(255, 255, 255, 102));
        QCOMPARE(dark.background,
                 buildAppTheme(Brightness::dark).color(&color::ColorScheme::surfaceContainerHigh));
    }

    void openingPushesARouteAndCompletesWithTheCloseValue()
    {
        Fixture f;
        QPointer<PdfNavigationPopoverRoute> route;
        QVariant result = QStringLiteral("unset");
        bool done = false;
        // The references captured here live in the lambda object and not in the coroutine's frame,
        // so the lambda has to stay alive until the coroutine has finished.
        auto waiter = [&]() -> QCoro::Task<> {
            result = co_await showPdfNavigationPopover(
                f.anchor,
                [&](QWidget *) {
                    auto *body = new QPushButton(QStringLiteral("Go"));
                    QObject::connect(body, &QPushButton::clicked, body,
                                     [body] { PdfNavigationPopoverRoute::of(body)->close(42); });
                    return body;
                },
                Qt::white, Qt::black, Side::bottom);
            done = true;
        };
        // A QCoro task runs at once up to its first suspension. The popover therefore exists when
        // this call returns, and it can be looked up without waiting.
        auto running = waiter();
        route = f.window.findChild<PdfNavigationPopoverRoute *>();
        QVERIFY(route);
        QCOMPARE(f.routes.topmost(), route.data());
        // The click barrier and the cover are shared by the whole process. Each popover must give
        // both back when it goes, as checked at the end, or later tests would start with them
        // still raised.
        QCOMPARE(WebViewClickBarrier::instance().raisedCount(), 1);
        QVERIFY(WebViewCover::instance().isCovered());
        // The popover's views see the scopes of the view that opened it.
        QCOMPARE(AppThemeScope.maybeOf(route->frame()->content()), &f.theme);
        QTRY_COMPARE(route->transitionValue(), 1.0);
        QTest::mouseClick(qobject_cast<QPushButton *>(route->frame()->content()), Qt::LeftButton);
        QTRY_VERIFY(done);
        QCOMPARE(result, QVariant(42));
        // The task ends with the close value, but the route may live a little longer, so its
        // deletion and the stack's return to depth 1 are checked after this wait.
        QTRY_VERIFY(!route);
        QCOMPARE(f.routes.depth(), 1);
        QCOMPARE(WebViewClickBarrier::instance().raisedCount(), 0);
        QVERIFY(!WebViewCover::instance().isCovered());
    }

    // A popover taken apart with its window, never closed, still ends the task that opened it,
    // with no value.
    void windowTakenApartCompletesTheTask()
    {
        // The start value is a valid QVariant, so the invalid one expected at the end can only
        // come from the awaited call having returned.
        QVariant result = QStringLiteral("unset");
        bool done = false;
        // The anchor is a parameter because it belongs to the inner block; a parameter is copied
        // into the coroutine's frame. The two captured variables are declared outside that block
        // and outlive the fixture.
        auto waiter = [&result, &done](QWidget *anchor) -> QCoro::Task<> {
            result = co_await showPdfNavigationPopover(
                anchor, [](QWidget *) { return new QLabel(QStringLiteral("Body")); }, Qt::white, Qt::black,
                Side::bottom);
            done = true;
        };
        // Declared outside the block so that the task is still held after the fixture, and with it
        // the window, has been destroyed.
        QCoro::Task<> running;
        {
            Fixture f;
            running = waiter(f.anchor);
            QVERIFY(f.window.findChild<PdfNavigationPopoverRoute *>());
        }
        QTRY_VERIFY(done);
        QVERIFY(!result.isValid());
    }

    void escapeHeldDownCloses()
    {
        Fixture f;
        QPointer<PdfNavigationPopoverRoute> route = f.open();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus == route || route->isAncestorOf(focus));
        // A repeat of a held key, as the platform sends it.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::KeypadModifier, QString(), true);
        // Sent as a finished event because it has to carry the auto-repeat flag. Neither that flag
        // nor the keypad modifier may stop Escape from closing, while Shift does in the next test.
        QApplication::sendEvent(focus, &repeat);
        QVERIFY(route->isClosing());
        QTRY_VERIFY(!route);
        // The focus is back where it was.
        QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget() == &f.window ||
                f.window.isAncestorOf(QApplication::focusWidget()));
    }

    void escapeWithAModifierDoesNotClose()
    {
        Fixture f;
        PdfNavigationPopoverRoute *route = f.open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(!route->isClosing());
        route->close();
    }

    void escapeInASearchFieldOnlyLeavesTheField()
    {
        Fixture f;
        EditableText text;
        QPointer<AppSearchField> field;
        QPointer<PdfNavigationPopoverRoute> route = PdfNavigationPopoverRoute::open(
            f.anchor,
            [&](QWidget *) {
                field = new AppSearchField(&text, QStringLiteral("Search"));
                field->setAutofocus(true);
                return field;
            },
            Qt::white, Qt::black, Side::bottom);
        // The field gets its focus some time after opening. Escape sent earlier would not go
        // through a focused field, and the test would prove nothing.
        QTRY_VERIFY(field->input()->hasFocus());
        QTest::keyClick(field->input(), Qt::Key_Escape);
        QVERIFY(!field->input()->hasFocus());
        QVERIFY(!route->isClosing());
        // The popover keeps the keyboard: the next Escape closes it.
        QCOMPARE(QApplication::focusWidget(), route.data());
        QTest::keyClick(route, Qt::Key_Escape);
        QVERIFY(route->isClosing());
        QTRY_VERIFY(!route);
    }

    void pressOnTheBarrierCloses()
    {
        Fixture f;
        QPointer<PdfNavigationPopoverRoute> route = f.open();
        // A press on the panel (even beside the arrow) keeps it open.
        const QRectF panel = route->frame()->popoverLayout().panel;
        // The point is in the frame's coordinates, where kOutlineRoom is skipped horizontally. At
        // 4 from the top it falls within the 12 that the arrow takes up, well to the left of the
        // arrow itself.
        QTest::mouseClick(route->frame(), Qt::LeftButton, {},
                          QPoint(4, 4) + QPoint(PdfNavigationPopoverFrame::kOutlineRoom, 0));
        QVERIFY(!route->isClosing());
        // The route covers the whole window, so window coordinates can be used on it directly. The
        // panel is 300 x 212 at (470, 60), its corner is (770, 272), and the click lands at (790,
        // 292).
        QTest::mouseClick(route, Qt::LeftButton, {}, panel.bottomRight().toPoint() + QPoint(20, 20));
        QVERIFY(route->isClosing());
        QTRY_VERIFY(!route);
    }

    void webViewClickClosesOnlyTheTopmostPopover()
    {
        Fixture f;
        QPointer<PdfNavigationPopoverRoute> route = f.open();
        // Another overlay over it: a click into a web view must not close the popover below.
        QWidget dialog(&f.window);
        // The dialog lives on the stack although it has a parent. Being declared after the
        // fixture, it is destroyed first and leaves the window before the window deletes its
        // children.
        dialog.show();
        f.routes.push(&dialog);
        WebViewClickBarrier::instance().handleWebViewClick();
        QVERIFY(!route->isClosing());
        // Hiding is enough: the dialog is still pushed, but a hidden entry does not count as
        // topmost.
        dialog.hide();
        QCOMPARE(f.routes.topmost(), route.data());
        WebViewClickBarrier::instance().handleWebViewClick();
        QVERIFY(route->isClosing());
        QTRY_VERIFY(!route);
    }

    void followsTheAnchorWhenTheWindowChanges()
    {
        Fixture f;
        // The anchor stays 360 from the right edge, as a bar button does.
        struct Keeper : QObject
        {
            QWidget *window;
            QWidget *anchor;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // The filter sees the resize before the window itself does. At a width of 1000 the
                // anchor is at 600 with its centre at 620; at 1200 it moves to 800 and 820, which
                // are the tips expected below.
                if (event->type() == QEvent::Resize)
                    anchor->move(window->width() - 400, 20);
                // The event is only watched. Returning true would keep the resize from the window.
                return false;
            }
        } keeper;
        keeper.window = &f.window;
        keeper.anchor = f.anchor;
        f.window.installEventFilter(&keeper);
        PdfNavigationPopoverRoute *route = f.open();
        QCOMPARE(Fixture::arrowTip(route), QPointF(620, 60));
        f.window.resize(1200, 800);
        f.root->setGeometry(f.window.rect());
        // The popover catches up with the anchor over the next frames, so the new tip has to be
        // waited for.
        QTRY_COMPARE(Fixture::arrowTip(route), QPointF(820, 60));
        QCOMPARE(route->geometry(), f.window.rect());
        // Measuring stops once the anchor has stood still for two frames.
        QTRY_COMPARE(route->followCounter(), 0);
        route->close();
    }

    void tabbedPageGivesA660By532Panel()
    {
        Fixture f;
        auto *route = PdfNavigationPopoverRoute::open(
            f.anchor,
            [](QWidget *) {
                return new NavigationPopoverScaffold(
                    {NavigationPopoverTab{0xe8b6, QStringLiteral("Search"), new QLabel(QStringLiteral("A"))}},
                    new NavigationPopoverBottomBar({}, {}), 0);
            },
            Qt::white, Qt::black, Side::bottom);
        // Read right after opening, without waiting for the transition: the layout holds the full
        // size from the start, and only the drawing grows. The height is the page's 520 plus 12
        // for the arrow.
        QCOMPARE(route->frame()->popoverLayout().panel.size(), QSizeF(660, 532));
        QCOMPARE(route->frame()->content()->size(), QSize(660, 520));
        route->close();
    }

    void initialTabIsClamped_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("selected");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 2;
        // There are three tabs, so the valid indices are 0 to 2, and 7 becomes 2.
        QTest::newRow("beyond the last") << 7 << 2;
        QTest::newRow("negative") << -1 << 0;
    }

    void initialTabIsClamped()
    {
        QFETCH(int, initial);
        QFETCH(int, selected);
        QList<int> tapped;
        QWidget *context = nullptr;
        QList<NavigationPopoverTab> tabs;
        for (const char *label : {"Search", "Contents", "Pages"})
            tabs.append({0xe8b6, QString::fromLatin1(label), new QLabel(QString::fromLatin1(label))});
        // The last argument wraps the page and is called during construction, which is why the
        // context is already set at the checks below. The selection scope must be reachable from
        // the widget it receives.
        NavigationPopoverScaffold scaffold(
            tabs, new NavigationPopoverBottomBar({}, {}), initial, [&](int index) { tapped.append(index); },
            [&](QWidget *under, QWidget *page) {
                context = under;
                return page;
            });
        QCOMPARE(scaffold.currentIndex(), selected);
        QCOMPARE(NavigationPopoverTabSelectionScope.maybeOf(context), &scaffold.selection());
        scaffold.resize(scaffold.sizeHint());
        scaffold.show();
        QVERIFY(scaffold.tabBody(selected)->isVisible());
        QTest::mouseClick(scaffold.tabButton(1), Qt::LeftButton);
        QCOMPARE(scaffold.currentIndex(), 1);
        // Only the click is reported. An entry for the initial selection would make this list
        // longer.
        QCOMPARE(tapped, QList<int>{1});
        QVERIFY(scaffold.tabBody(1)->isVisible());
    }

    // The bar keeps 32 between its groups; where the row does not fit, it wraps at a gap and
    // grows, instead of squeezing the gaps or cutting a group off.
    void bottomBarWrapsInsteadOfSqueezing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        QTest::newRow("roomy") << 600 << 1;
        // The sum is 540: margins of 16, the groups of 144, 100 and 200, and two gaps of 32. At
        // 539 the last group wraps. At 260 only 228 remain inside the margins, less than any two
        // groups with their gap, so each gets its own row.
        QTest::newRow("just fits") << 16 + 144 + 32 + 100 + 32 + 200 + 16 << 1;
        QTest::newRow("one pixel short") << 16 + 144 + 32 + 100 + 32 + 200 + 16 - 1 << 2;
        QTest::newRow("narrow") << 260 << 3;
    }

    void bottomBarWrapsInsteadOfSqueezing()
    {
        QFETCH(int, width);
        QFETCH(int, rows);
        const auto block = [](int w) {
            auto *b = new QWidget;
            b->setFixedSize(w, 48);
            return b;
        };
        QWidget *selector = block(144);
        // A button group puts 4 between its members: 48 + 4 + 48 = 100 here, and 48 + 4 + 48 + 4 +
        // 96 = 200 for the next one.
        auto *zoom = new NavigationPopoverButtonGroup({block(48), block(48)});
        auto *pages = new NavigationPopoverButtonGroup({block(48), block(48), block(96)});
        // Under a body that takes what room there is, as in a popover.
        QWidget page;
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The stretch gives all spare height to the body, so the bar is only as high as its rows
        // need.
        column->addWidget(new QLabel(QStringLiteral("body")), 1);
        auto *barPointer =
            new NavigationPopoverBottomBar({}, {selector, NavigationPopoverBottomBar::gap(32), zoom,
                                                NavigationPopoverBottomBar::gap(32), pages});
        NavigationPopoverBottomBar &bar = *barPointer;
        column->addWidget(barPointer);
        page.resize(width, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(bar.rowCount(), rows);
        // Rows are 48 high with 8 between them and 16 of padding in total: 64 for one row, 120 for
        // two, 176 for three. The height settles only after a further layout pass, hence the wait.
        QTRY_COMPARE(bar.height(), qMax(64, rows * 48 + (rows - 1) * 8 + 16));
        QCOMPARE(bar.geometry().bottom(), page.height() - 1);
        for (QWidget *group : {selector, static_cast<QWidget *>(zoom), static_cast<QWidget *>(pages)})
            QVERIFY2(bar.rect().contains(group->geometry()), qPrintable(QString::number(group->x())));
        QCOMPARE(zoom->size(), QSize(100, 48));
        if (rows == 1) {
            // QRect::right() is the last pixel inside, one less than x plus width, so 1 is taken
            // off. At a width of 540 the selector covers 16..159 and the next group starts at 192:
            // 192 - 159 - 1 = 32.
            QCOMPARE(zoom->x() - selector->geometry().right() - 1, 32);
            QCOMPARE(pages->x() - zoom->geometry().right() - 1, 32);
            // A single row is centred in the bar: at 600 the 508 of content starts at 46, at 540
            // exactly at the margin of 16.
            QCOMPARE(selector->x(), (width - (144 + 32 + 100 + 32 + 200)) / 2);
        } else {
            QVERIFY(pages->y() > selector->y());
        }
    }

    // The selection indicator slides from the tab left to the tab chosen, under its content.
    void selectingATabSlidesTheIndicator()
    {
        QList<NavigationPopoverTab> tabs;
        for (const char *label : {"Search", "Contents", "Pages"})
            tabs.append({0xe8b6, QString::fromLatin1(label), new QLabel(QString::fromLatin1(label))});
        NavigationPopoverScaffold scaffold(tabs, new NavigationPopoverBottomBar({}, {}), 0);
        scaffold.resize(scaffold.sizeHint());
        scaffold.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scaffold));
        const auto centreOf = [&](int index) { return scaffold.tabButton(index)->geometry().center().x(); };
        // Integer rectangles round their centre, so a difference of one pixel is allowed.
        const auto near = [](qreal x, int centre) { return qAbs(x - centre) <= 1; };
        QVERIFY(near(scaffold.selectionIndicatorRect().center().x(), centreOf(0)));
        QTest::mouseClick(scaffold.tabButton(2), Qt::LeftButton);
        // Chosen, but the indicator has not moved yet: it slides there over the next frames.
        QCOMPARE(scaffold.currentIndex(), 2);
        // No events have been handled since the click, so no frame of the animation can have run
        // yet.
        QVERIFY(near(scaffold.selectionIndicatorRect().center().x(), centreOf(0)));
        // The 2 is more than the tolerance of 1, so this shows the indicator really under way and
        // not just rounded.
        QTRY_VERIFY(scaffold.selectionIndicatorRect().center().x() > centreOf(0) + 2);
        QTRY_VERIFY(near(scaffold.selectionIndicatorRect().center().x(), centreOf(2)));
    }

    void bottomBarRunsItsActionsWhileTopmost()
    {
        Fixture f;
        int zoomed = 0;
        int pressed = 0;
        // Counts 1 when the handler is given the button itself and 100 for any other widget, so a
        // wrong argument shows up in the sum.
        int secondary = 0;
        QPointer<NavigationPopoverActionButton> button;
        auto *route = PdfNavigationPopoverRoute::open(
            f.anchor,
            [&](QWidget *) {
                button = new NavigationPopoverActionButton(
                    NavigationPopoverAction{0xe8ff, QStringLiteral("Zoom In"), AppAction::zoomIn},
                    [&]() -> QCoro::Task<> {
                        ++pressed;
                        co_return;
                    },
                    true, [&](QWidget *at) { secondary += at == button.data() ? 1 : 100; },
                    QStringLiteral("Hold for more"));
                // The handler given to the bar belongs to the shortcut, the one given to the
                // button to the click. The two counters stay separate although both name the same
                // action.
                auto *bar = new NavigationPopoverBottomBar({{AppAction::zoomIn, [&] { ++zoomed; }}},
                                                           {new NavigationPopoverButtonGroup({button})});
                return new NavigationPopoverScaffold(
                    {NavigationPopoverTab{0xe8b6, QStringLiteral("Search"), new QLabel(QStringLiteral("A"))}},
                    bar, 0);
            },
            Qt::white, Qt::black, Side::bottom);
        QTRY_COMPARE(route->transitionValue(), 1.0);

        // The chord of the bar's action runs the bar's handler.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(zoomed, 1);
        // Not while another overlay covers the popover.
        QWidget dialog(&f.window);
        dialog.show();
        f.routes.push(&dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Equal, Qt::ControlModifier);
        // Handlers may run later than the key event, so a wrongly accepted chord gets time to show
        // before the count is checked.
        QTest::qWait(50);
        QCOMPARE(zoomed, 1);
        dialog.hide();

        // Tooltip: the chord hint, then the secondary hint on a second line.
        const QString hint = f.controller.hintFor(AppAction::zoomIn, QStringLiteral("Zoom In"));
        // Without a shortcut the hint would be just the label. This makes sure that the tooltip
        // comparison really covers the chord.
        QVERIFY(hint != QStringLiteral("Zoom In"));
        QCOMPARE(AutoDismissTooltip::of(button)->message(), hint + QStringLiteral("\nHold for more"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(pressed, 1);
        QTest::mouseClick(button, Qt::RightButton);
        QCOMPARE(secondary, 1);
        // A press held down runs the secondary handler, and letting go presses nothing.
        QTest::mousePress(button, Qt::LeftButton);
        // The wait lets the button's hold time pass while the mouse stays down.
        QTRY_COMPARE(secondary, 2);
        QTest::mouseRelease(button, Qt::LeftButton);
        // The press handler is a coroutine and might run late, so the count is read only after a
        // short wait.
        QTest::qWait(20);
        QCOMPARE(pressed, 1);
        // Disabled, the button has no secondary action and no secondary hint.
        button->setEnabled(false);
        QCOMPARE(AutoDismissTooltip::of(button)->message(), hint);
        route->close();
    }

    void actionTooltipWithoutShortcutsIsTheLabel()
    {
        QWidget lonely;
        // This widget has no scopes above it, so no shortcut can be found for the action. The
        // extra parentheses keep the macro from taking the commas inside the braces as separators
        // between its arguments.
        QCOMPARE(
            (NavigationPopoverAction{0xe8ff, QStringLiteral("Zoom In"), AppAction::zoomIn}.tooltip(&lonely)),
            QStringLiteral("Zoom In"));
    }
};

// Supplies the main function with a QApplication and runs the slots. The generated moc file is
// included below it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestPdfNavigationPopover)
#include "tst_pdf_navigation_popover.moc"
