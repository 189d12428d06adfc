// Serves the sample documents on 127.0.0.1 for development runs and benchmarks:
//   document_server --root DIR [--port N] [--https] [--log-requests] [--fault PATH=RULE]...
// Prints the base address on its first line of output, then serves until terminated.
#include "document_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <exception>

using quillmere::devserver::DocumentServer;
using quillmere::devserver::FaultRule;

// Ends with 2 for a missing --root or a fault that does not parse, with 1 when listening fails or
// a standard exception arrives, and otherwise with the event loop's result.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves Quillmere's documents and release feed locally."));
    parser.addHelpOption();
    const QCommandLineOption root(QStringLiteral("root"),
                                  QStringLiteral("Folder with documents/ and latest.json."),
                                  QStringLiteral("dir"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (default: any free one)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption https(QStringLiteral("https"),
                                   QStringLiteral("Serve https with a self-signed certificate."));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("A fault for one path: PATH=status:N, body:TEXT, stall:BYTES, "
                       "drop:BYTES, trickle:BYTES/MS, endless:BYTES/MS, redirect:N, redirect-to:URL."),
        QStringLiteral("rule"));
    const QCommandLineOption logRequests(QStringLiteral("log-requests"),
                                         QStringLiteral("Print \"GET <target>\" for every request."));
    parser.addOptions({root, port, https, fault, logRequests});
    // Handles --help and unknown options by itself, printing a message and ending the process, so
    // the code below sees only known options.
    parser.process(app);
    if (!parser.isSet(root)) {
        std::fprintf(stderr, "document_server: --root is required\n");
        return 2;
    }

    try {
        // The options are filled by position, so this order must follow the members of
        // DocumentServer::Options.
        DocumentServer server({parser.value(root), parser.isSet(https), quint16(parser.value(port).toUInt()),
                               parser.isSet(logRequests)});
        // Faults are added before listen(), so no request can arrive ahead of them. A repeated
        // --fault adds one rule each time, in command-line order.
        for (const QString &text : parser.values(fault)) {
            const auto rule = FaultRule::parse(text);
            if (!rule) {
                std::fprintf(stderr, "document_server: bad fault %s\n", qPrintable(text));
                return 2;
            }
            server.addFault(*rule);
        }
        if (!server.listen()) {
            std::fprintf(stderr, "document_server: %s\n", qPrintable(server.errorString()));
            return 1;
        }
        // Printed after listen() because with port 0 the real port is not known earlier. The flush
        // is needed when the output is a pipe: stdout is then buffered in blocks, and a script
        // waiting for the address would get nothing while exec() runs.
        std::printf("%s\n", qPrintable(server.baseUrl().toString()));
        std::fflush(stdout);
        return QCoreApplication::exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "document_server: %s\n", error.what());
        return 1;
    }
}
