// pdfview FILE: the PDF viewer component on its own, for trying it out.
#include "pdf_view_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pdfview"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a PDF file in the viewer component."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The PDF file to show."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window to FILE after a moment and quit."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Go to page N first."),
                                  QStringLiteral("N"));
    const QCommandLineOption search(QStringLiteral("search"), QStringLiteral("Search for TEXT first."),
                                    QStringLiteral("TEXT"));
    parser.addOptions({screenshot, page, search});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    quillmere::PdfViewWindow window(parser.positionalArguments().first());
    window.resize(1200, 900);
    window.show();
    if (parser.isSet(page) || parser.isSet(search))
        window.prepare(parser.value(page).toInt(), parser.value(search));
    if (parser.isSet(screenshot)) {
        QTimer::singleShot(2500, &window, [&window, path = parser.value(screenshot)] {
            window.grab().save(path);
            QApplication::quit();
        });
    }
    return app.exec();
}
