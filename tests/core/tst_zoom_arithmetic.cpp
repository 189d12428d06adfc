#include "navigation/zoom_arithmetic.h"

#include <QTest>

using namespace quillmere;

class TestZoomArithmetic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepped_data()
    {
        QTest::addColumn<bool>("increase");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("expected");
        QTest::newRow("on a step, up") << true << 1.0 << 1.05;
        QTest::newRow("on a step, down") << false << 1.0 << 0.95;
        QTest::newRow("between steps, up") << true << 1.03 << 1.05;
        QTest::newRow("between steps, down") << false << 1.03 << 1.0;
        QTest::newRow("clamped at the top") << true << 7.98 << 8.0;
        QTest::newRow("clamped at the bottom") << false << 0.26 << 0.25;
        // 0.15 x 100 / 5 is a hair below 3 in binary: still counts as on the step.
        QTest::newRow("float noise") << true << 0.3 << 0.35;
    }

    void stepped()
    {
        QFETCH(bool, increase);
        QFETCH(double, zoom);
        QFETCH(double, expected);
        QCOMPARE(steppedZoom(5, increase, zoom, 8, 0.25), expected);
    }

    void snapPercentAndSlider()
    {
        QCOMPARE(snapZoom(5, 1.024, 0.5, 8), 1.0);
        QCOMPARE(snapZoom(5, 1.026, 0.5, 8), 1.05);
        QCOMPARE(snapZoom(5, 20, 0.5, 8), 8.0);
        QCOMPARE(zoomPercent(1.125), 113); // halves away from zero
        QCOMPARE(zoomPercent(0.994), 99);
        QCOMPARE(sliderValueToZoom(0.5, 0.5, 8), 2.0);
        QCOMPARE(zoomToSliderValue(2.0, 0.5, 8), 0.5);
        QCOMPARE(sliderValueToZoom(3, 0.5, 8), 8.0); // values are clamped to 0..1
        QCOMPARE(zoomToSliderValue(0.1, 0.5, 8), 0.0);
        QCOMPARE(sliderValueToZoom(0.7, 2, 2), 2.0); // an empty range
        QCOMPARE(zoomToSliderValue(3, 2, 1), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestZoomArithmetic)
#include "tst_zoom_arithmetic.moc"
