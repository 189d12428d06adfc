/*
 * Exercises PreferenceStore against real files in a temporary folder: values are set through
 * awaitable writes, then checked through a reopened store, through the raw JSON, or in memory.
 * Files written by hand before opening cover values of the wrong type and contents that are not a
 * JSON object. The folder is shared by the whole class and emptied before each test function and
 * data row, so a test has to create whatever it expects to find there.
 */
#include "platform/core/preference_store.h"
#include "task_test_support.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// Reads the file without going through a store, so a check sees what was really saved. A file that
// cannot be opened or parsed gives an empty object, which looks the same as one without keys; a
// check that a key is absent therefore needs a second check that something else is present.
QJsonObject fileContents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TestPreferenceStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The prefs folder does not exist after init(), so a test that only opens a store also relies
    // on the store creating it when saving.
    QString path() const { return m_dir.filePath(QStringLiteral("prefs/preferences.json")); }

private Q_SLOTS:
    void init()
    {
        // Removing the tree deletes the temporary folder itself as well, hence the mkpath that
        // follows.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void valuesSurviveARestart()
    {
        {
            // The inner scope destroys this store before the file is opened again, so the values
            // below can only come from disk.
            auto store = PreferenceStore::open(path());
            QVERIFY(store->keys().isEmpty());
            test::awaitTask(store->setBool(QStringLiteral("settings.darkMode"), true));
            test::awaitTask(store->setString(QStringLiteral("settings.pdfNavigation.defaultTab"),
                                             QStringLiteral("search")));
            test::awaitTask(store->setDouble(QStringLiteral("window_state_x"), -12.5));
            test::awaitTask(store->setStringList(QStringLiteral("settings.keyboardShortcuts.notified"),
                                                 {QStringLiteral("a"), QStringLiteral("b é")}));
            test::awaitTask(store->setBool(QStringLiteral("gone"), false));
            test::awaitTask(store->remove(QStringLiteral("gone")));
        }
        auto reopened = PreferenceStore::open(path());
        QCOMPARE(reopened->getBool(QStringLiteral("settings.darkMode")), std::optional<bool>(true));
        QCOMPARE(reopened->getString(QStringLiteral("settings.pdfNavigation.defaultTab")),
                 std::optional<QString>(QStringLiteral("search")));
        QCOMPARE(reopened->getDouble(QStringLiteral("window_state_x")), std::optional<double>(-12.5));
        QCOMPARE(reopened->getStringList(QStringLiteral("settings.keyboardShortcuts.notified")),
                 std::optional<QStringList>(QStringList{QStringLiteral("a"), QStringLiteral("b é")}));
        QVERIFY(!reopened->containsKey(QStringLiteral("gone")));
    }

    void wrongTypesReadAsAbsent()
    {
        // QFile does not create missing folders, so the parent has to exist before the file is
        // opened for writing.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Every key but "ok" holds a near miss: booleans and numbers as strings, a number where a
        // string is wanted, and a list in which one element is not a string.
        file.write(R"({"b":"true","s":1,"d":"2.5","l":["x",2],"ok":[]})");
        file.close();

        auto store = PreferenceStore::open(path());
        QCOMPARE(store->getBool(QStringLiteral("b")), std::nullopt);
        QCOMPARE(store->getString(QStringLiteral("s")), std::nullopt);
        QCOMPARE(store->getDouble(QStringLiteral("d")), std::nullopt);
        // One wrong element makes the whole list read as absent; "x" is not returned on its own.
        QCOMPARE(store->getStringList(QStringLiteral("l")), std::nullopt);
        // An empty list is a valid value and must stay distinct from a missing one.
        QCOMPARE(store->getStringList(QStringLiteral("ok")), std::optional<QStringList>(QStringList{}));
        QCOMPARE(store->getBool(QStringLiteral("missing")), std::nullopt);
    }

    void corruptFileIsMovedAsideAndTheStoreStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("truncated") << QByteArray(R"({"settings.darkMode": tr)");
        QTest::newRow("not an object") << QByteArray(R"([1, 2, 3])");
        // The explicit length is needed because the data begins with a NUL byte; without it the
        // QByteArray would be empty. The 12 bytes are the 11 characters plus the literal's own
        // terminator.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    }

    void corruptFileIsMovedAsideAndTheStoreStartsEmpty()
    {
        QFETCH(QByteArray, contents);
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();

        // This has to come before open(), which logs the warning. The test also fails if the
        // expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be read as JSON")));
        auto store = PreferenceStore::open(path());
        QVERIFY(store->keys().isEmpty());
        const QStringList aside =
            QFileInfo(path()).absoluteDir().entryList({QStringLiteral("preferences.corrupt-*.json")});
        // Exactly one copy is expected; the pattern leaves the part of its name after "corrupt-"
        // open.
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(path()).absoluteDir().filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), contents); // nothing of the user's file is lost

        // After the damaged file is moved away, the store must still be able to save under the
        // original path.
        test::awaitTask(store->setBool(QStringLiteral("settings.darkMode"), false));
        QCOMPARE(PreferenceStore::open(path())->getBool(QStringLiteral("settings.darkMode")),
                 std::optional<bool>(false));
    }

    // Writes issued back to back without awaiting reach the disk in order: the last one wins,
    // and the file is complete JSON after each.
    void writesApplyInOrder()
    {
        auto store = PreferenceStore::open(path());
        // Holds the task objects so that 202 writes can be issued before anything is awaited.
        std::vector<QCoro::Task<>> pending;
        for (int i = 0; i < 200; ++i)
            pending.push_back(store->setDouble(QStringLiteral("counter"), i));
        // If this removal overtook any of the 200 writes before it, "counter" would be back in the
        // final file.
        pending.push_back(store->remove(QStringLiteral("counter")));
        pending.push_back(store->setString(QStringLiteral("last"), QStringLiteral("done")));
        // Waiting for flush() alone must be enough for all the queued writes to have reached the
        // disk.
        test::awaitTask(store->flush());
        const QJsonObject onDisk = fileContents(path());
        QVERIFY(!onDisk.contains(QStringLiteral("counter")));
        QCOMPARE(onDisk.value(QStringLiteral("last")).toString(), QStringLiteral("done"));
    }

    void failedWriteReportsAndKeepsMemory()
    {
        // A regular file where the store's folder should be: nothing can be saved there.
        QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto store = PreferenceStore::open(m_dir.filePath(QStringLiteral("blocked/preferences.json")));
        // The error travels through the task, so it surfaces on awaiting and not from open()
        // above.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 test::awaitTask(store->setBool(QStringLiteral("k"), true)));
        // The value set stays readable for the rest of the session although it could not be saved.
        QCOMPARE(store->getBool(QStringLiteral("k")), std::optional<bool>(true));
    }
};

QTEST_GUILESS_MAIN(TestPreferenceStore)
#include "tst_preference_store.moc"
