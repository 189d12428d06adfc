/*
 * Checks that the support archive is deleted when the application announces its exit. Each test
 * has a real service make an archive, registers that service with the exit hook and raises the
 * application's quit signal by hand. There is one registration for the whole process, so a test
 * has to end with it disposed or harmless to the next one.
 */
#include "bootstrap/bootstrap.h"
#include "services/support_email_service.h"

#include "task_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace quillmere;

namespace {

// A service over temporary folders that has made its archive.
struct ArchivedService
{
    ArchivedService()
    {
        QFile log(temp.filePath(QStringLiteral("quillmere.log")));
        log.open(QIODevice::WriteOnly);
        log.write("entry\n");
        log.close();
        SupportEmailServiceOptions options;
        // The callbacks capture this, so the object has to stay where it was built.
        options.logsDirectory = [this]() -> std::optional<QString> { return temp.path(); };
        options.temporaryDirectory = [this] { return temp.path(); };
        options.canAttachFiles = []() -> QCoro::Task<bool> { co_return false; };
        options.launchMailto = [](QUrl) -> QCoro::Task<bool> { co_return true; };
        options.logError = [](const QString &, const QString &) {};
        service.emplace(options);
        // Awaited to the end, because the archive folder is known only after composing is done.
        test::awaitTask(service->composeSupportEmail(SupportRequestType::bugReport, "S", "D", true));
        directory = service->currentArchiveDirectory();
    }

    // Declared before the service so that the folder is still there while the service is
    // destroyed.
    QTemporaryDir temp;
    std::optional<SupportEmailService> service;
    QString directory;
};

// What the platform's exit request does to the application.
void announceExit()
{
    // aboutToQuit is a private signal and cannot be emitted from here, so it is invoked by name.
    // The direct call runs directly connected slots before it returns.
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
}

} // namespace

class TestSupportArchiveExitHook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitDeletesTheArchiveBeforeItReturns()
    {
        ArchivedService a;
        QVERIFY(QFileInfo(a.directory).isDir());
        registerSupportArchiveExitListener(*a.service);
        announceExit();
        // Checked without waiting: at a real exit no event loop would be left to finish a later
        // deletion.
        QVERIFY(!QFileInfo::exists(a.directory));
        // The hook refers to a service that dies with this scope, so it is taken down first.
        disposeSupportArchiveExitListener();
    }

    // Registering again replaces the earlier hook: only the newest service is asked.
    void aSecondRegistrationReplacesTheFirst()
    {
        ArchivedService first;
        ArchivedService second;
        registerSupportArchiveExitListener(*first.service);
        registerSupportArchiveExitListener(*second.service);
        announceExit();
        // The first archive has to survive, which shows that its hook is gone and not merely
        // joined by the second.
        QVERIFY(QFileInfo(first.directory).isDir());
        QVERIFY(!QFileInfo::exists(second.directory));

        // Disposed: nothing is asked any more.
        ArchivedService third;
        registerSupportArchiveExitListener(*third.service);
        disposeSupportArchiveExitListener();
        announceExit();
        QVERIFY(QFileInfo(third.directory).isDir());
    }
};

QTEST_MAIN(TestSupportArchiveExitHook)
#include "tst_support_archive_exit_hook.moc"
