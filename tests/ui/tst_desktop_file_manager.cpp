/*
 * Checks showItemInFileManager against a D-Bus session bus that the test starts itself, so the
 * real desktop is not asked. The session connection is the calling side; a second, named
 * connection to the same bus carries the fake file manager, which records what it receives. The
 * call is awaited first with no such service on the bus, where it must yield false, then with the
 * fake registered.
 */
#include "platform/ui/desktop_file_manager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

#include <memory>
#include <optional>

using namespace quillmere;

namespace {

// Stands in for the desktop's file manager on a private session bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry per call, so comparing the whole list also checks that ShowItems came exactly
    // once.
    QList<QStringList> shownItems;
    QStringList startupIds;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shownItems << uris;
        startupIds << startupId;
    }
};

bool showAndWait(const QString &path)
{
    std::optional<bool> shown;
    auto run = [&]() -> QCoro::Task<> { shown = co_await showItemInFileManager(path); };
    auto running = run();
    // On a timeout QTRY_ returns from the enclosing function without a value, which a function
    // returning bool cannot do; the inner lambda takes that return, and the result then counts as
    // false.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(shown.has_value(), 15000); }();
    return shown.value_or(false);
}

} // namespace

class TestDesktopFileManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A bus of our own, set up before the session bus connection is first made.
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is not available");
        QTRY_VERIFY(m_bus.canReadLine());
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        m_serviceConnection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromUtf8(address), QStringLiteral("file-manager")));
        QVERIFY(m_serviceConnection->isConnected());
    }

    void cleanupTestCase()
    {
        if (m_serviceConnection)
            QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void noFileManagerOnTheBus() { QVERIFY(!showAndWait(QStringLiteral("/tmp/support-logs.zip"))); }

    void fileManagerShowsTheItem()
    {
        FakeFileManager fileManager;
        // Object before name: whoever sees the name appear can already reach the object.
        QVERIFY(m_serviceConnection->registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                                    &fileManager, QDBusConnection::ExportAllSlots));
        QVERIFY(m_serviceConnection->registerService(QStringLiteral("org.freedesktop.FileManager1")));

        QVERIFY(showAndWait(QStringLiteral("/tmp/support files/logs #1.zip")));
        // A raw # would start the URL's fragment and cut the path short; hence %23, and %20 for
        // the spaces.
        QCOMPARE(fileManager.shownItems, QList<QStringList>{{"file:///tmp/support%20files/logs%20%231.zip"}});
        QCOMPARE(fileManager.startupIds, QStringList{QString()});

        m_serviceConnection->unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        m_serviceConnection->unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

private:
    QProcess m_bus;
    std::unique_ptr<QDBusConnection> m_serviceConnection;
};

QTEST_GUILESS_MAIN(TestDesktopFileManager)
#include "tst_desktop_file_manager.moc"
