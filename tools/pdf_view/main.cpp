// pdfview FILE: the PDF viewer component on its own, for trying it out.
#include "pdf_view_window.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pdfview"));
    // The application's text font, for its zoom popover.
    quillmere::loadApplicationFonts();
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
    const QCommandLineOption zoomPopover(QStringLiteral("zoom-popover"),
                                         QStringLiteral("Open the zoom popover once the document shows."));
    parser.addOptions({screenshot, page, search, zoomPopover});
    parser.process(app);
    // Exactly one file is accepted; showHelp() prints the usage and ends the process with status
    // 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);
    quillmere::PdfViewWindow window(parser.positionalArguments().first());
    window.resize(1200, 900);
    window.show();
    // The values are merely stored here and used once the document is ready, so this has to come
    // before exec() starts delivering events. Without --page the empty text converts to 0, which
    // stands for no jump, as does a text that is no number.
    if (parser.isSet(page) || parser.isSet(search))
        window.prepare(parser.value(page).toInt(), parser.value(search));
    // Fires a second before the screenshot timer, so with both options the popover is opened
    // first.
    if (parser.isSet(zoomPopover))
        QTimer::singleShot(1500, &window, [&window] { window.openZoomPopover(); });
    if (parser.isSet(screenshot)) {
        // The path is captured by value because the lambda runs later, from the event loop.
        // Passing the window as context drops the call if the window is gone by then.
        QTimer::singleShot(2500, &window, [&window, path = parser.value(screenshot)] {
            window.grab().save(path);
            QApplication::quit();
        });
    }
    return app.exec();
}
