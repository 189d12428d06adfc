/*
 * Checks where a snackbar appears, how long it stays and how it goes away, using plain widgets as
 * windows. A message is shown through any widget of a window but belongs to the window itself,
 * which has at most one current snackbar. Because a snackbar deletes itself, the tests that
 * outlast one hold it in a QPointer and wait for that to become null.
 */
#include "views/material/material_button.h"
#include "views/material/snackbar.h"

#include "widget_test_support.h"

#include <QPointer>
#include <QTest>

using namespace quillmere;
using namespace std::chrono_literals;

class TestSnackbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void showsAtTheBottomOfTheWindowForFourSeconds()
    {
        QWidget window;
        window.resize(1000, 600);
        // The page's centre lies at x = 300 and the window's at 500, so a snackbar centred on its
        // anchor would not pass the check below.
        auto *page = new QWidget(&window);
        page->setGeometry(100, 50, 400, 300);
        window.show();

        Snackbar *snackbar =
            Snackbar::showMessage(page, QStringLiteral("Unable to open the link on this device."));
        QVERIFY(snackbar);
        QCOMPARE(snackbar->parentWidget(), &window);
        QCOMPARE(Snackbar::current(page), snackbar);
        QCOMPARE(snackbar->message(), QStringLiteral("Unable to open the link on this device."));
        QCOMPARE(snackbar->actionLabel(), std::nullopt);
        QCOMPARE(snackbar->duration(), 4000ms);
        QVERIFY(snackbar->isVisible());

        // Centred near the window's bottom edge, whatever the anchor's place.
        const QRect geometry = snackbar->geometry();
        // Halving odd widths rounds down, hence the tolerance of one pixel.
        QVERIFY(qAbs(geometry.x() + geometry.width() / 2 - window.width() / 2) <= 1);
        QVERIFY(geometry.bottom() <= window.height());
        QVERIFY(geometry.bottom() > window.height() - Snackbar::kMargin - 8);
        QVERIFY(geometry.width() <= Snackbar::kMaximumWidth + 16);

        // The snackbar has to follow the window when it is resized: the new centre is 500 / 2 =
        // 250.
        window.resize(500, 400);
        QVERIFY(qAbs(snackbar->geometry().x() + snackbar->geometry().width() / 2 - 250) <= 1);
        QVERIFY(snackbar->geometry().width() <= 500);
        QVERIFY(snackbar->geometry().bottom() <= 400);
    }

    void anActionKeepsItEightSecondsAndRunsOnce()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        int pressed = 0;
        QPointer<Snackbar> snackbar = Snackbar::showMessage(
            &window, QStringLiteral("Audio or video in The Torvane may still be playing."),
            SnackbarAction{QStringLiteral("Go Back"), [&pressed] { ++pressed; }});
        QCOMPARE(snackbar->duration(), 8000ms);
        QCOMPARE(snackbar->actionLabel(), std::optional<QString>(QStringLiteral("Go Back")));

        QTest::mouseClick(snackbar->actionButton(), Qt::LeftButton);
        QCOMPARE(pressed, 1);
        // The snackbar stops being the current one at once, while its deletion may come later and
        // is therefore waited for.
        QCOMPARE(Snackbar::current(&window), nullptr);
        QTRY_VERIFY(snackbar.isNull());
    }

    void aNewMessageReplacesTheShownOneAndEachLeavesOnTime()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QPointer<Snackbar> first = Snackbar::showMessage(&window, QStringLiteral("first"));
        // The explicit 50 ms replaces the default time, so the test can see the message leave by
        // itself without a wait of four seconds.
        QPointer<Snackbar> second =
            Snackbar::showMessage(&window, QStringLiteral("second"), std::nullopt, 50ms);
        QCOMPARE(Snackbar::current(&window), second.data());
        QTRY_VERIFY(first.isNull());
        QVERIFY(second);
        QTRY_VERIFY(second.isNull());
        QCOMPARE(Snackbar::current(&window), nullptr);
    }
};

QTEST_MAIN(TestSnackbar)
#include "tst_snackbar.moc"
