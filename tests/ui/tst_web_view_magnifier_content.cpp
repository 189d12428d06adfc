// The web lens's periodic snapshots follow the application's state. On the offscreen platform
// the application stays inactive until a window is activated, and a tool-tip window is never
// activated: the first case runs before any other window is shown.
#include "fake_web_view_controller.h"
#include "platform/ui/platform_web_view_snapshotter.h"
#include "views/magnifier/web_view_magnifier_content.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace quillmere;

namespace {

// Stands in for the engine's widget: the snapshot grabs its pixels.
class RedPage : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
};

} // namespace

class TestWebViewMagnifierContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void snapshotsOnlyWhileTheApplicationIsActive()
    {
        QWidget window(nullptr, Qt::ToolTip);
        window.resize(600, 400);
        test::FakeWebViewController controller;
        auto *page = new RedPage(&window);
        page->setGeometry(window.rect());
        PlatformWebViewSnapshotter::instance().registerWebView(&controller, page);
        auto *content = new WebViewMagnifierContent(&controller, &window);
        content->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);

        // A move takes a snapshot at once, whatever the state.
        MagnifyingGlassView view;
        view.area = QRectF(window.rect());
        view.sourceRect = QRectF(40, 40, 60, 60);
        view.layout.center = QPointF(300, 200);
        view.layout.radius = 60;
        content->setView(view);
        QTRY_COMPARE(content->snapshotCount(), 1);
        QCOMPARE(content->image().pixelColor(10, 10), QColor(Qt::red));
        // The periodic ones wait while another application has the focus.
        QTest::qWait(5 * WebViewMagnifierContent::kSnapshotIntervalMs);
        QCOMPARE(content->snapshotCount(), 1);

        // An activated window brings the application to the foreground: they start.
        QWidget focused;
        focused.resize(100, 100);
        focused.show();
        QVERIFY(QTest::qWaitForWindowActive(&focused));
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        QTRY_VERIFY(content->snapshotCount() >= 3);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestWebViewMagnifierContent test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_view_magnifier_content.moc"
