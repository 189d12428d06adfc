/*
 * Lets the executable serve as its own worker: the parent passes the task in an environment
 * variable, and the child reads it back and exits with the task's status.
 */
#include "pdfviewer/pdf_worker_process.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdlib>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace quillmere {

bool runPdfWorkerIfAsked(const char *variable, const char *name, int (*work)(const QString &task))
{
    const QByteArray task = qgetenv(variable);
    if (task.isEmpty())
        return false;
    int argc = 1;
    QByteArray programName(name);
    char *argv[] = {programName.data(), nullptr};
    QCoreApplication application(argc, argv);
    // Ends here without running static destructors or atexit handlers, so control never reaches
    // main().
    std::_Exit(work(QString::fromUtf8(task)));
}

void startPdfWorker(QProcess &process, const char *variable, const QString &task, int niceness)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), task);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_UNIX
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent, niceness] {
        if (::nice(niceness) == -1) {
            // Unchanged priority: still correct, only less polite.
        }
#ifdef Q_OS_LINUX
        // The death signal covers only a parent that dies later; a changed getppid() reveals one
        // already gone, and the child quits.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() != parent)
            ::_exit(1);
#endif
    });
#endif
    process.start(QCoreApplication::applicationFilePath(), {});
}

} // namespace quillmere
