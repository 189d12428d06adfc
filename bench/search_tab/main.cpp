// search_tab [--file PDF] [--word WORD] [--page N]: the Search tab's results list taking in a
// long search (the word "harmony" finds about 19,000 matches in the 2000-page sample), against
// the same search with no tab showing, in the same run and over the same extracted texts:
// - how long until the search ends, and until every row of the list is measured;
// - the turns of the event loop while that happens (what a frame has to wait for): median,
//   95th percentile and longest, with and without the tab;
// - painting the list while scrolling through it: median and longest paint.
// Ratio: 8 ms over the larger 95th percentile of the two (goal >= 1).
// The search starts on page N (1000 by default), so that it wraps around and inserts the
// earlier pages' results above the rows already shown.
#include "input/focus_request.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "views/pdf_search_tab.h"
#include "views/search_result_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

// The length of every turn of the event loop while it runs: a zero timer comes back once per
// turn, so the time between two calls is what anything waiting (a frame) waited.
class TurnClock : public QObject
{
public:
    TurnClock()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            turns.append((now - m_last) / 1e6);
            m_last = now;
        });
    }

    void start()
    {
        turns.clear();
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    QList<double> turns;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

void goTo(SharedPdfViewerControllerHolder &holder, int page)
{
    bool done = false;
    QCoro::Task<> task = holder.runSerializedNavigation([&holder, &done, page]() -> QCoro::Task<> {
        co_await goToPageKeepingZoom(holder.controller(), page);
        done = true;
    });
    waitFor([&] { return done; }, 30000);
}

void printTurns(const QString &name, const QList<double> &turns)
{
    print(name + QStringLiteral("_turn_median_ms"), median(turns));
    print(name + QStringLiteral("_turn_p95_ms"), percentile(turns, 0.95));
    print(name + QStringLiteral("_turn_max_ms"), percentile(turns, 1.0));
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int wordOption = int(args.indexOf(QStringLiteral("--word")));
    const QString word = wordOption > 0 ? args.value(wordOption + 1) : QStringLiteral("harmony");
    const int pageOption = int(args.indexOf(QStringLiteral("--page")));
    const int startPage = pageOption > 0 ? args.value(pageOption + 1).toInt() : 1000;
    const QString path =
        benchPdfFromArguments(args, "bench_search_tab [--file FILE.pdf] [--word WORD] [--page N]");
    if (path.isEmpty())
        return 2;

    SharedPdfViewerControllerHolder holder;
    PdfViewer viewer;
    viewer.resize(1280, 800);
    viewer.show();
    viewer.open(path, &holder.controller(), PdfViewerParams{});
    if (!waitFor([&] { return holder.controller().isReady(); })) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    auto *searcher = new ViewerTextSearcher(new PdfTextSearchService(&holder.controller()), holder);
    holder.replaceTextSearcher(searcher);

    // Every page's text extracted once, so both runs search the same texts in memory.
    searcher->startTextSearch(word);
    waitFor([&] { return !searcher->isSearching(); });
    searcher->resetTextSearch();

    TurnClock turns;
    // The search alone.
    goTo(holder, startPage);
    QElapsedTimer clock;
    clock.start();
    turns.start();
    searcher->startTextSearch(word);
    waitFor([&] { return !searcher->isSearching(); });
    turns.stop();
    const double bareSearchMs = clock.nsecsElapsed() / 1e6;
    const QList<double> bareTurns = turns.turns;
    searcher->resetTextSearch();

    // The same search with the tab showing its results.
    FocusRequest focusRequest;
    PdfSearchTab tab(holder, focusRequest);
    tab.resize(480, 560);
    tab.show();
    SearchResultList *list = tab.loadedTab()->resultList();
    goTo(holder, startPage);
    clock.restart();
    turns.start();
    searcher->startTextSearch(word);
    waitFor([&] { return !searcher->isSearching(); });
    const double tabSearchMs = clock.nsecsElapsed() / 1e6;
    waitFor(
        [&] { return list->measuredRowCount() == list->items().size() && !list->isMeasuringScheduled(); });
    turns.stop();
    const double measuredMs = clock.nsecsElapsed() / 1e6;
    const QList<double> tabTurns = turns.turns;

    // Scrolling through the list a wheel step at a time, painting each step.
    QList<double> paints;
    QScrollBar *bar = list->verticalScrollBar();
    for (int value = 0, step = 0; value <= bar->maximum() && step < 2000; value += 485, ++step) {
        bar->setValue(value);
        QElapsedTimer paint;
        paint.start();
        list->viewport()->repaint();
        paints.append(paint.nsecsElapsed() / 1e6);
    }

    print(QStringLiteral("search_tab_word"), word);
    print(QStringLiteral("search_tab_matches"), QString::number(searcher->matches().size()));
    print(QStringLiteral("search_tab_rows"), QString::number(list->items().size()));
    print(QStringLiteral("search_alone_ms"), bareSearchMs);
    printTurns(QStringLiteral("search_alone"), bareTurns);
    print(QStringLiteral("search_with_tab_ms"), tabSearchMs);
    print(QStringLiteral("search_with_tab_all_rows_measured_ms"), measuredMs);
    printTurns(QStringLiteral("search_with_tab"), tabTurns);
    print(QStringLiteral("scroll_paints"), QString::number(paints.size()));
    print(QStringLiteral("scroll_paint_median_ms"), median(paints));
    print(QStringLiteral("scroll_paint_p95_ms"), percentile(paints, 0.95));
    print(QStringLiteral("scroll_paint_max_ms"), percentile(paints, 1.0));
    // Headline: the frame budget (8 ms at the 95th percentile) over the worse of the turns while
    // results stream in and the paints while scrolling; >= 1 meets it. The search alone above is
    // the reference the tab's turns compare with.
    const double worst95 = std::max(percentile(tabTurns, 0.95), percentile(paints, 0.95));
    print(QStringLiteral("ratio"), 8.0 / std::max(0.001, worst95));
    return 0;
}
