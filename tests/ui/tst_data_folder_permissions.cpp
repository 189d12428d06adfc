// The application's data folder is the user's alone: the folders it makes are 0700 and its
// files 0600 under the usual umask, and start-up closes an older installation's folder
// without following links or touching what is not the user's.
#include "bootstrap/bootstrap.h"
#include "platform/core/preference_store.h"
#include "services/app_log_service.h"
#include "services/cache_file_operations.h"

#include "task_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillmere;

namespace {

// The permission bits of `path` itself (a link's own when it is one); -1 when absent.
int modeOf(const QString &path)
{
    struct stat status
    {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

void writeFile(const QString &path, int mode, const QByteArray &content = "{}\n")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

void makeFolder(const QString &path, int mode)
{
    QVERIFY(QDir().mkpath(path));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// The usual umask for the length of a test.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_previous(::umask(mask))
    {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

class TestDataFolderPermissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFoldersAndFilesAreTheUsersAlone()
    {
        const Umask usual(022);
        QTemporaryDir temp;
        const QString share = temp.filePath(QStringLiteral("share"));
        const QString root = share + QStringLiteral("/Quillmere");

        // A fresh installation: every folder on the way is made here.
        {
            const auto store = PreferenceStore::open(root + QStringLiteral("/preferences.json"));
            test::awaitTask(store->setString(QStringLiteral("k"), QStringLiteral("v")));
            test::awaitTask(store->flush());
        }
        AppLogServiceOptions logOptions;
        logOptions.supportDirectory = [root] { return root; };
        AppLogService log(logOptions);
        test::awaitTask(log.initialize());
        test::awaitTask(log.log(QStringLiteral("an entry")));
        test::awaitTask(log.flushAndClose());
        const QString cache = root + QStringLiteral("/pdf");
        const QString download =
            cachefiles::createTemporaryDownloadFile(cache, QStringLiteral("handbook.pdf"));
        test::awaitTask(cachefiles::writeFileAtomically(cache + QStringLiteral("/handbook.json"), "{}"));

        QCOMPARE(modeOf(share), 0700);
        QCOMPARE(modeOf(root), 0700);
        QCOMPARE(modeOf(root + QStringLiteral("/logs")), 0700);
        QCOMPARE(modeOf(cache), 0700);
        QCOMPARE(modeOf(root + QStringLiteral("/preferences.json")), 0600);
        QCOMPARE(modeOf(root + QStringLiteral("/logs/quillmere.log")), 0600);
        QCOMPARE(modeOf(download), 0600);
        QCOMPARE(modeOf(cache + QStringLiteral("/handbook.json")), 0600);
    }

    void rewritingKeepsAnEarlierFileClosed()
    {
        const Umask usual(022);
        QTemporaryDir temp;
        const QString path = temp.filePath(QStringLiteral("preferences.json"));
        writeFile(path, 0644);
        const auto store = PreferenceStore::open(path);
        test::awaitTask(store->setString(QStringLiteral("k"), QStringLiteral("v")));
        test::awaitTask(store->flush());
        QCOMPARE(modeOf(path), 0600);
    }

    void startClosesAnEarlierInstallation()
    {
        QTemporaryDir temp;
        const QString root = temp.filePath(QStringLiteral("Quillmere"));
        const QString outside = temp.filePath(QStringLiteral("outside"));
        makeFolder(root, 0755);
        makeFolder(root + QStringLiteral("/logs"), 0775);
        makeFolder(root + QStringLiteral("/pdf"), 0755);
        writeFile(root + QStringLiteral("/preferences.json"), 0644);
        writeFile(root + QStringLiteral("/logs/quillmere.log.1"), 0666);
        // A link under a known name is not followed: what it points to keeps its permissions.
        makeFolder(outside, 0755);
        writeFile(outside + QStringLiteral("/shared.log"), 0644);
        QVERIFY(QFile::link(outside + QStringLiteral("/shared.log"),
                            root + QStringLiteral("/logs/quillmere.log")));
        // Whatever the known folders hold besides is not walked.
        writeFile(root + QStringLiteral("/pdf/handbook.pdf"), 0644);

        restrictDataFolderToOwner(root);

        QCOMPARE(modeOf(root), 0700);
        QCOMPARE(modeOf(root + QStringLiteral("/logs")), 0700);
        QCOMPARE(modeOf(root + QStringLiteral("/pdf")), 0700);
        QCOMPARE(modeOf(root + QStringLiteral("/preferences.json")), 0600);
        QCOMPARE(modeOf(root + QStringLiteral("/logs/quillmere.log.1")), 0600);
        QCOMPARE(modeOf(outside + QStringLiteral("/shared.log")), 0644);
        QCOMPARE(modeOf(outside), 0755);
        QCOMPARE(modeOf(root + QStringLiteral("/pdf/handbook.pdf")), 0644);

        // A data folder that is someone else's is left alone.
        if (::geteuid() != 0)
            QSKIP("making another user's folder needs root");
        const QString foreign = temp.filePath(QStringLiteral("foreign"));
        makeFolder(foreign, 0755);
        QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        restrictDataFolderToOwner(foreign);
        QCOMPARE(modeOf(foreign), 0755);
    }
};

QTEST_MAIN(TestDataFolderPermissions)
#include "tst_data_folder_permissions.moc"
