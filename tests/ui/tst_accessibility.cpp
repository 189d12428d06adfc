// Every control a user can reach is named for assistive technologies: the pages of every
// destination and Resources entry, with the drawer open too.
#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "pages/destination_pages.h"
#include "platform/core/preference_store.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "views/navigation_drawer.h"
#include "widget_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// Focusable widgets on screen that have neither an accessible name nor a name Qt finds on its
// own (a button's text, a label's text).
QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
            continue;
        if (widget->focusProxy())
            continue; // the proxy is the control
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty())
            unnamed << QStringLiteral("%1 \"%2\" in %3")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                widget->parentWidget()
                                    ? QString::fromLatin1(widget->parentWidget()->metaObject()->className())
                                    : QString());
    }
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
        for (int root = 0; root < kRootDestinationCount; ++root)
            QTest::newRow(qPrintable(appDestinations()[size_t(root)].label)) << root;
        for (int location = 100; location <= 108; ++location)
            QTest::newRow(qPrintable(QStringLiteral("Resources %1").arg(location))) << location;
    }

    void everyPlaceNamesItsControls()
    {
        QFETCH(int, location);
        QTemporaryDir dir;
        auto store = PreferenceStore::open(dir.filePath(QStringLiteral("preferences.json")));
        MainWindow window;
        auto *root = new MyApp(*store, StartupValues{ThemeMode::light},
                               [](RootDestination index, RootDestination active,
                                  const WebViewPageGenerations &generations,
                                  const WebViewNavigationStateCallback &onState) {
                                   return buildPageForDestination(index, active, generations, onState);
                               });
        window.setContent(root);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        root->shell().history().navigateTo(NavigationLocation(location));
        QTest::qWait(50);
        const QStringList unnamed = unnamedControls(&window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));

        root->shell().drawer().open();
        QTest::qWait(NavigationDrawer::kAnimationMs + 50);
        const QStringList unnamedInDrawer = unnamedControls(&window);
        QVERIFY2(unnamedInDrawer.isEmpty(), qPrintable(unnamedInDrawer.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
