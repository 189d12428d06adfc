/*
 * Drives the zoom popover with real mouse and key events on a shown window, then compares what the
 * viewer controller and the popover's widgets report. Tests that need an open document build a
 * Fixture, which waits for the controller to be ready; open() then brings up the popover on that
 * same controller. Zoom travels both ways: from the buttons, field and slider to the controller,
 * and from the controller back to the percent text. Much of this is asynchronous, so many checks
 * poll with the QTRY macros.
 */
#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "navigation/zoom_arithmetic.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_zoom_target.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer.h"
#include "task_test_support.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/material_button.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/popover/zoom_popover.h"
#include "views/popover/zoom_slider.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quillmere;

// Registers the enum as a metatype for the data column and the QFETCH below. The macro belongs at
// global scope, hence its place ahead of the anonymous namespace.
Q_DECLARE_METATYPE(PdfPageDistribution)

namespace {

QStringList labels(const QList<ZoomFit> &fits)
{
    QStringList out;
    for (const ZoomFit &fit : fits)
        out.append(fit.label);
    return out;
}

// A light window as the application builds it, with the sample handbook in its upper part
// and a zoom button below it.
struct Fixture
{
    explicit Fixture(QSize viewSize = {900, 640},
                     PdfPageDistribution distribution = PdfPageDistribution::verticalSingle)
        : theme(Brightness::light)
        , routes(&window)
        , state(PdfNavigationSessionState::of(PdfDocumentType::handbook))
    {
        // Stored before the page is built, so the page finds the wanted distribution from the
        // start.
        state.rememberPageDistribution(distribution);
        RouteStackScope.install(&window, &routes);
        root = new QWidget(&window);
        AppThemeScope.install(root, &theme);
        page = new EmbeddedPdfViewPage(QStringLiteral(QUILLMERE_SAMPLE_PDF), PdfDocumentConfig::handbook(),
                                       holder, root);
        page->setGeometry(QRect(QPoint(0, 0), viewSize));
        anchor = new QPushButton(QStringLiteral("Zoom"), root);
        // With the default 900 by 640 view the button covers x 430 to 470 and y 680 to 720 in a
        // window 740 high, which leaves the popover room above it.
        anchor->setGeometry(viewSize.width() / 2 - 20, viewSize.height() + 40, 40, 40);
        window.resize(viewSize.width(), viewSize.height() + 100);
        root->setGeometry(window.rect());
        window.show();
        window.activateWindow();
        // Running out of time in either wait only logs a warning; the test goes on and its own
        // checks decide.
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
        if (!QTest::qWaitFor([this] { return controller().isReady(); }, 15000))
            qWarning("the handbook did not open");
    }

    // The session state is shared per document type and outlives the fixture, so the default
    // distribution is put back for the next test.
    ~Fixture() { state.rememberPageDistribution(PdfPageDistribution::verticalSingle); }

    PdfViewerController &controller() { return holder.controller(); }

    ZoomPopoverBody *open()
    {
        // Stored before the wait, because the polling lambda reads the member.
        route = openPdfZoomPopover(anchor, controller(), state);
        if (!QTest::qWaitFor([this] { return route->transitionValue() == 1.0; }, 2000))
            qWarning("the popover did not finish opening");
        return route->findChild<ZoomPopoverBody *>();
    }

    // Declared first, gone last: the page in the window reports to it until it is destroyed.
    SharedPdfViewerControllerHolder holder;
    // Has to stay ahead of routes, which takes its address: members are built in declaration order
    // and destroyed in reverse. Deleting the window also deletes root and the button inside it.
    QWidget window;
    ThemeNotifier theme;
    RouteStack routes;
    PdfNavigationSessionState &state;
    QWidget *root;
    EmbeddedPdfViewPage *page;
    QPushButton *anchor;
    // Does not own the route; it turns null by itself when the route is deleted.
    QPointer<PdfNavigationPopoverRoute> route;
};

// Replaces the field's text by keystrokes, so that the field's own input rules apply. The separate
// Backspace matters for an empty text: keyClicks() would then send nothing and the selected old
// text would stay.
void typeInto(QLineEdit *input, const QString &text)
{
    input->setFocus(Qt::TabFocusReason);
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, text);
}

} // namespace

class TestZoomPopover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void fitChoices()
    {
        // The primary fit until the whole page already shows at the cover scale; then the other.
        QCOMPARE(pdfFitChoices(false, 1.4, 1.2, 0.8),
                 (QList<PdfFitChoice>{{PdfFit::width, 1.2}, {PdfFit::page, 0.8}}));
        // The page scale of 0.804 is 0.004 above the cover scale of 0.8 and still counts as
        // showing the whole page, so width gives way to height at 1.4.
        QCOMPARE(pdfFitChoices(false, 1.4, 0.8, 0.804),
                 (QList<PdfFitChoice>{{PdfFit::height, 1.4}, {PdfFit::page, 0.804}}));
        // With true, height is the primary fit. The page shows whole at 0.8 here too, but there is
        // no scale for the other fit, so height stays.
        QCOMPARE(pdfFitChoices(true, std::nullopt, 0.8, 0.8),
                 (QList<PdfFitChoice>{{PdfFit::height, 0.8}, {PdfFit::page, 0.8}}));
        // The page's middle is x = 10 + 200 / 2 = 110 and y = 100 + 300 / 2 = 250. With true the
        // centre comes out 8 units higher, at 242; with false it is exactly the middle.
        QCOMPARE(pdfPageFitCenter(true, QRectF(10, 100, 200, 300), QSizeF(400, 600), 2), QPointF(110, 242));
        QCOMPARE(pdfPageFitCenter(false, QRectF(10, 100, 200, 300), QSizeF(400, 600), 2), QPointF(110, 250));
    }

    // Which fits a document offers depends on its distribution and on the view's shape.
    void fitsPerDistribution_data()
    {
        // QFETCH looks a column up by name and type, so these three must agree with the variables
        // fetched in fitsPerDistribution().
        QTest::addColumn<PdfPageDistribution>("distribution");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("vertical, wide view")
            << PdfPageDistribution::verticalSingle << QSize(900, 600) << QStringList{"Width", "Page"};
        QTest::newRow("vertical, narrow tall view: the page shows whole at the width")
            << PdfPageDistribution::verticalSingle << QSize(360, 900) << QStringList{"Height", "Page"};
        QTest::newRow("horizontal, narrow tall view")
            << PdfPageDistribution::horizontalSingle << QSize(360, 900) << QStringList{"Height", "Page"};
        QTest::newRow("horizontal, wide view: the page shows whole at the height")
            << PdfPageDistribution::horizontalSingle << QSize(900, 600) << QStringList{"Width", "Page"};
    }

    void fitsPerDistribution()
    {
        QFETCH(PdfPageDistribution, distribution);
        QFETCH(QSize, view);
        QFETCH(QStringList, expected);
        Fixture f(view, distribution);
        PdfZoomTarget target(f.controller(), f.state);
        // The target works on the same controller and state as the popover and so supplies the
        // fits to expect. Polled, as the scales may still be settling when the controller reports
        // ready.
        QTRY_COMPARE(labels(target.fits()), expected);
        ZoomPopoverBody *body = f.open();
        QCOMPARE(body->fitButtons().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(body->fitButtons().at(i)->text(), expected.at(i));
            QVERIFY(body->fitButtons().at(i)->isEnabled());
        }
        // Pressing a fit reaches its zoom.
        const QList<ZoomFit> fits = target.fits();
        // The last button is the page fit in every row. The fits were read before the click, so
        // the expected zoom cannot shift with it, and whole percents are compared to leave out
        // tiny differences.
        QTest::mouseClick(body->fitButtons().constLast(), Qt::LeftButton);
        QTRY_COMPARE(zoomPercent(f.controller().zoom()), zoomPercent(fits.constLast().zoom));
    }

    // A double-page row is fitted as a whole, by the width and by the page.
    void doublePageRowFitsWhole()
    {
        Fixture f({900, 640}, PdfPageDistribution::verticalDouble);
        PdfViewerController &controller = f.controller();
        // Waits until every page has its rectangle, since the rectangles of pages 4 and 5 are read
        // by index below.
        QTRY_COMPARE(controller.pageRects().size(), controller.pageCount());
        test::awaitTask(goToPageKeepingZoom(controller, 4));
        QCOMPARE(controller.pageNumber(), 4);
        // Page numbers start at 1 and list indexes at 0, so page 4 is at index 3.
        const QRectF left = controller.pageRects().at(3);
        const QRectF right = controller.pageRects().at(4);
        QCOMPARE(left.top(), right.top()); // pages 4 and 5 share a row
        const QRectF row = left.united(right);
        for (PdfFit fit : {PdfFit::width, PdfFit::page}) {
            // The width fit is asked for at 0.01 % above the cover scale, the page fit at the
            // smallest scale the controller allows.
            const double zoom =
                fit == PdfFit::width ? controller.coverScale() * 1.0001 : controller.minScale();
            test::awaitTask(fitPdfZoom(controller, fit, false, zoom));
            const QRectF visible = controller.visibleRect();
            // Both fits must show the row from its left edge to its right. Only the page fit must
            // show its full height; at the width fit the row may be cut off above and below.
            QVERIFY2(visible.left() <= row.left() && visible.right() >= row.right(),
                     qPrintable(pdfFitLabel(fit)));
            if (fit == PdfFit::page)
                QVERIFY(visible.contains(row));
            else
                QVERIFY(qAbs(visible.center().y() - row.center().y()) < 1); // the row's middle stays
        }
    }

    // Above its button, in the theme of the other brightness.
    void opensAboveInTheOtherTheme()
    {
        Fixture f;
        ZoomPopoverBody *body = f.open();
        QVERIFY(body);
        const QRect panel = f.route->frame()->geometry();
        // The frame's geometry may reach past the button's top edge, but by no more than
        // kOutlineRoom.
        QVERIFY(panel.bottom() <=
                f.anchor->mapTo(&f.window, QPoint(0, 0)).y() + PdfNavigationPopoverFrame::kOutlineRoom);
        QVERIFY(appTheme(body).isDark());
        QCOMPARE(f.route->frame()->background(), popoverColors(buildAppTheme(Brightness::dark)).background);
        // An alpha of 102 out of 255 is 40 %: white on the dark popover here, black on the light
        // one further down.
        QCOMPARE(f.route->frame()->border(), QColor(255, 255, 255, 102));
        QCOMPARE(body->percentText(), QString::number(zoomPercent(f.controller().zoom())));

        // The window turning dark turns the popover light.
        f.theme.setBrightness(Brightness::dark, false);
        QTRY_VERIFY(!appTheme(body).isDark());
        QTRY_COMPARE(f.route->frame()->border(), QColor(0, 0, 0, 102));
    }

    // The steps build on one another: 150 is the value the emptied field returns to, and the 1234
    // left by the digit check is the unfinished text that the outside zoom change must leave
    // alone.
    void percentField()
    {
        Fixture f;
        ZoomPopoverBody *body = f.open();
        QLineEdit *input = body->percentInput();
        QVERIFY(input);

        // Submitted: clamped to the range, and the field corrected.
        typeInto(input, QStringLiteral("1000"));
        // 1000 % would be a zoom of 10; the upper limit is 8, so the field is rewritten to 800.
        QTest::keyClick(input, Qt::Key_Return);
        QTRY_COMPARE(f.controller().zoom(), 8.0);
        QCOMPARE(body->percentText(), QStringLiteral("800"));

        typeInto(input, QStringLiteral("150"));
        QTest::keyClick(input, Qt::Key_Return);
        QTRY_COMPARE(zoomPercent(f.controller().zoom()), 150);

        // Left empty: the current percent comes back.
        typeInto(input, QString());
        // Taking the focus away ends the edit without Return. An empty field has no number to
        // apply, so the zoom stays at 150 %.
        body->slider()->setFocus();
        QCOMPARE(body->percentText(), QStringLiteral("150"));

        // Only digits, at most four.
        typeInto(input, QStringLiteral("12a345"));
        // The letter is dropped, 1, 2, 3 and 4 are kept, and 5 is refused as the fifth digit.
        QCOMPARE(input->text(), QStringLiteral("1234"));

        // The zoom changing elsewhere does not overwrite what is being typed...
        f.controller().setZoom(f.controller().centerPosition(), 2);
        // A fixed pause, because there is no change to poll for: the text has to be the same after
        // the popover had time to react.
        QTest::qWait(50);
        QCOMPARE(body->percentText(), QStringLiteral("1234"));
        // ...the first Escape drops it, the second closes the popover.
        QTest::keyClick(input, Qt::Key_Escape);
        // The field goes to the zoom set from outside, not to the 150 it showed before the typing.
        QCOMPARE(body->percentText(), QStringLiteral("200"));
        QVERIFY(!f.route->isClosing());
        QTest::keyClick(input, Qt::Key_Escape);
        QVERIFY(f.route->isClosing());
    }

    // The slider zooms around the view's centre, in steps of 5 % (1 % with Alt).
    void slider()
    {
        Fixture f;
        PdfViewerController &controller = f.controller();
        test::awaitTask(goToPageKeepingZoom(controller, 3));
        ZoomPopoverBody *body = f.open();
        ZoomSlider *slider = body->slider();
        // Slider positions map to zooms between the controller's smallest scale and 8, the same
        // limit the percent field has.
        QCOMPARE(slider->value(), zoomToSliderValue(controller.zoom(), controller.minScale(), 8));

        const QPointF centre = controller.centerPosition();
        // Rounded to a whole pixel, so the expected zoom below is worked out from valueAt(x) and
        // not from 0.6 itself.
        const int x = ZoomSlider::kInset + qRound(0.6 * ZoomSlider::kTrackWidth);
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, 24));
        const double expected = snapZoom(
            5, sliderValueToZoom(ZoomSlider::valueAt(x), controller.minScale(), 8), controller.minScale(), 8);
        QTRY_COMPARE(controller.zoom(), expected);
        QVERIFY(slider->hasFocus());
        QVERIFY((controller.centerPosition() - centre).manhattanLength() < 1);
        QCOMPARE(body->percentText(), QString::number(zoomPercent(expected)));
        QCOMPARE(slider->valueText(), QString::number(zoomPercent(expected)) + QLatin1Char('%'));

        const int percent = zoomPercent(controller.zoom());
        // Right adds a full step of 5; Down with Alt then takes off 1, which leaves 4 above the
        // start. From 150 that would be 155 and then 154.
        QTest::keyClick(slider, Qt::Key_Right);
        QTRY_COMPARE(zoomPercent(controller.zoom()), percent + 5);
        QTest::keyClick(slider, Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(zoomPercent(controller.zoom()), percent + 4);

        // Dragged far below the slider, it moves a quarter as far.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(100, 24));
        const double pressed = ZoomSlider::valueAt(100);
        // The first move goes straight down by 60, so the pointer is already far from the slider
        // before it moves sideways. The whole horizontal distance is then covered at the slow
        // rate. The events are built by hand to carry the held left button.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 24 + 60), slider->mapToGlobal(QPointF(100, 24 + 60)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QMouseEvent far(QEvent::MouseMove, QPointF(100 + 108, 24 + 60),
                        slider->mapToGlobal(QPointF(100 + 108, 24 + 60)), Qt::NoButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(slider, &far);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(208, 84));
        // The 108 pixels would be half the range at full speed, hence 0.5 scaled by kFineFactor.
        // The result is snapped to steps of 1, where the click above snapped to 5.
        const double dragged = pressed + 0.5 * ZoomSlider::kFineFactor;
        QTRY_COMPARE(zoomPercent(controller.zoom()),
                     zoomPercent(snapZoom(1, sliderValueToZoom(dragged, controller.minScale(), 8),
                                          controller.minScale(), 8)));
    }

    // Before the viewer is ready nothing can be changed, and nothing is.
    void notReady()
    {
        QWidget window;
        ThemeNotifier theme(Brightness::dark);
        AppThemeScope.install(&window, &theme);
        auto *anchor = new QPushButton(QStringLiteral("Zoom"), &window);
        anchor->setGeometry(200, 300, 40, 40);
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No page is opened with this holder, so its controller has no document and stays unready
        // for the whole test.
        SharedPdfViewerControllerHolder holder;
        PdfNavigationSessionState &state = PdfNavigationSessionState::of(PdfDocumentType::handbook);
        PdfNavigationPopoverRoute *route = openPdfZoomPopover(anchor, holder.controller(), state);
        auto *body = route->findChild<ZoomPopoverBody *>();
        QVERIFY(!appTheme(body).isDark());
        QCOMPARE(body->percentText(), QString());
        QVERIFY(!body->percentInput()->isEnabled());
        QVERIFY(!body->slider()->isEnabled());
        QCOMPARE(body->slider()->value(), 0.0);
        QStringList shown;
        for (MaterialButton *button : body->fitButtons()) {
            shown.append(button->text());
            QVERIFY(!button->isEnabled());
        }
        // Without a document to measure, the popover still lists a default pair of fits, both
        // disabled.
        QCOMPARE(shown, (QStringList{"Width", "Page"}));
        // Called directly, past the disabled widgets, to show that the body itself refuses to
        // change the zoom.
        body->stepZoom(true, false);
        body->applySliderValue(0.8);
        QCOMPARE(holder.controller().zoom(), 1.0);
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        body->slider()->setEnabled(true); // even if a key reached it
        // QWidget ignores key events while disabled, which is why the slider was enabled first. It
        // must accept the key, so that the key does not pass on to a parent, and still leave the
        // zoom at 1.0.
        QApplication::sendEvent(body->slider(), &right);
        QVERIFY(right.isAccepted());
        QCOMPARE(holder.controller().zoom(), 1.0);
        route->close();
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TestZoomPopover)
#include "tst_zoom_popover.moc"
