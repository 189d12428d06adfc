// search_full [--file PDF] [--word WORD]: every match of a common word, with rectangles, in the whole
// 2000-page sample handbook, against `pdftotext` piped to a count of that word. Also times a refined query on
// the text already extracted. Ratio = pdftotext / ours.
#include "pdf_bench_support.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_text_search_service.h"
#include "pdfviewer/pdf_text_store.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QApplication>
#include <QRegularExpression>

using namespace quillmere;
using namespace quillmere::pdfbench;

namespace {

// The word, letters allowed to be split by a line-end hyphen mark.
QRegularExpression wordPattern(const QString &word)
{
    QStringList letters;
    for (const QChar c : word)
        letters.append(QRegularExpression::escape(QString(c)));
    return QRegularExpression(
        QStringLiteral("\\b") + letters.join(QString(QChar(0xFFFE)) + QLatin1Char('?')) +
            QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

bool allHaveRects(const PdfTextSearchService &search)
{
    const auto &matches = search.matches();
    return std::all_of(matches.begin(), matches.end(),
                       [](const PdfTextMatch &m) { return !m.rects.isEmpty(); });
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = benchPdfFromArguments(args, "bench_search_full [--file FILE.pdf] [--word WORD]");
    if (path.isEmpty())
        return 2;
    const int wordOption = int(args.indexOf(QStringLiteral("--word")));
    const QString word = wordOption > 0 ? args.value(wordOption + 1) : QStringLiteral("harmony");

    const ProcessRun reference = runTimed(
        QStringLiteral("pdftotext %1 - | grep -o -i -w %2 | wc -l").arg(shellQuote(path), shellQuote(word)));
    if (reference.exitCode != 0) {
        std::fprintf(stderr, "pdftotext failed (is poppler-utils installed?)\n");
        return 1;
    }

    // Ours: open, extract every page's text, find every match and its rectangles.
    QElapsedTimer clock;
    clock.start();
    PdfViewerController controller;
    PdfViewer viewer;
    viewer.resize(1280, 800);
    viewer.show();
    viewer.open(path, &controller, {});
    if (!waitFor([&] { return controller.isReady(); })) {
        std::fprintf(stderr, "the document did not open\n");
        return 1;
    }
    PdfTextSearchService search(&controller);
    search.startSearch(wordPattern(word), 1);
    waitFor([&] { return !search.isSearching(); });
    const double matchesMs = clock.nsecsElapsed() / 1e6;
    waitFor([&] { return allHaveRects(search); });
    const double oursMs = clock.nsecsElapsed() / 1e6;
    const qsizetype found = search.matches().size();

    // A refined query on the text already extracted: matches with offsets and excerpts.
    search.startSearch(wordPattern(word.left(std::max<qsizetype>(1, word.size() - 2))), 1);
    waitFor([&] { return !search.isSearching(); });
    QList<double> refined;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer refine;
        refine.start();
        search.startSearch(wordPattern(word), 1);
        waitFor([&] { return !search.isSearching(); });
        refined.append(refine.nsecsElapsed() / 1e6);
    }

    print(QStringLiteral("search_full_word"), word);
    print(QStringLiteral("search_full_pdftotext_ms"), reference.milliseconds);
    print(QStringLiteral("search_full_pdftotext_count"), QString::fromLatin1(reference.output.trimmed()));
    print(QStringLiteral("search_full_ours_matches_ms"), matchesMs);
    print(QStringLiteral("search_full_ours_ms"), oursMs);
    print(QStringLiteral("search_full_ours_count"), QString::number(found));
    print(QStringLiteral("search_full_refined_query_ms"), median(refined));
    print(QStringLiteral("ratio"), reference.milliseconds / oursMs);
    return 0;
}
