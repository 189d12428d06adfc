// Broken and hostile documents (tools/hostile_pdfs) in the PDF view page, as the application
// shows a cached document: each ends, in bounded time, in the error banner or in a document
// whose outline (possibly empty) reaches the holder; its outline entries, links, page keys and
// search all end; and the same holder then shows the sample handbook as if nothing happened.
#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_view_support.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "views/material/text_view.h"
#include "widget_test_support.h"

#include "hostile_pdf_rows.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTest>

#include <memory>

using namespace quillmere;

namespace {

constexpr int kBoundMs = 20000;

// How a task run by awaitBounded ended: a thrown exception is a fault like running too long.
struct Bounded
{
    bool finished = false;
    QString problem;
};

// Runs a task on the test's event loop for at most kBoundMs; absent when it did not end or
// threw, with the reason in `problem`.
template<typename T> std::optional<T> awaitBounded(QCoro::Task<T> task, QString *problem = nullptr)
{
    auto result = std::make_shared<std::optional<T>>();
    auto outcome = std::make_shared<Bounded>();
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> into,
       std::shared_ptr<Bounded> ended) -> QCoro::Task<> {
        try {
            *into = co_await std::move(t);
        } catch (const std::exception &error) {
            ended->problem = QStringLiteral("threw: %1").arg(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            ended->problem = QStringLiteral("threw");
        }
        ended->finished = true;
    }(std::move(task), result, outcome);
    if (!QTest::qWaitFor([&outcome] { return outcome->finished; }, kBoundMs))
        outcome->problem = QStringLiteral("did not end in time");
    if (problem)
        *problem = outcome->problem;
    return *result;
}

// Empty when the task ended normally in time; else what went wrong.
QString awaitBounded(QCoro::Task<> task)
{
    auto outcome = std::make_shared<Bounded>();
    [](QCoro::Task<> t, std::shared_ptr<Bounded> ended) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &error) {
            ended->problem = QStringLiteral("threw: %1").arg(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            ended->problem = QStringLiteral("threw");
        }
        ended->finished = true;
    }(std::move(task), outcome);
    if (!QTest::qWaitFor([&outcome] { return outcome->finished; }, kBoundMs))
        return QStringLiteral("did not end in time");
    return outcome->problem;
}

bool showsErrorBanner(const QWidget &page)
{
    for (const TextView *text : page.findChildren<TextView *>()) {
        if (text->isVisible() && text->text() == PdfDocumentConfig::handbook().unavailableTitle)
            return true;
    }
    return false;
}

// The first entries of an outline, depth first; a hostile outline may be very deep.
QList<PdfOutlineNode> firstEntries(const QList<PdfOutlineNode> &outline, qsizetype limit)
{
    QList<PdfOutlineNode> entries;
    QList<const PdfOutlineNode *> pending;
    for (auto it = outline.crbegin(); it != outline.crend(); ++it)
        pending.append(&*it);
    while (!pending.isEmpty() && entries.size() < limit) {
        const PdfOutlineNode *node = pending.takeLast();
        entries.append(PdfOutlineNode{node->title, node->destination, {}});
        for (auto it = node->children.crbegin(); it != node->children.crend(); ++it)
            pending.append(&*it);
    }
    return entries;
}

} // namespace

class TestHostilePdfViewPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
    }

    void documents_data() { test::addHostilePdfRows(QStringLiteral(QUILLMERE_HOSTILE_PDFS_DIR)); }

    void documents()
    {
        QFETCH(QString, file);
        QFETCH(int, expected);
        SharedPdfViewerControllerHolder holder;
        PdfViewerController &controller = holder.controller();
        {
            EmbeddedPdfViewPage page(file, PdfDocumentConfig::handbook(), holder);
            page.resize(900, 700);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QTRY_VERIFY_WITH_TIMEOUT(showsErrorBanner(page) || holder.outline().has_value(), kBoundMs);
            const bool shown = !showsErrorBanner(page);
            if (expected >= 0)
                QCOMPARE(shown, expected == 1);
            if (!shown) {
                QVERIFY(!controller.isReady());
                QVERIFY(!holder.documentRef());
            } else {
                QVERIFY(controller.isReady());
                QVERIFY(controller.pageCount() >= 1);
                const std::shared_ptr<PdfDocument> document = holder.documentRef();
                QVERIFY(document);

                // Every outline entry (the first hundred of a deep one) leads somewhere or is
                // refused, and the view stays on a page of the document.
                for (const PdfOutlineNode &entry : firstEntries(*holder.outline(), 100)) {
                    PdfLink link;
                    link.destination = entry.destination;
                    const QString problem = awaitBounded(followPdfLink(link, holder, {}));
                    QVERIFY2(problem.isEmpty(), qPrintable(entry.title + QStringLiteral(": ") + problem));
                    QVERIFY(controller.pageNumber().value_or(1) >= 1);
                    QVERIFY(controller.pageNumber().value_or(1) <= controller.pageCount());
                }

                // Links: only web and mail addresses reach the desktop; the others are refused.
                QString linksProblem;
                const auto links = awaitBounded(document->loadPageLinks(0), &linksProblem);
                QVERIFY2(links.has_value(), qPrintable(QStringLiteral("the links: ") + linksProblem));
                QList<QUrl> launched;
                int refused = 0;
                const auto launcher = [&launched](QUrl url) -> QCoro::Task<bool> {
                    launched << url;
                    co_return true;
                };
                for (const PdfLink &link : *links) {
                    const QString problem = awaitBounded(followPdfLink(
                        link, holder, [&refused] { ++refused; }, launcher));
                    QVERIFY2(problem.isEmpty(), qPrintable(problem));
                }
                for (const QUrl &url : launched)
                    QVERIFY2(QStringList({"http", "https", "mailto"}).contains(url.scheme()),
                             qPrintable(url.toString()));
                if (file.endsWith(QLatin1String("hostile-links.pdf")))
                    QVERIFY(refused >= 2); // javascript: and file:

                // Page keys reach the last page, and a search over the document ends.
                QTest::keyClick(page.viewer(), Qt::Key_End);
                QTRY_COMPARE_WITH_TIMEOUT(controller.pageNumber().value_or(0), controller.pageCount(),
                                          kBoundMs);
                auto *searcher = qobject_cast<ViewerTextSearcher *>(holder.textSearcher());
                QVERIFY(searcher);
                searcher->startTextSearch(QStringLiteral("hostile"));
                QTRY_VERIFY_WITH_TIMEOUT(!searcher->isSearching(), kBoundMs);
                QTRY_VERIFY_WITH_TIMEOUT(!holder.isNavigationInFlight(), kBoundMs);
            }
        }

        // The same holder takes the sample handbook next, outline and all.
        EmbeddedPdfViewPage next(QStringLiteral(QUILLMERE_SAMPLE_PDF), PdfDocumentConfig::handbook(), holder);
        next.resize(900, 700);
        next.show();
        QTRY_VERIFY_WITH_TIMEOUT(controller.isReady(), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(holder.outline().has_value() && !holder.outline()->isEmpty(), kBoundMs);
        QVERIFY(controller.pageCount() >= 240);
        QTest::keyClick(next.viewer(), Qt::Key_PageDown);
        QTRY_COMPARE_WITH_TIMEOUT(controller.pageNumber().value_or(0), 2, kBoundMs);
    }
};

QTEST_MAIN(TestHostilePdfViewPage)
#include "tst_hostile_pdf_view_page.moc"
