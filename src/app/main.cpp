#include "bootstrap/bootstrap.h"
#include "bootstrap/quillmere_application.h"
#include "bootstrap/startup_trace.h"
#include "foundation/async.h"
#include "navigation/launch_options.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/web_engine_module.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // --help, --version and mistakes are answered before anything needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const quillmere::CommandLine commandLine = quillmere::parseCommandLine(arguments);
    if (commandLine.action == quillmere::CommandLine::Action::printAndExit) {
        std::fputs(qPrintable(commandLine.text), commandLine.exitStatus == 0 ? stdout : stderr);
        return commandLine.exitStatus;
    }

    quillmere::QuillmereApplication app(argc, argv);
    // The web engine loads with the first web view, not with the application.
    quillmere::installWebEngineModuleBackend();
    quillmere::identifyApplication();

    // One window per user: a running Quillmere takes this start's options instead.
    quillmere::SingleInstance instance(quillmere::singleInstanceServiceName());
    if (instance.handOver(arguments))
        return 0;
    quillmere::AppRuntime runtime;
    runtime.launchOptions = commandLine.options;
    quillmere::installStartupTraceIfRequested([&runtime]() -> QWidget * { return runtime.root; });
    const auto onActivate = [&runtime](const QStringList &forwarded) {
        quillmere::handleActivation(runtime, forwarded);
    };
    if (!instance.claim(onActivate) && instance.handOver(arguments))
        return 0; // started at the same moment as another

    // Start-up runs on the event loop; a failure in it ends the program.
    const auto startup = [&]() -> QCoro::Task<> {
        try {
            co_await quillmere::bootstrapApplication(app, runtime);
        } catch (...) {
            const QString error = quillmere::describeException(std::current_exception());
            std::fprintf(stderr, "Quillmere could not start: %s\n", qPrintable(error));
            QCoreApplication::exit(1);
        }
    };
    QTimer::singleShot(0, &app, [&startup] { (void)startup(); });

    const int status = QApplication::exec();
    runtime.window.reset();
    return status;
}
