/*
 * Checks the arithmetic of zoom steps, snapping, percentages and slider positions by comparing
 * plain numbers. Steps are given in percent while zooms are factors, so 5 and 1.0 mean steps of 5
 * % at 100 %. The functions are called directly and share no state.
 */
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
        // 7.98 is 159.6 steps; the next whole step, 160, is the maximum itself.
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
        // The maximum comes before the minimum here, while snapZoom() and the slider functions
        // take the minimum first.
        QCOMPARE(steppedZoom(5, increase, zoom, 8, 0.25), expected);
    }

    void snapPercentAndSlider()
    {
        // 102.4 / 5 = 20.48 rounds to step 20, and 102.6 / 5 = 20.52 below to step 21.
        QCOMPARE(snapZoom(5, 1.024, 0.5, 8), 1.0);
        QCOMPARE(snapZoom(5, 1.026, 0.5, 8), 1.05);
        QCOMPARE(snapZoom(5, 20, 0.5, 8), 8.0);
        QCOMPARE(zoomPercent(1.125), 113); // halves away from zero
        QCOMPARE(zoomPercent(0.994), 99);
        // The slider is logarithmic: 0.5 x 16^0.5 = 2.0, so equal distances multiply the zoom
        // equally.
        QCOMPARE(sliderValueToZoom(0.5, 0.5, 8), 2.0);
        QCOMPARE(zoomToSliderValue(2.0, 0.5, 8), 0.5);
        QCOMPARE(sliderValueToZoom(3, 0.5, 8), 8.0); // values are clamped to 0..1
        QCOMPARE(zoomToSliderValue(0.1, 0.5, 8), 0.0);
        QCOMPARE(sliderValueToZoom(0.7, 2, 2), 2.0); // an empty range
        // A maximum below the minimum also counts as empty and gives the slider's start.
        QCOMPARE(zoomToSliderValue(3, 2, 1), 0.0);
    }

    // The PDF range, 25 % to 800 %: its ends hold, a zoom near a step snaps to it, and
    // 100 % sits at 0.4 of the slider (ln 4 / ln 32).
    void pdfRange_data()
    {
        // Computed while the rows are built, so one test body can compare results of different
        // functions.
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("expected");
        // The next step down would be 20 %, so the limit holds the zoom at 25 %.
        QTest::newRow("step down at 25 %") << steppedZoom(5, false, 0.25, 8, 0.25) << 0.25;
        QTest::newRow("step up at 800 %") << steppedZoom(5, true, 8, 8, 0.25) << 8.0;
        QTest::newRow("fine step between steps") << steppedZoom(1, true, 1.234, 8, 0.25) << 1.24;
        QTest::newRow("snap just below a half step") << snapZoom(5, 0.274, 0.25, 8) << 0.25;
        QTest::newRow("snap just above a half step") << snapZoom(5, 0.276, 0.25, 8) << 0.3;
        QTest::newRow("snap below the range") << snapZoom(5, 0.2, 0.25, 8) << 0.25;
        QTest::newRow("snap above the range") << snapZoom(5, 8.2, 0.25, 8) << 8.0;
        QTest::newRow("slider at 100 %") << zoomToSliderValue(1, 0.25, 8) << 0.4;
        QTest::newRow("100 % from the slider") << sliderValueToZoom(0.4, 0.25, 8) << 1.0;
        QTest::newRow("slider start") << sliderValueToZoom(0, 0.25, 8) << 0.25;
        QTest::newRow("slider end") << sliderValueToZoom(1, 0.25, 8) << 8.0;
        QTest::newRow("800 % on the slider") << zoomToSliderValue(8, 0.25, 8) << 1.0;
    }

    void pdfRange()
    {
        QFETCH(double, actual);
        QFETCH(double, expected);
        // An absolute tolerance absorbs rounding; 17 digits identify the exact double on failure.
        QVERIFY2(qAbs(actual - expected) < 1e-9, qPrintable(QString::number(actual, 'g', 17)));
    }
};

QTEST_GUILESS_MAIN(TestZoomArithmetic)
#include "tst_zoom_arithmetic.moc"
