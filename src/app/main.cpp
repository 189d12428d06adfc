#include "bootstrap/bootstrap.h"
#include "bootstrap/quillmere_application.h"
#include "foundation/async.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

#ifdef QUILLMERE_WITH_WEBENGINE
#include "platform/webengine/qt_web_engine_backend.h"
#endif

int main(int argc, char *argv[])
{
#ifdef QUILLMERE_WITH_WEBENGINE
    // Before the application object: the engine's OpenGL sharing and sandbox settings.
    quillmere::prepareQtWebEngine();
#endif
    quillmere::QuillmereApplication app(argc, argv);
    quillmere::AppRuntime runtime;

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
