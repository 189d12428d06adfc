// search_tab [--file PDF] [--word WORD] [--page N]: the Search tab's results list taking in a
// long search (the word "harmony" finds about 19,000 matches in the 2000-page sample), against
// the same search with no tab showing, in the same run and over the same extracted texts:
// - how long until the search ends, and until every row of the list is measured;
// - the frames while that happens (from when a 60 Hz frame was due until its paint ended):
//   median, 95th percentile and longest, with and without the tab;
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
#include "views/reader/pdf_search_tab.h"
#include "views/reader/search_result_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

// Frames as a 60 Hz display asks for them: every 16 ms the probed widget is marked for
// repainting, and the frame's time runs from when it was due until its paint has ended. That is
// what the user sees: the work the frame had to wait behind, then the paint itself.
class FrameProbe : public QObject
{
public:
    static constexpr int kIntervalMs = 16;

    FrameProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // When it was due on the display's steady beat, not when the loop got to it.
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 beat = qint64(kIntervalMs) * 1'000'000;
            m_due = now - (now - m_start) % beat;
            m_widget->update();
        });
    }

    void start(QWidget *widget)
    {
        frames.clear();
        m_widget = widget;
        m_widget->installEventFilter(this);
        m_clock.start();
        m_start = 0;
        m_due = -1;
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        m_widget->removeEventFilter(this);
    }

    QList<double> frames;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_due < 0)
            return false;
        // The paint runs here, so that its end can be taken.
        m_widget->removeEventFilter(this);
        QCoreApplication::sendEvent(m_widget, event);
        m_widget->installEventFilter(this);
        frames.append((m_clock.nsecsElapsed() - m_due) / 1e6);
        m_due = -1;
        return true;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QPointer<QWidget> m_widget;
    qint64 m_start = 0;
    qint64 m_due = -1;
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

void printFrames(const QString &name, const QList<double> &frames)
{
    print(name + QStringLiteral("_frames"), QString::number(frames.size()));
    print(name + QStringLiteral("_frame_median_ms"), median(frames));
    print(name + QStringLiteral("_frame_p95_ms"), percentile(frames, 0.95));
    print(name + QStringLiteral("_frame_max_ms"), percentile(frames, 1.0));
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

    FrameProbe probe;
    // The search alone; the frames are those of a plain window of the same size.
    QWidget plain;
    plain.resize(480, 560);
    plain.show();
    // Nothing running: what a frame takes anyway (the platform gathers updates before painting).
    probe.start(&plain);
    waitFor([&] { return probe.frames.size() >= 30; });
    probe.stop();
    const QList<double> idleFrames = probe.frames;
    goTo(holder, startPage);
    QElapsedTimer clock;
    clock.start();
    probe.start(&plain);
    searcher->startTextSearch(word);
    waitFor([&] { return !searcher->isSearching(); });
    probe.stop();
    const double bareSearchMs = clock.nsecsElapsed() / 1e6;
    const QList<double> bareFrames = probe.frames;
    searcher->resetTextSearch();
    plain.hide();

    // The same search with the tab showing its results.
    FocusRequest focusRequest;
    PdfSearchTab tab(holder, focusRequest);
    tab.resize(480, 560);
    tab.show();
    SearchResultList *list = tab.loadedTab()->resultList();
    goTo(holder, startPage);
    clock.restart();
    probe.start(list->viewport());
    searcher->startTextSearch(word);
    waitFor([&] { return !searcher->isSearching(); });
    const double tabSearchMs = clock.nsecsElapsed() / 1e6;
    waitFor(
        [&] { return list->measuredRowCount() == list->items().size() && !list->isMeasuringScheduled(); });
    probe.stop();
    const double measuredMs = clock.nsecsElapsed() / 1e6;
    const QList<double> tabFrames = probe.frames;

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
    printFrames(QStringLiteral("idle"), idleFrames);
    print(QStringLiteral("search_alone_ms"), bareSearchMs);
    printFrames(QStringLiteral("search_alone"), bareFrames);
    print(QStringLiteral("search_with_tab_ms"), tabSearchMs);
    print(QStringLiteral("search_with_tab_all_rows_measured_ms"), measuredMs);
    printFrames(QStringLiteral("search_with_tab"), tabFrames);
    print(QStringLiteral("scroll_paints"), QString::number(paints.size()));
    print(QStringLiteral("scroll_paint_median_ms"), median(paints));
    print(QStringLiteral("scroll_paint_p95_ms"), percentile(paints, 0.95));
    print(QStringLiteral("scroll_paint_max_ms"), percentile(paints, 1.0));
    // Headline: the frame budget (8 ms at the 95th percentile) over the worse of the frames while
    // results stream in and the paints while scrolling; >= 1 meets it. The search alone above is
    // the reference the tab's frames compare with.
    const double worst95 = std::max(percentile(tabFrames, 0.95), percentile(paints, 0.95));
    print(QStringLiteral("ratio"), 8.0 / std::max(0.001, worst95));
    return 0;
}
