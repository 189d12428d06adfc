// What a start leaves for later: pages built when first shown, work run after the first paint,
// bundled images decoded once.
#include "views/deferred_page.h"
#include "views/first_paint.h"
#include "views/material/bundled_image.h"

#include "widget_test_support.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

using namespace quillmere;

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
        bool ran = false;
        runAfterFirstPaint(inside, [&ran] { ran = true; });
        QTest::qWait(50);
        QVERIFY(!ran);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(ran, 900);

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
        prefetchBundledImages({appIconPath()});
        const QImage first = bundledImage(appIconPath());
        const QImage second = bundledImage(appIconPath());
        QVERIFY(!first.isNull());
        QCOMPARE(first.constBits(), second.constBits());
        QVERIFY(bundledImage(QStringLiteral(":/no/such/image.png")).isNull());
    }
};

QTEST_MAIN(TestDeferredWork)
#include "tst_deferred_work.moc"
