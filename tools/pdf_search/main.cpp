// pdfsearch [--index FILE] FILE QUERY...: searches a PDF the way the application does (its
// searcher, its pattern, its text store and, with --index, a text index file) and prints, per
// query, one line per match: page, start and end offsets in the page text, and the excerpt as
// the application shows it; then "count: N".
#include "pdf/pdf_search_pattern.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_text_store.h"
#include "pdfviewer/pdf_viewer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace quillmere;

namespace {

// Runs the event loop of the calling thread between tests of the condition. The test comes before
// the clock, so a condition that already holds returns true without handling any event; false
// means that more than timeoutMs went by.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 600000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Results that arrive as events would stay undelivered without this call. The 5 ms bound
        // brings control back to the test even under a steady stream of events.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// Match lines are split into columns by tabs and ended by a newline, so neither may be left inside
// an excerpt.
QString oneLine(QString text)
{
    // The pair goes first: "a\r\nb" becomes "a b", where replacing the two characters singly would
    // leave two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    // QApplication reads this variable when it picks its platform plugin, so it must be set before
    // the constructor runs. A value given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pdfsearch"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Searches a PDF file as the application does."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The PDF file."));
    parser.addPositionalArgument(QStringLiteral("query"), QStringLiteral("Texts to search for."),
                                 QStringLiteral("QUERY..."));
    const QCommandLineOption index(QStringLiteral("index"),
                                   QStringLiteral("Read the page texts from FILE, or write them there."),
                                   QStringLiteral("FILE"));
    parser.addOption(index);
    const QCommandLineOption times(
        QStringLiteral("times"),
        QStringLiteral("Print how long opening, the page texts and each query took."));
    parser.addOption(times);
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() < 2)
        parser.showHelp(2);

    // The clock is not restarted, so every lap counts from here; subtract the lap before to get
    // one step. Laps go to stderr and leave the match lines on stdout alone.
    QElapsedTimer clock;
    clock.start();
    const auto lap = [&](const char *what) {
        if (parser.isSet(times))
            std::fprintf(stderr, "%s: %.1f ms\n", what, clock.nsecsElapsed() / 1e6);
    };
    // Declared before the viewer and so destroyed after it, because the viewer is handed this
    // holder's controller.
    SharedPdfViewerControllerHolder holder;
    PdfViewer viewer;
    viewer.resize(1000, 800);
    viewer.show();
    PdfViewerParams params;
    params.textIndexPath = parser.value(index);
    viewer.open(arguments.first(), &holder.controller(), params);
    // A failed document also ends the wait, which spares the ten-minute timeout; the second
    // isReady() then tells success from failure or timeout.
    if (!waitFor([&] {
            return holder.controller().isReady() || viewer.document()->state() == PdfDocument::State::failed;
        }) ||
        !holder.controller().isReady()) {
        std::fprintf(stderr, "pdfsearch: %s could not be opened\n", qPrintable(arguments.first()));
        return 1;
    }
    lap("ready");
    PdfTextStore *store = viewer.document()->textStore();
    QObject::connect(store, &PdfTextStore::completed, &app, [&lap] { lap("page texts"); });
    bool indexDone = params.textIndexPath.isEmpty();
    // The wait above already ran events, so the index may have been written before this connection
    // exists. The last wait therefore asks isIndexWritten() as well.
    QObject::connect(store, &PdfTextStore::indexWritten, &app, [&indexDone] { indexDone = true; });
    auto *searcher = new ViewerTextSearcher(new PdfTextSearchService(&holder.controller()), holder);
    holder.replaceTextSearcher(searcher);

    QTextStream out(stdout);
    for (const QString &query : arguments.mid(1)) {
        searcher->startTextSearch(query);
        waitFor([&] { return !searcher->isSearching(); });
        for (const PdfTextMatch &match : searcher->matches()) {
            out << match.pageNumber << '\t' << match.start << '\t' << match.end << '\t'
                << oneLine(pdfDisplayText(match.excerpt)) << '\n';
        }
        out << "count: " << searcher->matches().size() << '\n';
        // Hands over the results of one query before the next starts, and before its lap is
        // printed.
        out.flush();
        lap("query");
    }
    // An index being written is finished before leaving.
    waitFor([&] { return indexDone || store->isIndexWritten(); }, 60000);
    return 0;
}
