/*
 * Checks how widgets find published objects and overlays through their parents, and how deferred
 * work behaves once its caller has moved on. Scopes and routes are both resolved by walking up
 * from a widget to the nearest match. The last two tests need the event loop to run before their
 * results appear, so they poll.
 */
#include "foundation/async.h"
#include "foundation/observable.h"
#include "shell/popup_route_observer.h"
#include "views/route_stack.h"
#include "views/scope.h"

#include <QCoro/QCoroTimer>
#include <QTest>

#include <stdexcept>

using namespace quillmere;

namespace {

// Adds nothing to Observable; the tests compare addresses alone.
class Counter : public Observable
{
    Q_OBJECT
};

constexpr Scope<Counter> CounterScope{"CounterScope"};

} // namespace

class TestScopeAndRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nearestScopeWins()
    {
        QWidget root;
        auto *middle = new QWidget(&root);
        auto *leaf = new QWidget(middle);
        Counter outer, inner;
        CounterScope.install(&root, &outer);
        QCOMPARE(CounterScope.maybeOf(leaf), &outer);
        // The leaf resolved to outer a moment ago, so lookups must see later installs. The root
        // still gets its own object, which shows that the search begins at the widget itself.
        CounterScope.install(middle, &inner);
        QCOMPARE(&CounterScope.of(leaf), &inner);
        QCOMPARE(&CounterScope.of(&root), &outer);
    }

    void missingScopeNamesItself()
    {
        QWidget lonely;
        QCOMPARE(CounterScope.maybeOf(&lonely), nullptr);
        // maybeOf() answers null for a missing scope, while of() throws.
        try {
            CounterScope.of(&lonely);
            QFAIL("expected an error");
        } catch (const std::logic_error &e) {
            QVERIFY2(QByteArray(e.what()).contains("CounterScope"), e.what());
        }
        // A published object that has gone counts as missing, not as a dangling pointer.
        auto *gone = new Counter;
        CounterScope.install(&lonely, gone);
        delete gone;
        QCOMPARE(CounterScope.maybeOf(&lonely), nullptr);
    }

    void overlaysCoverTheBaseRoute()
    {
        QWidget window;
        auto *page = new QWidget(&window);
        RouteStack routes(&window);
        // Web views are covered while any overlay is on the stack.
        int covers = 0;
        // Called when an overlay arrives, and the function it returns is run when that overlay
        // leaves. The counter therefore goes 1 (dialog), 2 (menu), 1 (menu hidden), 0 (dialog
        // deleted).
        PopupRouteObserver observer(routes, [&covers] {
            ++covers;
            return [&covers] { --covers; };
        });
        QVERIFY(routes.isInTopmostRoute(page));

        auto *dialog = new QWidget(&window, Qt::Dialog);
        auto *field = new QWidget(dialog);
        routes.push(dialog);
        // Pushing the same widget again changes nothing: depth stays 2, the base route plus the
        // dialog.
        routes.push(dialog);
        QCOMPARE(covers, 1);
        QCOMPARE(routes.depth(), 2);
        QVERIFY(routes.isCovered(page));
        QVERIFY(routes.isInTopmostRoute(field));

        // A child of the dialog, yet a route of its own once pushed, so the dialog's field becomes
        // covered.
        auto *menu = new QWidget(dialog, Qt::Popup);
        routes.push(menu);
        QCOMPARE(covers, 2);
        QVERIFY(routes.isCovered(field));
        QCOMPARE(routes.routeOf(menu), menu);

        dialog->show();
        menu->show();
        menu->hide(); // closing an overlay takes it off the stack
        QCOMPARE(routes.topmost(), dialog);
        QCOMPARE(covers, 1);
        delete dialog;
        QCOMPARE(routes.depth(), 1);
        QCOMPARE(covers, 0);
        QVERIFY(routes.isInTopmostRoute(page));
    }

    void afterFrameNeedsALiveReceiver()
    {
        int runs = 0;
        auto *alive = new QObject;
        auto *gone = new QObject;
        // The steps 1 and 10 tell the callbacks apart: a total of 10 or 11 would mean the deleted
        // receiver's callback ran.
        runAfterFrame(alive, [&runs] { runs += 1; });
        runAfterFrame(gone, [&runs] { runs += 10; });
        QCOMPARE(runs, 0); // not during the current event
        delete gone;
        QTRY_COMPARE(runs, 1);
        delete alive;
    }

    void detachedFailuresAreReported()
    {
        QString context, error;
        setDetachedTaskErrorHandler([&](const QString &c, const QString &e) {
            context = c;
            error = e;
        });
        // The lambda captures nothing, which matters because the closure is gone by the time the
        // coroutine resumes. Awaiting the timer makes the exception arise after startDetached()
        // has returned.
        startDetached(
            []() -> QCoro::Task<> {
                QTimer timer;
                timer.start(1);
                co_await timer;
                throw std::runtime_error("disk full");
            }(),
            QStringLiteral("while saving"));
        // The handler sets context before error, so context is ready once this passes.
        QTRY_COMPARE(error, QStringLiteral("disk full"));
        QCOMPARE(context, QStringLiteral("while saving"));
        // The handler refers to this function's locals and must be removed before they go.
        setDetachedTaskErrorHandler({});
    }
};

QTEST_MAIN(TestScopeAndRoutes)
#include "tst_scope_and_routes.moc"
