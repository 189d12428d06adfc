// What a start leaves for later: pages built when first shown, work run after the first paint,
// bundled images decoded once.
#include "views/deferred_page.h"
#include "views/first_paint.h"
#include "views/material/bundled_image.h"

#include "widget_test_support.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QResource>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace quillmere;

namespace {

const QStringList kHomePageImages = {appIconPath(), QStringLiteral(":/assets/images/eagle.png"),
                                    QStringLiteral(":/assets/images/torvane.png")};

// Queues a zero-time call at the first paint of any widget, as the start-up trace does.
class QueuedAtFirstPaint : public QObject
{
public:
    QueuedAtFirstPaint() { qApp->installEventFilter(this); }
    ~QueuedAtFirstPaint() override { qApp->removeEventFilter(this); }

    bool ran = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, [this] { ran = true; });
        }
        return false;
    }

private:
    bool m_queued = false;
};

} // namespace

class TestDeferredWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void pageIsBuiltOnceWhenFirstShownOrAskedFor()
    {
        QStackedWidget stack;
        int builds = 0;
        auto *deferred = new DeferredPage([&builds] {
            ++builds;
            return new QLabel(QStringLiteral("Settings"));
        });
        stack.addWidget(new QLabel(QStringLiteral("Home")));
        stack.addWidget(deferred);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        QCOMPARE(builds, 0);

        stack.setCurrentIndex(1);
        QCOMPARE(builds, 1);
        // Visible at once, not on a later turn of the event loop: focus can go into it.
        QVERIFY(deferred->content()->isVisible());
        stack.setCurrentIndex(0);
        stack.setCurrentIndex(1);
        QCOMPARE(builds, 1);

        auto *asked = new DeferredPage([] { return new QLabel(QStringLiteral("Support")); });
        stack.addWidget(asked);
        QCOMPARE(qobject_cast<QLabel *>(DeferredPage::contentOf(asked))->text(), QStringLiteral("Support"));
        QVERIFY(!asked->content()->isVisible());
    }

    void workRunsAfterTheFirstPaintOrWithoutOne()
    {
        QWidget window;
        auto *inside = new QWidget(&window);
        // What the paint itself queues (the start-up trace's frame mark, say) goes first: the
        // work waits until the event loop has nothing else to do.
        QueuedAtFirstPaint queuedAtPaint;
        bool ran = false;
        bool queuedWorkRanFirst = false;
        runAfterFirstPaint(inside, [&] {
            ran = true;
            queuedWorkRanFirst = queuedAtPaint.ran;
        });
        QTest::qWait(50);
        QVERIFY(!ran);
        window.show();
        // An event loop that waits for events, as the application's does (QTRY_ polls instead).
        QEventLoop loop;
        QTimer::singleShot(900, &loop, &QEventLoop::quit);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (ran)
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        QVERIFY(ran);
        QVERIFY(queuedWorkRanFirst);

        // Never shown: it runs anyway, a moment later.
        QWidget hidden;
        bool ranHidden = false;
        runAfterFirstPaint(&hidden, [&ranHidden] { ranHidden = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ranHidden, 3000);

        // Gone first: never.
        bool ranGone = false;
        auto *gone = new QWidget;
        runAfterFirstPaint(gone, [&ranGone] { ranGone = true; });
        delete gone;
        QTest::qWait(1200);
        QVERIFY(!ranGone);
    }

    void bundledImagesDecodeOnceAndShareTheirPixels()
    {
        const QImage first = bundledImage(appIconPath());
        const QImage second = bundledImage(appIconPath());
        QVERIFY(!first.isNull());
        QCOMPARE(first.constBits(), second.constBits());
        QVERIFY(bundledImage(QStringLiteral(":/no/such/image.png")).isNull());

        // Shown from the pixels baked into the program, the same as the PNG decoded.
        QVERIFY(QResource(QStringLiteral(":/baked/assets/icon/app_icon.png.qimg")).isValid());
        for (const QString &path : kHomePageImages) {
            const QImage decoded = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(bundledImage(path), decoded);
        }
    }
};

QTEST_MAIN(TestDeferredWork)
#include "tst_deferred_work.moc"
