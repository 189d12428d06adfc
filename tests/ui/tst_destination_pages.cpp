/*
 * Builds pages by destination index and checks them as widget trees, and a navigation row as
 * pixels. build() sends an index through the page factory: 0 must give the home page, the
 * placeholder range a titled page with one icon, and the unknown indices an exception. The to-do
 * row is painted into an image instead, where the share of red in two mirrored squares tells which
 * corner the ribbon covers.
 */
#include "navigation/app_destination.h"
#include "pages/destination_pages.h"
#include "pages/home_page.h"
#include "pages/placeholder_page.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_view.h"
#include "views/rail/todo_navigation_drawer_destination.h"
#include "widget_test_support.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace quillmere;

namespace {

std::unique_ptr<QWidget> build(int index)
{
    return std::unique_ptr<QWidget>(buildPageForDestination(
        RootDestination(index), RootDestination::home, {}, [](const WebViewDestinationNavigationState &) {}));
}

QStringList texts(const QWidget *page)
{
    QStringList out;
    for (const TextView *label : page->findChildren<TextView *>())
        out << label->text();
    return out;
}

// Share of reddish pixels in a region of an image.
double redShare(const QImage &image, const QRect &region)
{
    int red = 0;
    int all = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when red leads both other channels by more than 20: (200, 60, 60)
            // does, grey (120, 120, 120) and (100, 85, 70) do not, so neutral text and backgrounds
            // leave the share alone.
            red += (c.red() > c.green() + 20 && c.red() > c.blue() + 20) ? 1 : 0;
            ++all;
        }
    }
    // An empty region gives 0 instead of a division by zero.
    return all ? double(red) / all : 0;
}

} // namespace

class TestDestinationPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void homeAndPlaceholders()
    {
        auto home = build(0);
        QVERIFY(qobject_cast<HomePage *>(home.get()));
        QVERIFY(texts(home.get()).contains(QStringLiteral("Quillmere")));

        for (int index = toInt(kFirstPlaceholderDestination); index <= toInt(kLastPlaceholderDestination);
             ++index) {
            auto page = build(index);
            auto *placeholder = qobject_cast<PlaceholderPage *>(page.get());
            QVERIFY(placeholder);
            const AppDestination &row = appDestinations()[size_t(index)];
            // The whole list is compared: title first, then the note, and no other text view
            // anywhere in the page, since findChildren searches the full subtree.
            QCOMPARE(texts(placeholder), QStringList({row.title, "This page is under construction."}));
            const auto icons = placeholder->findChildren<SymbolIconView *>();
            QCOMPARE(icons.size(), 1);
            QCOMPARE(icons.first()->sizeHint(), QSize(96, 96));
        }
    }

    void unknownIndicesAreProgrammingErrors_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("quit row") << 10;
        QTest::newRow("negative") << -1;
        QTest::newRow("location") << 106;
    }

    void unknownIndicesAreProgrammingErrors()
    {
        QFETCH(int, index);
        try {
            build(index);
            QFAIL("expected an invalid argument");
        } catch (const std::invalid_argument &e) {
            // The message carries the index, so the row for -1 expects "Unknown destination index:
            // -1".
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unknown destination index: %1").arg(index));
        }
    }

    // The ribbon sits over the top end corner, and the row cannot be chosen.
    void toDoRow_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void toDoRow()
    {
        QFETCH(Qt::LayoutDirection, direction);
        const AppDestination &row = appDestinations()[1];
        ToDoNavigationDrawerDestination item(row.icon, row.selectedIcon, row.label, false);
        item.setLayoutDirection(direction);
        item.resize(336, NavigationDrawerRow::kHeight);
        QVERIFY(!item.isEnabled());
        QCOMPARE(item.accessibleName(), row.label);

        const QImage image = item.grab().toImage();
        // The ribbon crosses the corner's diagonal about 34 px in.
        const QRect topLeft(20, 20, 8, 8);
        // At a device pixel ratio of 1 the image is 336 wide, so this square spans x 308 to 315:
        // 20 pixels from the right edge, as the other is 20 from the left.
        const QRect topRight(image.width() - 28, 20, 8, 8);
        const QRect endCorner = direction == Qt::LeftToRight ? topRight : topLeft;
        const QRect startCorner = direction == Qt::LeftToRight ? topLeft : topRight;
        QVERIFY2(redShare(image, endCorner) > 0.15, "ribbon over the end corner");
        QCOMPARE(redShare(image, startCorner), 0.0);

        int clicks = 0;
        connect(&item, &QAbstractButton::clicked, this, [&clicks] { ++clicks; });
        // Shown first, so that the click goes to a visible row and the count stays 0 because the
        // row is disabled.
        item.show();
        QTest::mouseClick(&item, Qt::LeftButton, {}, item.rect().center());
        QCOMPARE(clicks, 0);
    }
};

QTEST_MAIN(TestDestinationPages)
#include "tst_destination_pages.moc"
