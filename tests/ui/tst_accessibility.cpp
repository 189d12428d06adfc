// Every control a user can reach is named for assistive technologies: the pages of every
// destination and Resources entry, with the drawer open too.
#include "app_window_test_support.h"
#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "shell/my_app.h"
#include "views/material/app_search_field.h"
#include "views/material/editable_text.h"
#include "views/material/icon_button.h"
#include "views/material/material_dialog.h"
#include "views/popover/navigation_popover_bottom_bar.h"
#include "views/popover/navigation_popover_scaffold.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/rail/navigation_drawer.h"
#include "widget_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace quillmere;

namespace {

// Focusable widgets on screen that have neither an accessible name nor a name Qt finds on its
// own (a button's text, a label's text).
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // isVisible() is false for a widget with a hidden ancestor, so pages that are built but
        // not showing are left out. The result covers only what is on screen at the moment of the
        // call.
        if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
            continue;
        if (widget->focusProxy())
            continue; // the proxy is the control
        // A widget without an accessible interface ends up with an empty name and is reported like
        // one whose name is blank.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        // An entry gives class, object name and parent class, for example QToolButton "menu" in
        // QWidget. That is enough to find the control from the failure message.
        if (name.trimmed().isEmpty())
            unnamed << QStringLiteral("%1 \"%2\" in %3")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                widget->parentWidget()
                                    ? QString::fromLatin1(widget->parentWidget()->metaObject()->className())
                                    : QString());
    }
    // Several unnamed controls of the same class, object name and parent class collapse into one
    // entry, so the message lists kinds of controls and not how many there are.
    unnamed.removeDuplicates();
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void everyPlaceNamesItsControls_data()
    {
        QTest::addColumn<int>("location");
        // The loop index serves twice: as the position in appDestinations() for the tag and as the
        // location number to navigate to. Both must keep the same order.
        for (int root = 0; root < kRootDestinationCount; ++root)
            QTest::newRow(qPrintable(appDestinations()[size_t(root)].label)) << root;
        // The bounds are inclusive, which gives nine rows, 100 to 108. A location numbered outside
        // this range gets no row until the bounds are changed.
        for (int location = 100; location <= 108; ++location)
            QTest::newRow(qPrintable(QStringLiteral("Resources %1").arg(location))) << location;
    }

    void everyPlaceNamesItsControls()
    {
        QFETCH(int, location);
        // The row builds its own window, so the drawer it opens below is not open when the next
        // row starts.
        test::AppWindow app;
        MainWindow &window = app.window;
        MyApp *root = app.root;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        root->shell().history().navigateTo(NavigationLocation(location));
        // Runs the event loop for a moment so that work queued by the navigation can finish before
        // the controls are collected.
        QTest::qWait(50);
        const QStringList unnamed = unnamedControls(&window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));

        root->shell().drawer().open();
        // Waits out the slide plus 50 ms, so the second pass sees the drawer at rest. The pass
        // covers the whole window again, not just the drawer.
        QTest::qWait(NavigationDrawer::kAnimationMs + 50);
        const QStringList unnamedInDrawer = unnamedControls(&window);
        QVERIFY2(unnamedInDrawer.isEmpty(), qPrintable(unnamedInDrawer.join(QStringLiteral("; "))));
    }

    // The kit's overlays: a dialog with its actions, and a tabbed popover with a search field
    // and a bottom bar.
    void overlaysNameTheirControls()
    {
        test::AppWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        MaterialDialog *dialog = MaterialDialog::open(w.root, QStringLiteral("Attach log files?"), nullptr);
        dialog->addCloseAction(QStringLiteral("Cancel"), ButtonVariant::text);
        dialog->addCloseAction(QStringLiteral("Include Logs"), ButtonVariant::filled, true);
        QTest::qWait(300);
        QStringList unnamed = unnamedControls(&w.window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
        // The dialog is ended and given time to go before the popover opens, so the second pass
        // does not look at the dialog's buttons again.
        dialog->done();
        QTest::qWait(300);

        // The search field in the popover keeps a pointer to this local. It is destroyed before w,
        // which was declared earlier, so the popover has to be closed inside the test.
        EditableText text;
        auto opened = showPdfNavigationPopover(
            w.root->shell().findChild<IconButton *>(),
            [&text](QWidget *) -> QWidget * {
                auto *search = new AppSearchField(&text, QStringLiteral("Search PDF"));
                NavigationPopoverAction zoomIn{0xe8ff, QStringLiteral("Zoom In"), AppAction::zoomIn};
                // The button's callback finishes at once, because only its name matters here and
                // nothing presses it.
                auto *bar = new NavigationPopoverBottomBar(
                    {}, {new NavigationPopoverActionButton(zoomIn, []() -> QCoro::Task<> { co_return; })});
                // The second tab holds a plain QWidget, whose default focus policy is NoFocus, so
                // the content itself can add nothing to the list.
                return new NavigationPopoverScaffold(
                    {NavigationPopoverTab{0xe8b6, QStringLiteral("Search"), search},
                     NavigationPopoverTab{0xe241, QStringLiteral("Table of Content"), new QWidget}},
                    bar, 0);
            },
            Qt::white, Qt::black, PdfNavigationPopoverSide::bottom);
        QTest::qWait(400);
        unnamed = unnamedControls(&w.window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
        // Closed before the window goes, so the task that opened it ends.
        auto *route = w.window.findChild<PdfNavigationPopoverRoute *>();
        QVERIFY(route);
        route->close();
        // close() may need further event loop turns to take effect, so this polls until the future
        // is ready instead of checking once.
        QTRY_VERIFY(opened.isReady());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
