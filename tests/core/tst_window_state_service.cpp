/*
 * Exercises saving and restoring a window's bounds against a real preference file, with a fake
 * window and fake displays in place of the platform. The restore tests write values into the
 * store, set the display areas, call the service and compare what the fake window recorded. The
 * save tests go the other way: they set the fake window's state, trigger a save directly, by delay
 * or by flush, and read the values back. Where the disk matters, the first store is destroyed
 * before the file is opened again.
 */
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "services/window_state_service.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <limits>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

// The getters hand out whatever a test has set. setBounds() records its argument apart from them,
// so applied bounds never feed back into what a later save would read.
struct FakeWindow : WindowStateWindowAdapter
{
    std::optional<QRectF> normalBounds;
    QPointF position;
    QSizeF size;
    // Works both ways: a save test sets it as the window's state, and a restore test reads it to
    // learn whether maximize() was called.
    bool maximized = false;
    // Stays empty until setBounds() is called, which is how a test sees that nothing was applied.
    std::optional<QRectF> appliedBounds;

    std::optional<QRectF> getNormalBounds() const override { return normalBounds; }
    QPointF getPosition() const override { return position; }
    QSizeF getSize() const override { return size; }
    void setBounds(const QRectF &bounds) override { appliedBounds = bounds; }
    void maximize() override { maximized = true; }
    bool isMaximized() const override { return maximized; }
};

struct FakeDisplays : WindowDisplayBoundsProvider
{
    // Order matters: the default placement and ties between displays go to the first entry. An
    // empty list stands for no display known.
    QList<QRectF> areas;
    QList<QRectF> getAvailableDisplayBounds() const override { return areas; }
};

// One service over a real store file, with a fake window and fake displays.
struct Fixture
{
    // Declared before the service, which is built on *store: members are destroyed in reverse
    // order, so the service goes while its store still exists.
    std::unique_ptr<PreferenceStore> store;
    // Borrowed, like displays: ownership of both fakes moves to the service, so use these pointers
    // only while it lives.
    FakeWindow *window = nullptr;
    FakeDisplays *displays = nullptr;
    std::unique_ptr<WindowStateService> service;

    Fixture(const QString &path, std::chrono::milliseconds delay = WindowStateService::kDefaultSaveDelay)
        : store(PreferenceStore::open(path))
    {
        auto fakeWindow = std::make_unique<FakeWindow>();
        auto fakeDisplays = std::make_unique<FakeDisplays>();
        // The raw pointers must be taken before the moves below, which leave both unique_ptrs
        // empty.
        window = fakeWindow.get();
        displays = fakeDisplays.get();
        service = std::make_unique<WindowStateService>(*store, std::move(fakeWindow), std::move(fakeDisplays),
                                                       delay);
    }
};

// Gives a rectangle only when all four keys are present. An empty result therefore means that at
// least one is missing, not that every one is.
std::optional<QRectF> storedBounds(const PreferenceStore &store)
{
    const auto x = store.getDouble(prefkeys::windowStateX);
    const auto y = store.getDouble(prefkeys::windowStateY);
    const auto width = store.getDouble(prefkeys::windowStateWidth);
    const auto height = store.getDouble(prefkeys::windowStateHeight);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRectF(*x, *y, *width, *height);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

using Displays = QList<QRectF>;
using StoredValues = QVariantList; // x, y, width, height; an invalid QVariant is a missing key

class TestWindowStateService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised before each use, so no test or data row finds preferences left by an earlier one. The
    // "nothing stored" rows depend on that.
    int m_run = 0;
    QString m_path;

private Q_SLOTS:
    void init() { m_path = m_dir.filePath(QStringLiteral("preferences-%1.json").arg(++m_run)); }

    // The rows pin down one sequence: choose the display holding the saved centre, else the one
    // with the largest overlap, else the default on the first. The size is then kept between the
    // minimum and the display's size, and the position is moved inside.
    void restoreAndApply_data()
    {
        QTest::addColumn<Displays>("displays");
        QTest::addColumn<StoredValues>("stored");
        QTest::addColumn<QVariant>("storedMaximized");
        // The expected return value. It is true even when complete saved values are unusable and
        // the default is applied instead, and false when a value is missing or nothing can be
        // applied.
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QRectF>("expected"); // null: nothing applied
        QTest::addColumn<bool>("expectedMaximized");

        const Displays one{QRectF(0, 0, 1920, 1080)};
        const Displays sideBySide{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
        const Displays squares{QRectF(0, 0, 1000, 1000), QRectF(1000, 0, 1000, 1000)};
        // The 1024 x 768 default centred on 1920 x 1080: (1920 - 1024) / 2 = 448 and (1080 - 768)
        // / 2 = 156.
        const QRectF centredOnFirst(448, 156, 1024, 768);
        const QVariant none;

        QTest::newRow("nothing stored: centred default on the first")
            << sideBySide << StoredValues{none, none, none, none} << none << false << centredOnFirst << false;
        // One missing value discards the other three and the maximized flag with them.
        QTest::newRow("height missing: centred default, not maximized")
            << one << StoredValues{100, 100, 800, none} << QVariant(true) << false << centredOnFirst << false;
        // The width fits, so x = (1280 - 1024) / 2 = 128. The height of 768 does not, so it is cut
        // to 696 and starts at the area's top, 24.
        QTest::newRow("nothing stored, small first display: the default fills it")
            << Displays{QRectF(0, 24, 1280, 696), QRectF(1280, 0, 1920, 1080)}
            << StoredValues{none, none, none, none} << none << false << QRectF(128, 24, 1024, 696) << false;
        QTest::newRow("nothing stored, no display known: left to the platform")
            << Displays{} << StoredValues{none, none, none, none} << none << false << QRectF() << false;
        QTest::newRow("fits: restored as saved, maximized")
            << one << StoredValues{100, 200, 800, 600} << QVariant(true) << true << QRectF(100, 200, 800, 600)
            << true;
        QTest::newRow("below the task bar's edge: moved into the usable area")
            << Displays{QRectF(0, 32, 1920, 1048)} << StoredValues{100, 0, 800, 600} << none << true
            << QRectF(100, 32, 800, 600) << false;
        // The centre (-600, 350) lies on the left display, which spans x from -1280 to 0, so a
        // negative position is kept rather than pulled to zero.
        QTest::newRow("left display at negative coordinates")
            << Displays{QRectF(0, 0, 1920, 1080), QRectF(-1280, 0, 1280, 1024)}
            << StoredValues{-1000, 50, 800, 600} << none << true << QRectF(-1000, 50, 800, 600) << false;
        QTest::newRow("display disconnected: centred default on the first")
            << sideBySide << StoredValues{5000, 3000, 800, 600} << QVariant(false) << true << centredOnFirst
            << false;
        QTest::newRow("display disconnected, small first display")
            << Displays{QRectF(0, 0, 800, 600)} << StoredValues{5000, 3000, 800, 600} << none << true
            << QRectF(0, 0, 800, 600) << false;
        // The minimum width is applied without moving the window, since 100 + 512 still fits on
        // the display.
        QTest::newRow("width 300 restored at 512")
            << one << StoredValues{100, 100, 300, 600} << none << true << QRectF(100, 100, 512, 600) << false;
        // The centre (3500, 950) is right of both displays, and the left edge at 2000 is past the
        // first, so only the second overlaps. Both dimensions are cut to its size, which leaves
        // its corner as the only position.
        QTest::newRow("larger than the display: limited and moved inside")
            << sideBySide << StoredValues{2000, -50, 3000, 2000} << none << true
            << QRectF(1920, 0, 1280, 1024) << false;
        // The centre x is 100 + 3700 / 2 = 1950, just past the border at 1920. It outranks the
        // overlap, which is 1820 wide on the first display and 1280 on the second.
        QTest::newRow("centre on the second display, more on the first")
            << sideBySide << StoredValues{100, 100, 3700, 800} << none << true << QRectF(1920, 100, 1280, 800)
            << false;
        // The centre (-200, 1200) is on no display. Only the first overlaps, by 300 x 100, and the
        // bottom edge then limits y to 1000 - 600 = 400.
        QTest::newRow("centre off every display: largest overlap")
            << squares << StoredValues{-700, 900, 1000, 600} << none << true << QRectF(0, 400, 1000, 600)
            << false;
        // The centre (1000, -400) is above both displays, and each is overlapped by 500 x 100.
        QTest::newRow("equal overlaps: the first display")
            << squares << StoredValues{500, -900, 1000, 1000} << none << true << QRectF(0, 0, 1000, 1000)
            << false;
        QTest::newRow("infinite width")
            << one << StoredValues{100, 100, kInfinity, 600} << none << true << centredOnFirst << false;
        // Zero counts as unusable and leads to the default; it is not raised to the minimum as the
        // width of 300 is.
        QTest::newRow("zero width") << one << StoredValues{100, 100, 0, 600} << none << true << centredOnFirst
                                    << false;
        QTest::newRow("left not a number")
            << one << StoredValues{kNaN, 100, 800, 600} << none << true << centredOnFirst << false;
        QTest::newRow("no display known: position kept, at least 512")
            << Displays{} << StoredValues{50, 60, 300, 900} << none << true << QRectF(50, 60, 512, 900)
            << false;
        // With no display there is no place for the default either, so the saved maximized flag is
        // ignored too.
        QTest::newRow("no display known, unusable bounds: nothing applied")
            << Displays{} << StoredValues{50, 60, kInfinity, 900} << QVariant(true) << false << QRectF()
            << false;
        // The display's size wins over the minimum width. The height grows from the saved 200 to
        // 300, so it has a lower bound as well, again capped by the display.
        QTest::newRow("display smaller than 512: fills the display")
            << Displays{QRectF(100, 50, 400, 300)} << StoredValues{120, 60, 800, 200} << none << true
            << QRectF(100, 50, 400, 300) << false;
        QTest::newRow("display smaller than 512, bounds off it: fills the display")
            << Displays{QRectF(100, 50, 400, 300)} << StoredValues{5000, 60, 800, 200} << none << true
            << QRectF(100, 50, 400, 300) << false;
    }

    void restoreAndApply()
    {
        QFETCH(Displays, displays);
        QFETCH(StoredValues, stored);
        QFETCH(QVariant, storedMaximized);
        QFETCH(bool, restored);
        QFETCH(QRectF, expected);
        QFETCH(bool, expectedMaximized);

        Fixture fixture(m_path);
        // Set after the service is built but before it restores; the fake returns the list as it
        // stands at the time of the call.
        fixture.displays->areas = displays;
        // Must keep the order of StoredValues, because the loop pairs keys and values by index.
        const QStringList keys{prefkeys::windowStateX, prefkeys::windowStateY, prefkeys::windowStateWidth,
                               prefkeys::windowStateHeight};
        for (int i = 0; i < keys.size(); ++i) {
            // An invalid QVariant converts to 0, so writing it would store a zero instead of
            // leaving the key missing.
            if (stored.at(i).isValid())
                QCoro::waitFor(fixture.store->setDouble(keys.at(i), stored.at(i).toDouble()));
        }
        if (storedMaximized.isValid())
            QCoro::waitFor(
                fixture.store->setBool(prefkeys::windowStateIsMaximized, storedMaximized.toBool()));

        QCOMPARE(fixture.service->restoreAndApply(), restored);
        // A null rectangle stands for "setBounds() was never called", matching the null in the
        // expected column.
        QCOMPARE(fixture.window->appliedBounds.value_or(QRectF()), expected);
        QCOMPARE(fixture.window->maximized, expectedMaximized);
    }

    // A scaled screen offers fewer logical pixels than it has: Qt reports its usable area divided
    // by the scale. Default and restored bounds alike land inside it, so the whole window shows.
    void fitsAScaledScreen_data()
    {
        QTest::addColumn<QRect>("screen"); // the usable area in device pixels
        QTest::addColumn<double>("scale");
        QTest::addColumn<StoredValues>("stored"); // empty: a first start
        QTest::addColumn<QRectF>("expected");     // logical

        // Empty, which makes the test skip the writes and expect restoreAndApply() to return
        // false.
        const StoredValues firstStart;
        // The area is 1280 x 720 logical pixels, so x = (1280 - 1024) / 2 = 128 and the default
        // height of 768 is cut to 720.
        QTest::newRow("first start, 1920x1080 at 1.5")
            << QRect(0, 0, 1920, 1080) << 1.5 << firstStart << QRectF(128, 0, 1024, 720);
        QTest::newRow("first start, 1920x1080 at 1.5 over a panel")
            << QRect(0, 0, 1920, 1032) << 1.5 << firstStart << QRectF(128, 0, 1024, 688);
        QTest::newRow("first start, 1366x768 under a top bar")
            << QRect(0, 32, 1366, 736) << 1.0 << firstStart << QRectF(171, 32, 1024, 736);
        QTest::newRow("first start, 3840x2160 at 2")
            << QRect(0, 0, 3840, 2160) << 2.0 << firstStart << QRectF(448, 156, 1024, 768);
        QTest::newRow("first start, 1280x800 at 2: the whole usable area")
            << QRect(0, 0, 1280, 800) << 2.0 << firstStart << QRectF(0, 0, 640, 400);
        QTest::newRow("restored 1920x1200 on 1920x1080 at 1.5")
            << QRect(0, 0, 1920, 1080) << 1.5 << StoredValues{0, 0, 1920, 1200} << QRectF(0, 0, 1280, 720);
        // The size fits in 1280 x 720 but the position does not: x drops to 1280 - 1200 = 80 and y
        // to 720 - 700 = 20.
        QTest::newRow("restored from an unscaled run, moved inside")
            << QRect(0, 0, 1920, 1080) << 1.5 << StoredValues{200, 100, 1200, 700}
            << QRectF(80, 20, 1200, 700);
    }

    void fitsAScaledScreen()
    {
        QFETCH(QRect, screen);
        QFETCH(double, scale);
        QFETCH(StoredValues, stored);
        QFETCH(QRectF, expected);

        Fixture fixture(m_path);
        // Converted to floating point before dividing, because dividing a QPoint or QSize rounds
        // to whole pixels.
        fixture.displays->areas = {QRectF(QPointF(screen.topLeft()) / scale, QSizeF(screen.size()) / scale)};
        if (!stored.isEmpty()) {
            QCoro::waitFor(fixture.store->setDouble(prefkeys::windowStateX, stored.at(0).toDouble()));
            QCoro::waitFor(fixture.store->setDouble(prefkeys::windowStateY, stored.at(1).toDouble()));
            QCoro::waitFor(fixture.store->setDouble(prefkeys::windowStateWidth, stored.at(2).toDouble()));
            QCoro::waitFor(fixture.store->setDouble(prefkeys::windowStateHeight, stored.at(3).toDouble()));
        }
        QCOMPARE(fixture.service->restoreAndApply(), !stored.isEmpty());
        // Returns from the test when empty, which guards the dereference below.
        QVERIFY(fixture.window->appliedBounds);
        const QRectF applied = *fixture.window->appliedBounds;
        QCOMPARE(applied, expected);
        // Scaled back to device pixels to check the result independently of the expected column.
        // Touching edges count as contained, so a window filling the area passes.
        const QRectF onScreen(applied.topLeft() * scale, applied.size() * scale);
        QVERIFY2(QRectF(screen).contains(onScreen), qPrintable(QStringLiteral("%1x%2 at %3,%4 device pixels")
                                                                   .arg(onScreen.width())
                                                                   .arg(onScreen.height())
                                                                   .arg(onScreen.x())
                                                                   .arg(onScreen.y())));
    }

    void saveWritesTheBoundsToDisk_data()
    {
        QTest::addColumn<std::optional<QRectF>>("normalBounds");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRectF>("expected");

        QTest::newRow("normal window")
            << std::optional<QRectF>(QRectF(10, 20, 800, 600)) << false << QRectF(10, 20, 800, 600);
        // The bounds the window returns to, under the maximized flag.
        QTest::newRow("maximized") << std::optional<QRectF>(QRectF(10, 20, 800, 600)) << true
                                   << QRectF(10, 20, 800, 600);
        QTest::newRow("no normal bounds: position and size")
            << std::optional<QRectF>() << false << QRectF(30, 40, 700, 500);
    }

    void saveWritesTheBoundsToDisk()
    {
        QFETCH(std::optional<QRectF>, normalBounds);
        QFETCH(bool, maximized);
        QFETCH(QRectF, expected);

        {
            // The inner scope destroys service and store before the file is reopened, so the
            // checks see what reached the disk.
            Fixture fixture(m_path);
            fixture.window->normalBounds = normalBounds;
            fixture.window->maximized = maximized;
            // Position and size differ from the normal bounds in every row, so saving the wrong
            // source, such as the full 1920 x 1080 of a maximized window, fails the comparison.
            fixture.window->position = maximized ? QPointF(0, 0) : QPointF(30, 40);
            fixture.window->size = maximized ? QSizeF(1920, 1080) : QSizeF(700, 500);
            QCoro::waitFor(fixture.service->save());
        }

        const auto reopened = PreferenceStore::open(m_path);
        QCOMPARE(storedBounds(*reopened), std::optional<QRectF>(expected));
        QCOMPARE(reopened->getBool(prefkeys::windowStateIsMaximized), std::optional<bool>(maximized));
    }

    void eventsWithinTheDelaySaveOnce()
    {
        Fixture fixture(m_path, 50ms);
        QSignalSpy saved(fixture.service.get(), &WindowStateService::saved);
        // The loop does not return to the event loop, so no timer can fire between the three
        // requests.
        for (int x : {100, 150, 200}) {
            fixture.window->normalBounds = QRectF(x, 100, 800, 600);
            fixture.service->scheduleSave();
        }
        QVERIFY(fixture.service->hasPendingSave());
        QVERIFY(!storedBounds(*fixture.store));

        QTRY_COMPARE(saved.count(), 1);
        // The state of the last request is the one stored: x is 200, not 100.
        QCOMPARE(storedBounds(*fixture.store), std::optional<QRectF>(QRectF(200, 100, 800, 600)));
        QVERIFY(!fixture.service->hasPendingSave());
        // Three times the delay, long enough for a save left over from an earlier request to show
        // up.
        QTest::qWait(150);
        QCOMPARE(saved.count(), 1);
    }

    void flushPendingSaveWritesAtOnce()
    {
        {
            // With a delay of an hour the timer cannot fire during the test, so any write comes
            // from the flush.
            Fixture fixture(m_path, 1h);
            QSignalSpy saved(fixture.service.get(), &WindowStateService::saved);

            // Nothing pending: nothing written.
            fixture.window->normalBounds = QRectF(1, 2, 800, 600);
            QCoro::waitFor(fixture.service->flushPendingSave());
            QCOMPARE(saved.count(), 0);
            QVERIFY(!storedBounds(*fixture.store));

            // Quitting right after a move still stores the new position.
            fixture.window->normalBounds = QRectF(300, 200, 900, 640);
            fixture.service->scheduleSave();
            QCoro::waitFor(fixture.service->flushPendingSave());
            QCOMPARE(saved.count(), 1);
            QVERIFY(!fixture.service->hasPendingSave());
        }
        const auto reopened = PreferenceStore::open(m_path);
        QCOMPARE(storedBounds(*reopened), std::optional<QRectF>(QRectF(300, 200, 900, 640)));
    }

    void closingRightAfterFlushKeepsEveryValue()
    {
        // The close path does not await the flush: every value must reach the disk anyway.
        {
            // The scope ends right after the unawaited flush, so the service and store are
            // destroyed with nobody waiting for the task. The long delay again rules out the
            // timer.
            Fixture fixture(m_path, 1h);
            fixture.window->normalBounds = QRectF(300, 200, 900, 640);
            fixture.window->maximized = true;
            fixture.service->scheduleSave();
            (void)fixture.service->flushPendingSave();
        }
        const auto reopened = PreferenceStore::open(m_path);
        QCOMPARE(storedBounds(*reopened), std::optional<QRectF>(QRectF(300, 200, 900, 640)));
        QCOMPARE(reopened->getBool(prefkeys::windowStateIsMaximized), std::optional<bool>(true));
    }
};

// Runs without a GUI application, which the fakes make possible, but with the core event loop that
// timers and awaited tasks need.
QTEST_GUILESS_MAIN(TestWindowStateService)
#include "tst_window_state_service.moc"
