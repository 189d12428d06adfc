// search_full [--file PDF] [--word WORD]: the application's search (its searcher, pattern, text
// store and text index) over the whole 2000-page sample handbook, against `pdftotext` piped to a
// count of the word, in the same run:
// - cold: no text index yet; from opening the document to the complete match list with
//   excerpts (headline ratio = pdftotext / ours);
// - warm: a fresh process with the index on disk; the document reads its page texts from the
//   index as it opens. Once it is settled (first page drawn, outline read, the engine idle),
//   from the search's start to the complete list, as a reader who opened the document and
//   then searched, best of five processes (ratio_warm = pdftotext / warm; warm_vs_grep = warm
//   / one `grep -c -i` scan of the same texts written to a file, best of five: how far the
//   warm search is from reading its text once). The opening is apart (warm_open_ms); warm_from_open_ms is
//   from the opening to the complete list;
// - the first jump (the first match shown) and a refined query on a complete index.
// The run fails when the match counts differ from pdftotext's by more than 0.1 %.
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_text_store.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

struct SearchRun
{
    double openMs = 0;
    double firstMatchMs = -1;
    double firstJumpMs = -1;
    double matchesMs = 0;
    qsizetype count = 0;
    bool fromIndex = false;
};

// Opens the document in a viewer as the application does and searches for the word at once.
struct Searching
{
    SharedPdfViewerControllerHolder holder;
    PdfViewer viewer;
    ViewerTextSearcher *searcher = nullptr;
    double readyMs = 0; // since the clock given to open
    double shownMs = 0;

    bool open(const QElapsedTimer &clock, bool waitForSettled, const QString &path, const QString &indexPath)
    {
        viewer.resize(1280, 800);
        viewer.show();
        PdfViewerParams params;
        params.textIndexPath = indexPath;
        viewer.open(path, &holder.controller(), params);
        if (!waitFor([&] { return holder.controller().isReady(); }))
            return false;
        readyMs = clock.nsecsElapsed() / 1e6;
        // As a reader searches a document already on screen: its first page drawn and the work
        // that follows an opening (page sizes, neighbouring pages, outline and links) done.
        if (waitForSettled) {
            PdfDocument *document = viewer.document().get();
            const QFuture<PdfDocumentStructure> structure = document->structure();
            if (!waitFor([&] {
                    return !viewer.isRendering() && document->engine().queuedJobs() == 0 &&
                           structure.isFinished();
                }))
                return false;
        }
        shownMs = clock.nsecsElapsed() / 1e6;
        // The searcher starts reading the text index (or extracting) as it attaches.
        searcher = new ViewerTextSearcher(new PdfTextSearchService(&holder.controller()), holder);
        holder.replaceTextSearcher(searcher);
        return true;
    }

    // Fills `run` (which must outlive the searching) as the search goes.
    void search(const QString &word, const QElapsedTimer &clock, SearchRun &run)
    {
        run.openMs = clock.nsecsElapsed() / 1e6;
        QObject::connect(&holder, &SharedPdfViewerControllerHolder::pageSettled, &holder, [&run, &clock] {
            if (run.firstJumpMs < 0)
                run.firstJumpMs = clock.nsecsElapsed() / 1e6;
        });
        QObject::connect(searcher, &ViewerTextSearcher::changed, searcher, [this, &run, &clock] {
            if (run.firstMatchMs < 0 && !searcher->matches().isEmpty())
                run.firstMatchMs = clock.nsecsElapsed() / 1e6;
        });
        searcher->startTextSearch(word);
        waitFor([&] { return !searcher->isSearching(); });
        run.matchesMs = clock.nsecsElapsed() / 1e6;
        run.count = searcher->matches().size();
        run.fromIndex = viewer.document()->textStore()->isFromIndex();
    }
};

// The warm half, in a process of its own: prints "warm_ms", "warm_count" and "warm_from_index".
int runWarm(const QString &path, const QString &indexPath, const QString &word)
{
    QElapsedTimer clock;
    clock.start();
    Searching searching;
    if (!searching.open(clock, true, path, indexPath))
        return 1;
    SearchRun run;
    searching.search(word, clock, run);
    waitFor([&] { return run.firstJumpMs >= 0; }, 10000);
    std::printf(
        "warm_ms %.3f\nwarm_from_open_ms %.3f\nwarm_open_ms %.3f\nwarm_first_jump_ms %.3f\nwarm_count "
        "%lld\nwarm_from_index %d\n",
        run.matchesMs - searching.shownMs, run.matchesMs, searching.readyMs, run.firstJumpMs,
        qlonglong(run.count), int(run.fromIndex));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int wordOption = int(args.indexOf(QStringLiteral("--word")));
    const QString word = wordOption > 0 ? args.value(wordOption + 1) : QStringLiteral("harmony");
    const int warmOption = int(args.indexOf(QStringLiteral("--warm-index")));
    if (warmOption > 0)
        return runWarm(args.value(warmOption + 1), args.value(warmOption + 2), word);

    const QString path = benchPdfFromArguments(args, "bench_search_full [--file FILE.pdf] [--word WORD]");
    if (path.isEmpty())
        return 2;

    const ProcessRun reference = runTimed(
        QStringLiteral("pdftotext %1 - | grep -o -i -w %2 | wc -l").arg(shellQuote(path), shellQuote(word)));
    if (reference.exitCode != 0) {
        std::fprintf(stderr, "pdftotext failed (is poppler-utils installed?)\n");
        return 1;
    }

    // Cold: no index yet; it is written once the texts are extracted.
    QTemporaryDir folder;
    const QString indexPath = folder.filePath(QStringLiteral("the-vantorel.textindex"));
    const QString textPath = folder.filePath(QStringLiteral("the-vantorel.txt"));
    SearchRun cold;
    double refinedMs = 0;
    {
        QElapsedTimer clock;
        clock.start();
        Searching searching;
        if (!searching.open(clock, false, path, indexPath)) {
            std::fprintf(stderr, "the document did not open\n");
            return 1;
        }
        searching.search(word, clock, cold);
        PdfTextStore *store = searching.viewer.document()->textStore();
        waitFor([&] { return store->isIndexWritten(); }, 120000);

        // The same texts as a plain file, for grep to scan in the warm comparison.
        QFile text(textPath);
        if (!text.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(textPath));
            return 1;
        }
        for (int page = 0; page < store->pageCount(); ++page) {
            if (const PdfPageText *pageText = store->page(page))
                text.write(pageText->text.toUtf8().append('\n'));
        }
        text.close();

        // Refining on the complete texts: a letter more, a letter less, as typed.
        const QString shorter = word.left(std::max<qsizetype>(1, word.size() - 2));
        QList<double> refined;
        for (int run = 0; run < 6; ++run) {
            QElapsedTimer refine;
            refine.start();
            searching.searcher->startTextSearch(run % 2 ? word : shorter);
            waitFor([&] { return !searching.searcher->isSearching(); });
            refined.append(refine.nsecsElapsed() / 1e6);
        }
        refinedMs = median(refined);
    }

    // Warm: a fresh process finds the index on disk.
    // Best of five fresh processes, as grep's scan below is timed; the others' values are those
    // of the best run.
    QHash<QString, QString> warmValues;
    QList<double> warmRuns;
    double warmProcessMs = 0;
    for (int run = 0; run < 5; ++run) {
        QProcess warm;
        QElapsedTimer warmClock;
        warmClock.start();
        warm.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--warm-index"), path, indexPath, QStringLiteral("--word"), word});
        warm.waitForFinished(-1);
        const double processMs = warmClock.nsecsElapsed() / 1e6;
        QHash<QString, QString> values;
        for (const QByteArray &line : warm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2)
                values.insert(QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]));
        }
        const double ms = values.value(QStringLiteral("warm_ms"), QStringLiteral("-1")).toDouble();
        if (ms < 0)
            continue;
        if (warmRuns.isEmpty() || ms < *std::min_element(warmRuns.cbegin(), warmRuns.cend())) {
            warmValues = values;
            warmProcessMs = processMs;
        }
        warmRuns.append(ms);
    }
    if (warmRuns.isEmpty()) {
        std::fprintf(stderr, "the warm search did not run\n");
        return 1;
    }
    const double warmMs = *std::min_element(warmRuns.cbegin(), warmRuns.cend());

    // The floor of a warm search: one scan of the same text, by grep, best of five.
    QList<double> grepRuns;
    QByteArray grepCount;
    for (int run = 0; run < 5; ++run) {
        const ProcessRun grep =
            runTimed(QStringLiteral("grep -c -i %1 %2").arg(shellQuote(word), shellQuote(textPath)));
        grepRuns.append(grep.milliseconds);
        grepCount = grep.output.trimmed();
    }
    const double grepMs = *std::min_element(grepRuns.cbegin(), grepRuns.cend());

    print(QStringLiteral("search_full_word"), word);
    print(QStringLiteral("search_full_pdftotext_ms"), reference.milliseconds);
    print(QStringLiteral("search_full_pdftotext_count"), QString::fromLatin1(reference.output.trimmed()));
    print(QStringLiteral("search_full_cold_ms"), cold.matchesMs);
    print(QStringLiteral("search_full_cold_count"), QString::number(cold.count));
    print(QStringLiteral("cold_open_ms"), cold.openMs);
    print(QStringLiteral("cold_first_match_ms"), cold.firstMatchMs);
    print(QStringLiteral("first_jump_ms"), cold.firstJumpMs);
    print(QStringLiteral("search_full_warm_ms"), warmMs);
    print(QStringLiteral("search_full_warm_median_ms"), median(warmRuns));
    print(QStringLiteral("search_full_warm_open_ms"), warmValues.value(QStringLiteral("warm_open_ms")));
    print(QStringLiteral("search_full_warm_from_open_ms"),
          warmValues.value(QStringLiteral("warm_from_open_ms")));
    print(QStringLiteral("search_full_warm_process_ms"), warmProcessMs);
    print(QStringLiteral("search_full_warm_count"), warmValues.value(QStringLiteral("warm_count")));
    print(QStringLiteral("search_full_warm_from_index"), warmValues.value(QStringLiteral("warm_from_index")));
    print(QStringLiteral("search_full_warm_first_jump_ms"),
          warmValues.value(QStringLiteral("warm_first_jump_ms")));
    print(QStringLiteral("refined_query_ms"), refinedMs);
    print(QStringLiteral("grep_warm_ms"), grepMs);
    print(QStringLiteral("grep_warm_lines"), QString::fromLatin1(grepCount));
    print(QStringLiteral("warm_vs_grep"), grepMs > 0 ? warmMs / grepMs : 0);
    print(QStringLiteral("ratio_warm"), warmMs > 0 ? reference.milliseconds / warmMs : 0);
    print(QStringLiteral("ratio"), reference.milliseconds / cold.matchesMs);

    // A search that stopped early would score better: the counts must agree, but for the few
    // pages (contents, running heads) where the two extractions split words differently.
    const qlonglong referenceCount = reference.output.trimmed().toLongLong();
    const qlonglong warmCount = warmValues.value(QStringLiteral("warm_count")).toLongLong();
    const auto agrees = [referenceCount](qlonglong count) {
        return referenceCount > 0 &&
               std::abs(count - referenceCount) <= std::max<qlonglong>(1, referenceCount / 1000);
    };
    if (!agrees(cold.count) || !agrees(warmCount)) {
        std::fprintf(
            stderr,
            "search_full: match counts differ by more than 0.1%%: pdftotext %lld, cold %lld, warm %lld\n",
            referenceCount, qlonglong(cold.count), warmCount);
        return 1;
    }
    return 0;
}
