/*
 * Exercises the outline tab as a widget: what it shows as the outline held by a
 * SharedPdfViewerControllerHolder changes, and how clicks and keys act on its tree. The small
 * helpers build outlines and look widgets up by object name, so checks read positions and
 * visibility from the live tab. Tests of layout and keys feed a holder by hand and need no
 * document. Tests of navigation use ViewerFixture, where a generated PDF, a view page and the tab
 * share one holder, and a click in the tab shows up as a page change in the controller and a
 * pageSettled signal.
 */
#include "../pdfviewer/pdf_test_files.h"
#include "models/pdf_document_config.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "services/app_log_service.h"
#include "task_test_support.h"
#include "views/material/text_view.h"
#include "views/reader/pdf_outline_tab.h"
#include "widget_test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

PdfOutlineNode node(const QString &title, std::optional<PdfDestination> destination,
                    QList<PdfOutlineNode> children = {})
{
    return PdfOutlineNode{title, std::move(destination), std::move(children)};
}

PdfDestination xyzOn(int page)
{
    return PdfDestination{page, PdfDestinationKind::xyz, {0.0, 700.0, std::nullopt}};
}

// Intro > (Part A > Deep, Part B), Whole, Missing (a page the document does not have).
QList<PdfOutlineNode> sampleOutline()
{
    return {node(QStringLiteral("Intro"), xyzOn(1),
                 {node(QStringLiteral("Part A"), xyzOn(2), {node(QStringLiteral("Deep"), xyzOn(3))}),
                  node(QStringLiteral("Part B"), std::nullopt)}),
            node(QStringLiteral("Whole"), PdfDestination{2, PdfDestinationKind::fit, {}}),
            node(QStringLiteral("Missing"), xyzOn(40))};
}

// Joins the texts of the visible TextViews below the tab. With the tree on display the expected
// result is empty, so this picks up the placeholder messages and not the entry titles.
QString shownText(const QWidget &tab)
{
    QStringList texts;
    for (const TextView *text : tab.findChildren<TextView *>()) {
        if (text->isVisibleTo(&tab))
            texts << text->text();
    }
    return texts.join(QLatin1Char('|'));
}

// Finds a title by object name and returns null when there is none. The lookup goes by name alone,
// so titles must be unique within an outline used here.
QWidget *title(const QWidget &tab, const QString &name)
{
    return tab.findChild<QWidget *>(QStringLiteral("outline-title-") + name);
}

QAbstractButton *toggle(const QWidget &tab, const QString &name)
{
    return tab.findChild<QAbstractButton *>(QStringLiteral("outline-toggle-") + name);
}

// A row that does not exist and a row that is hidden both count as not shown, so a check holds
// whether closed levels are hidden or have no widgets at all.
bool rowShown(const QWidget &tab, const QString &name)
{
    const QWidget *row = title(tab, name);
    return row && row->isVisibleTo(&tab);
}

// A three-page document open in the view page, with the tab beside it on the same holder.
struct ViewerFixture
{
    ViewerFixture()
    {
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        path = dir.filePath(QStringLiteral("outline.pdf"));
        // The text PDF is written first because addStructure reads it and writes the result to a
        // second file, the one the page opens.
        test::writeTextPdf(plain, test::letterPages(3));
        test::addStructure(plain, path);
        // The window is the parent of both widgets and deletes them; the raw pointers in the
        // fixture own nothing.
        page = new EmbeddedPdfViewPage(path, PdfDocumentConfig::handbook(), holder, &window);
        tab = new PdfOutlineTab(holder, &window);
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(page, 2);
        layout->addWidget(tab, 1);
        window.resize(900, 600);
        window.show();
        // A failure here only warns, since QVERIFY would merely return from the constructor and
        // let the test run on. Tests check isReady() themselves.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not shown");
        // Waits for the outline as well as the controller, so a test never starts while the tab is
        // still on its waiting text.
        if (!QTest::qWaitFor([this] { return holder.controller().isReady() && holder.outline(); }, 15000))
            qWarning("the document did not open");
    }

    // Members are destroyed in reverse order, so the directory and the PDF in it outlast the
    // window and the page showing the file.
    QTemporaryDir dir;
    QString path;
    // Declared first, gone last: the page reports to it until it is destroyed.
    SharedPdfViewerControllerHolder holder;
    QWidget window;
    EmbeddedPdfViewPage *page;
    PdfOutlineTab *tab;
};

// Reads the whole file on each call, so a polling check sees lines added since the last one. A
// missing directory or unreadable file gives an empty string.
QString logText()
{
    const std::optional<QString> logs = AppLogService::instance().logsDirectory();
    if (!logs)
        return {};
    QFile file(QDir(*logs).filePath(QString::fromLatin1(AppLogService::kCurrentFileName)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestPdfOutlineTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        // Must come before the removal below: test mode redirects writableLocation, and without it
        // the real application data would be deleted.
        QStandardPaths::setTestModeEnabled(true);
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        // Initialized after the cleanup, so the log starts without lines from an earlier run.
        test::awaitTask(AppLogService::instance().initialize());
        QVERIFY(AppLogService::instance().logsDirectory());
    }

    void textsUntilThereIsAnOutline()
    {
        SharedPdfViewerControllerHolder holder;
        PdfOutlineTab tab(holder);
        tab.show();
        QCOMPARE(shownText(tab), QStringLiteral("Table of content becomes available once the PDF loads."));
        QVERIFY(!tab.tree());

        // An empty list means a document without an outline, while nullopt means none has been
        // loaded; the tab has a different text for each.
        holder.replaceOutline(QList<PdfOutlineNode>{});
        QTRY_COMPARE(shownText(tab), QStringLiteral("This document has no table of content."));

        holder.replaceOutline(sampleOutline());
        QTRY_VERIFY(tab.tree());
        QTRY_VERIFY(rowShown(tab, QStringLiteral("Intro")));
        QCOMPARE(shownText(tab), QString());

        // The document went away: back to waiting.
        holder.replaceOutline(std::nullopt);
        QTRY_COMPARE(shownText(tab),
                     QStringLiteral("Table of content becomes available once the PDF loads."));
        QVERIFY(!tab.tree());
    }

    // Top level open, deeper levels closed; the arrow opens and closes one entry; each level
    // indents its title by 16.
    void expandAndCollapse()
    {
        SharedPdfViewerControllerHolder holder;
        // Set before the tab exists, so the tab has to pick up an outline already held and not
        // just later changes.
        holder.replaceOutline(sampleOutline());
        PdfOutlineTab tab(holder);
        tab.resize(320, 400);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QTRY_VERIFY(rowShown(tab, QStringLiteral("Missing")));
        QVERIFY(rowShown(tab, QStringLiteral("Intro")));
        QVERIFY(rowShown(tab, QStringLiteral("Whole")));
        QVERIFY(!rowShown(tab, QStringLiteral("Part A")));
        QVERIFY(toggle(tab, QStringLiteral("Intro")));
        QVERIFY(!toggle(tab, QStringLiteral("Whole"))); // no children, empty slot

        QTest::mouseClick(toggle(tab, QStringLiteral("Intro")), Qt::LeftButton);
        QTRY_VERIFY(rowShown(tab, QStringLiteral("Part B")));
        QVERIFY(rowShown(tab, QStringLiteral("Part A")));
        QVERIFY(!rowShown(tab, QStringLiteral("Deep")));
        const auto left = [&](const QString &name) { return title(tab, name)->mapTo(&tab, QPoint()).x(); };
        QCOMPARE(left(QStringLiteral("Part A")) - left(QStringLiteral("Intro")), PdfOutlineTab::kLevelIndent);
        // Titles line up whether or not their entry has an arrow.
        QCOMPARE(left(QStringLiteral("Part B")), left(QStringLiteral("Part A")));

        QTest::mouseClick(toggle(tab, QStringLiteral("Part A")), Qt::LeftButton);
        QTRY_VERIFY(rowShown(tab, QStringLiteral("Deep")));
        QCOMPARE(left(QStringLiteral("Deep")) - left(QStringLiteral("Intro")),
                 2 * PdfOutlineTab::kLevelIndent);

        // Right to left, the indent is on the right.
        tab.setLayoutDirection(Qt::RightToLeft);
        // Gives the right edge in tab coordinates. Mirrored, deeper titles end further left, so
        // Intro minus Deep is positive: two levels of 16 make 32.
        const auto right = [&](const QString &name) {
            const QWidget *widget = title(tab, name);
            return widget->mapTo(&tab, QPoint(widget->width(), 0)).x();
        };
        QTRY_COMPARE(right(QStringLiteral("Intro")) - right(QStringLiteral("Deep")),
                     2 * PdfOutlineTab::kLevelIndent);
        QVERIFY(toggle(tab, QStringLiteral("Intro"))->mapTo(&tab, QPoint()).x() >
                right(QStringLiteral("Intro")));
        tab.setLayoutDirection(Qt::LeftToRight);

        // Part A is still open at this point, yet closing Intro must hide Deep along with it.
        QTest::mouseClick(toggle(tab, QStringLiteral("Intro")), Qt::LeftButton);
        QTRY_VERIFY(!rowShown(tab, QStringLiteral("Part A")));
        QVERIFY(!rowShown(tab, QStringLiteral("Deep")));
        QVERIFY(rowShown(tab, QStringLiteral("Whole")));
    }

    void keyboardWalksTheTree()
    {
        SharedPdfViewerControllerHolder holder;
        holder.replaceOutline(sampleOutline());
        PdfOutlineTab tab(holder);
        tab.resize(320, 400);
        tab.show();
        QVERIFY(QTest::qWaitForWindowActive(&tab));
        QTreeView *tree = tab.tree();
        tree->setFocus(Qt::TabFocusReason);
        const auto current = [&] { return tree->currentIndex().data().toString(); };
        // No key has been pressed yet: taking the focus is enough to make the first entry current.
        QCOMPARE(current(), QStringLiteral("Intro"));
        // Right opens the closed entry without moving, which is why the next Down lands on Part A.
        QTest::keyClick(tree, Qt::Key_Right);
        QTRY_VERIFY(rowShown(tab, QStringLiteral("Part A")));
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(current(), QStringLiteral("Part A"));
        // On a closed child Left moves to the parent; pressed again on the open parent it closes
        // it, and Down then skips the hidden children to Whole.
        QTest::keyClick(tree, Qt::Key_Left);
        QCOMPARE(current(), QStringLiteral("Intro"));
        QTest::keyClick(tree, Qt::Key_Left);
        QTRY_VERIFY(!rowShown(tab, QStringLiteral("Part A")));
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(current(), QStringLiteral("Whole"));
    }

    // A tapped title, or Enter on the current entry, goes to the destination and announces
    // the page; an entry without destination does nothing.
    void tapGoesToTheDestination()
    {
        ViewerFixture f;
        QVERIFY(f.holder.controller().isReady());
        PdfViewerController &controller = f.holder.controller();
        QCOMPARE(controller.pageNumber(), 1);
        QSignalSpy settled(&f.holder, &SharedPdfViewerControllerHolder::pageSettled);
        QTRY_VERIFY(rowShown(*f.tab, QStringLiteral("Whole")));

        QTest::mouseClick(title(*f.tab, QStringLiteral("Whole")), Qt::LeftButton);
        // Arrival is awaited through the signal before the page number is read, because the
        // navigation need not finish within the click.
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(controller.pageNumber(), 2);

        QTest::mouseClick(toggle(*f.tab, QStringLiteral("Intro")), Qt::LeftButton);
        QTRY_VERIFY(rowShown(*f.tab, QStringLiteral("Part B")));
        QTreeView *tree = f.tab->tree();
        tree->setFocus(Qt::TabFocusReason);
        tree->setCurrentIndex(tree->model()->index(0, 0));
        QTest::keyClick(tree, Qt::Key_Enter);
        QTRY_COMPARE(settled.count(), 2);
        QCOMPARE(controller.pageNumber(), 1);

        // "Broken" in the file points at no page: the reader gives it no destination.
        const QRectF before = controller.visibleRect();
        QTRY_VERIFY(rowShown(*f.tab, QStringLiteral("Broken")));
        QTest::mouseClick(title(*f.tab, QStringLiteral("Broken")), Qt::LeftButton);
        // Nothing can signal that a navigation did not happen, so this leaves time for a wrong one
        // to show up before the count is compared.
        QTest::qWait(50);
        QCOMPARE(settled.count(), 2);
        // Comparing the visible rectangle also catches a scroll within the same page, which the
        // page number would miss.
        QCOMPARE(controller.visibleRect(), before);
    }

    // A destination the viewer cannot reach leaves the view where it was and is only logged.
    void unreachableDestinationIsLogged()
    {
        ViewerFixture f;
        PdfViewerController &controller = f.holder.controller();
        QVERIFY(controller.isReady());
        // Swaps only the outline while the three-page document stays open, which yields an entry
        // for page 40 that the viewer cannot reach.
        f.holder.replaceOutline(sampleOutline());
        QTRY_VERIFY(rowShown(*f.tab, QStringLiteral("Missing")));
        // Broken comes from the file's own outline, so its absence shows that the tab has switched
        // to the new one.
        QVERIFY(!rowShown(*f.tab, QStringLiteral("Broken")));
        QSignalSpy settled(&f.holder, &SharedPdfViewerControllerHolder::pageSettled);
        const QRectF before = controller.visibleRect();

        QTest::mouseClick(title(*f.tab, QStringLiteral("Missing")), Qt::LeftButton);
        const QString line =
            QStringLiteral("PdfOutlineTab: unable to go to page 40 (the document has no page 40).");
        QTRY_VERIFY(logText().contains(line));
        // The stack trace follows the message on the next lines.
        const QString after = logText().section(line, 1);
        QVERIFY2(after.startsWith(QStringLiteral("\n#")), qPrintable(after.left(200)));
        QCOMPARE(settled.count(), 0);
        QCOMPARE(controller.visibleRect(), before);
        // The failed attempt must also end the in-flight state, not just leave the view alone.
        QVERIFY(!f.holder.isNavigationInFlight());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestPdfOutlineTab)
#include "tst_pdf_outline_tab.moc"
