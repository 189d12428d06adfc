/*
 * Checks two adapters against a live Qt platform. One test takes a real widget through showing and
 * maximizing and asks WidgetWindowAdapter for the bounds it would restore to; the other compares
 * the provider's list with QGuiApplication's screens.
 */
#include "platform/ui/screen_display_bounds_provider.h"
#include "platform/ui/widget_window_adapter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace quillmere;

class TestWindowStateAdapters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void maximizedWindowReportsItsNormalBounds_data()
    {
        QTest::addColumn<bool>("maximizeBeforeShow");
        QTest::newRow("maximized while shown") << false;
        QTest::newRow("maximized before the first show") << true;
    }

    void maximizedWindowReportsItsNormalBounds()
    {
        QFETCH(bool, maximizeBeforeShow);
        const QRectF normal(100, 120, 700, 500);
        QWidget window;
        WidgetWindowAdapter adapter(&window);
        adapter.setBounds(normal);
        if (maximizeBeforeShow)
            adapter.maximize();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both rows end maximized and share the checks below. Only when the window is shown first
        // is there an unmaximized state to check, so this branch does that before it maximizes.
        if (!maximizeBeforeShow) {
            QCOMPARE(adapter.getNormalBounds(), std::optional<QRectF>(normal));
            adapter.maximize();
        }

        QTRY_VERIFY(adapter.isMaximized());
        QTRY_COMPARE(window.frameGeometry(), window.screen()->availableGeometry());
        QCOMPARE(adapter.getNormalBounds(), std::optional<QRectF>(normal));
    }

    void displaysAreTheScreensUsableAreas()
    {
        ScreenDisplayBoundsProvider provider;
        const QList<QRectF> areas = provider.getAvailableDisplayBounds();
        QCOMPARE(areas.size(), QGuiApplication::screens().size());
        // Order matters here as well as count: the primary screen's area has to come first.
        QCOMPARE(areas.first(), QRectF(QGuiApplication::primaryScreen()->availableGeometry()));
    }
};

QTEST_MAIN(TestWindowStateAdapters)
#include "tst_window_state_adapters.moc"
