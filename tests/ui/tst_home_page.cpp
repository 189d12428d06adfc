#include "foundation/build_info.h"
#include "pages/home_page.h"
#include "pdfviewer/next_signal.h"
#include "widget_test_support.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace quillmere;

namespace {

// A package reader that answers only when the gate's timer fires.
PackageInfoReader gatedReader(QTimer *gate, PackageInfo info)
{
    return [gate, info]() -> QCoro::Task<PackageInfo> {
        co_await nextSignal(gate, &QTimer::timeout);
        co_return info;
    };
}

PackageInfo sampleInfo()
{
    return PackageInfo{"Quillmere", "quillmere", "1.2.0", "15", "Linux"};
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void versionAppearsOnceKnown()
    {
        QTimer gate;
        gate.setSingleShot(true);
        HomePage page(QStringLiteral("Quillmere"), gatedReader(&gate, sampleInfo()));
        QCOMPARE(page.versionText(), QStringLiteral("Ver. ..."));
        gate.start(0);
        QTRY_COMPARE(page.versionText(), QStringLiteral("Ver. 1.2.0+15"));
    }

    // The answer arrives after the page is gone: the page must not be touched then (a page
    // that wrote its version label anyway would write into freed memory and crash here, or
    // under the sanitizers).
    void pageGoneBeforeTheAnswerIsHarmless()
    {
        QTimer gate;
        gate.setSingleShot(true);
        bool answered = false;
        PackageInfoReader reader = [&gate, &answered]() -> QCoro::Task<PackageInfo> {
            co_await nextSignal(&gate, &QTimer::timeout);
            answered = true;
            co_return sampleInfo();
        };
        auto *page = new HomePage(QStringLiteral("Quillmere"), std::move(reader));
        QCOMPARE(page->versionText(), QStringLiteral("Ver. ..."));
        delete page;
        gate.start(0);
        QTRY_VERIFY(answered);
        // Whatever the page's task does after the answer runs now.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void defaultReaderShowsTheBuildsVersion()
    {
        HomePage page(QStringLiteral("Quillmere"), &readPackageInfo);
        const QString expected =
            QStringLiteral("Ver. %1+%2")
                .arg(QLatin1String(buildinfo::kVersion), QLatin1String(buildinfo::kBuildNumber));
        QTRY_COMPARE(page.versionText(), expected);
        QCOMPARE(expected, QStringLiteral("Ver. 1.0.0+1"));
    }

    // The version can be selected and copied once the page is on screen.
    void versionIsSelectableOnceShown()
    {
        HomePage page(QStringLiteral("Quillmere"), &readPackageInfo);
        QLabel *version = nullptr;
        for (QLabel *label : page.findChildren<QLabel *>()) {
            if (label->text().startsWith(QStringLiteral("Ver. ")))
                version = label;
        }
        QVERIFY(version);
        page.resize(800, 600);
        page.show();
        QTRY_COMPARE(version->textInteractionFlags(), Qt::TextSelectableByMouse);
    }

    // The content keeps its 736-wide design and shrinks as a whole; it never grows.
    void contentScalesDownNeverUp_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("wide") << QSize(1280, 800) << false;
        QTest::newRow("narrow") << QSize(600, 700) << true;
        QTest::newRow("very narrow") << QSize(320, 700) << true;
        QTest::newRow("low") << QSize(1280, 300) << true;
    }

    void contentScalesDownNeverUp()
    {
        QFETCH(QSize, size);
        QFETCH(bool, scaled);
        HomePage page(QStringLiteral("Quillmere"), &readPackageInfo);
        page.resize(size);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QCOMPARE(page.contentScale() < 1.0, scaled);
        const auto boxes = page.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QWidget *velloran = nullptr;
        QWidget *torvane = nullptr;
        for (QWidget *w : boxes) {
            if (w->accessibleName() == QLatin1String("Velloran"))
                velloran = w;
            if (w->accessibleName() == QLatin1String("Torvane"))
                torvane = w;
        }
        QVERIFY(velloran && torvane);
        // Still one row, side by side, inside the page, each box at the page's scale.
        QCOMPARE(velloran->y(), torvane->y());
        QVERIFY(velloran->geometry().right() < torvane->geometry().left());
        QVERIFY(velloran->x() >= 0);
        QVERIFY(torvane->geometry().right() < page.width());
        QVERIFY(torvane->geometry().bottom() < page.height());
        QVERIFY(qAbs(velloran->width() - 320 * page.contentScale()) <= 2.0);
        QVERIFY(qAbs(velloran->height() - 160 * page.contentScale()) <= 2.0);
        if (!scaled)
            QCOMPARE(velloran->size(), QSize(320, 160));
    }
};

QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
