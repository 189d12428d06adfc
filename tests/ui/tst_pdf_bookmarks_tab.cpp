// The Bookmarks tab over a real document and preference store: its rows and their titles,
// the empty text with the user's chord, choosing and removing a row, and the page
// indicator's mark.
#include "../pdfviewer/pdf_test_files.h"
#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/pdf_bookmarks_controller.h"
#include "models/pdf_document_config.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_bookmark_title.h"
#include "pdf/pdf_page_indicator_overlay.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_document.h"
#include "platform/core/preference_store.h"
#include "task_test_support.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/icon_button.h"
#include "views/reader/pdf_bookmarks_scope.h"
#include "views/reader/pdf_bookmarks_tab.h"
#include "widget_test_support.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using test::awaitTask;

namespace {

// A node without a page keeps an empty destination, not page 0, which is how "Notes" comes to have
// nowhere to go.
PdfOutlineNode entry(const QString &title, std::optional<int> page, QList<PdfOutlineNode> children = {})
{
    std::optional<PdfDestination> destination;
    if (page) {
        destination.emplace();
        destination->pageNumber = *page;
    }
    return PdfOutlineNode{title, destination, std::move(children)};
}

// Parts start on pages 3, 4 and 6 (the cover and the preface have no entry); "Notes" has no
// destination; "Part Two" and its first section start on the same page.
QList<PdfOutlineNode> sampleOutline()
{
    // The stray spaces in "  Root   cycles " are deliberate input: outlineTitle() expects "Root
    // cycles" back, trimmed and with single spaces.
    return {
        entry(QStringLiteral("Part One"), 3, {entry(QStringLiteral("Scales"), 4)}),
        entry(QStringLiteral("Notes"), std::nullopt),
        entry(QStringLiteral("Part Two"), 6, {entry(QStringLiteral("  Root   cycles "), 6)}),
    };
}

QList<test::TestPage> sampleDocumentPages()
{
    // The tests rely on these eight pages: the indicator reads "1 / 8", and page 5 keeps its
    // generated text, which rowsFollowTheBookmarks() expects as a title. Index 0 is page 1.
    QList<test::TestPage> pages = test::letterPages(8);
    pages[0].lines = QStringList{QStringLiteral("The Cover Line"), QStringLiteral("second line")};
    pages[1].lines = QStringList{QStringLiteral("Preface to the reader")};
    return pages;
}

// Joins label and title so that one list comparison checks the number of rows, their order and
// both texts. A row still without a title gives "Page 1: ".
QStringList rowTexts(const PdfBookmarksTab &tab)
{
    QStringList texts;
    for (const PdfBookmarkRow *row : tab.rows())
        texts << row->label() + QStringLiteral(": ") + row->title();
    return texts;
}

// Returns null when no row shows the page. Callers use the result unchecked, so the page must be
// bookmarked and its row already built.
PdfBookmarkRow *rowFor(const PdfBookmarksTab &tab, int page)
{
    for (PdfBookmarkRow *row : tab.rows()) {
        if (row->page() == page)
            return row;
    }
    return nullptr;
}

} // namespace

// The test functions share one temporary directory with its PDF and preference file; init() gives
// each of them a new store and controller with no handbook bookmarks.
class TestPdfBookmarksTab : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before the controller, which is built on this store: members are destroyed in
    // reverse order, so the controller goes first.
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<PdfBookmarksController> m_bookmarks;

    QString pdfPath() const { return m_dir.filePath(QStringLiteral("sample.pdf")); }
    // Asks the current controller at each call, because init() replaces it before every test
    // function and data row.
    PdfBookmarks &handbook() const { return m_bookmarks->bookmarks(PdfDocumentType::handbook); }

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        QVERIFY(m_dir.isValid());
        QVERIFY(test::writeTextPdf(pdfPath(), sampleDocumentPages()));
    }

    void init()
    {
        // The old controller goes before the store it was built on is replaced in the next line.
        m_bookmarks.reset();
        m_store = PreferenceStore::open(m_dir.filePath(QStringLiteral("preferences.json")));
        m_bookmarks = std::make_unique<PdfBookmarksController>(*m_store);
        // The preference file outlives each test, so bookmarks left by the previous one are
        // removed here. The loop walks its own copy of the pages, as each remove() changes the
        // bookmarks.
        for (int page : QList<int>(handbook().pages()))
            awaitTask(handbook().remove(page));
    }

    void outlineTitle_data()
    {
        // A page belongs to the last entry starting on or before it. Page 5 falls under "Scales"
        // from page 4; on page 6 both "Part Two" and its child start, and the child wins. Page 40
        // still gets a title, since the function receives no page count.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("before the first entry") << 2 << QString();
        QTest::newRow("where an entry starts") << 3 << QStringLiteral("Part One");
        QTest::newRow("a nested entry") << 4 << QStringLiteral("Scales");
        QTest::newRow("inside the nested entry") << 5 << QStringLiteral("Scales");
        QTest::newRow("same page: the nested one") << 6 << QStringLiteral("Root cycles");
        QTest::newRow("after the last entry") << 40 << QStringLiteral("Root cycles");
    }

    void outlineTitle()
    {
        QFETCH(int, page);
        QFETCH(QString, title);
        QCOMPARE(pdfOutlineTitleForPage(sampleOutline(), page), title);
    }

    void firstTextLine_data()
    {
        // The second case has two lines of nothing but white space before the text; in the line
        // that counts, the double space and the tab each become one space.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("first of several") << "Chapter 1\r\nIntervals"
                                          << "Chapter 1";
        QTest::newRow("blank lines first") << " \r\n\t\nIntervals  and\tscales\n"
                                           << "Intervals and scales";
        QTest::newRow("no text") << " \r\n "
                                 << "";
    }

    void firstTextLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(pdfFirstTextLine(text), line);
    }

    void emptyTextNamesTheUsersChord_data()
    {
        // No override leaves the built-in chord in force, while an override with an empty list
        // takes the chord away, and with it the second sentence of the text.
        QTest::addColumn<ShortcutOverrides>("overrides");
        QTest::addColumn<QString>("text");
        QTest::newRow("built-in chord")
            << ShortcutOverrides{} << "No bookmarks yet. Press Ctrl+D to bookmark the current page.";
        QTest::newRow("the user's chord")
            << ShortcutOverrides{{AppAction::toggleBookmark,
                                  {AppShortcut{LogicalKey::character('b'), false, false, true, false}}}}
            << "No bookmarks yet. Press Alt+B to bookmark the current page.";
        QTest::newRow("no chord") << ShortcutOverrides{{AppAction::toggleBookmark, {}}}
                                  << "No bookmarks yet.";
    }

    void emptyTextNamesTheUsersChord()
    {
        QFETCH(ShortcutOverrides, overrides);
        QFETCH(QString, text);
        // The shortcuts and the holder are declared before the window, so they outlive the tab
        // that the window owns and deletes.
        KeyboardShortcutsController shortcuts(overrides, nullptr);
        SharedPdfViewerControllerHolder holder;
        QWidget window;
        // Installed before the tab is created under this window, so the user's chord is already
        // available when the tab is constructed.
        KeyboardShortcutsScope.install(&window, &shortcuts);
        auto *tab = new PdfBookmarksTab(holder, &handbook(), &window);
        new QHBoxLayout(&window);
        window.layout()->addWidget(tab);
        window.resize(360, 400);
        window.show();
        QCOMPARE(tab->emptyText(), text);
        QVERIFY(tab->rows().isEmpty());

        // A bookmark replaces the text; without one it comes back.
        awaitTask(handbook().toggle(2));
        // Empty here means that rows are shown instead of the text.
        QCOMPARE(tab->emptyText(), QString());
        QCOMPARE(tab->rows().size(), 1);
        awaitTask(handbook().toggle(2));
        QCOMPARE(tab->emptyText(), text);
    }

    // One row per bookmark in page order, titled by the outline entry covering the page, else
    // by the page's first line; the remove button takes the bookmark away.
    void rowsFollowTheBookmarks()
    {
        SharedPdfViewerControllerHolder holder;
        // Page 5 is bookmarked before page 1, so the expected rows prove page order and not the
        // order of adding.
        awaitTask(handbook().toggle(5));
        awaitTask(handbook().toggle(1));
        PdfBookmarksTab tab(holder, &handbook());
        tab.resize(360, 500);
        tab.show();
        // Without a document or an outline there is nothing to take a title from, but the rows are
        // already there.
        QCOMPARE(rowTexts(tab), (QStringList{"Page 1: ", "Page 5: "}));

        holder.replaceDocumentRef(PdfDocument::open(pdfPath()));
        // Titles read from the document may arrive after the call, so this check polls. Titles
        // from the outline are compared at once below.
        QTRY_COMPARE(rowTexts(tab),
                     (QStringList{"Page 1: The Cover Line", "Page 5: Page 5 of the sample text"}));
        holder.replaceOutline(sampleOutline());
        // Page 1 lies before the first entry, on page 3, and so keeps its text line; page 5
        // changes to the entry that covers it.
        QCOMPARE(rowTexts(tab), (QStringList{"Page 1: The Cover Line", "Page 5: Scales"}));

        awaitTask(handbook().toggle(2));
        QTRY_COMPARE(rowTexts(tab), (QStringList{"Page 1: The Cover Line", "Page 2: Preface to the reader",
                                                 "Page 5: Scales"}));

        rowFor(tab, 1)->removeButton()->click();
        // The click only starts the removal, so the test waits for the bookmarks to change before
        // it looks at the rows.
        QTRY_COMPARE(handbook().pages(), (QList<int>{2, 5}));
        QCOMPARE(rowTexts(tab), (QStringList{"Page 2: Preface to the reader", "Page 5: Scales"}));
        holder.replaceOutline(std::nullopt);
        holder.replaceDocumentRef(nullptr);
    }

    // Choosing a row goes to its page at the zoom the reader had, by pointer or keyboard; the
    // page indicator marks the bookmarked pages.
    void choosingARowGoesThere()
    {
        SharedPdfViewerControllerHolder holder;
        // The spy is not cleared between the jumps: the one to page 6 must bring the count to 1
        // and the one to page 3 to 2.
        QSignalSpy settled(&holder, &SharedPdfViewerControllerHolder::pageSettled);
        awaitTask(handbook().toggle(6));
        awaitTask(handbook().toggle(3));
        QWidget window;
        PdfBookmarksScope.install(&window, m_bookmarks.get());
        auto *page = new EmbeddedPdfViewPage(pdfPath(), PdfDocumentConfig::handbook(), holder, &window);
        auto *tab = new PdfBookmarksTab(holder, &handbook(), &window);
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(page, 2);
        layout->addWidget(tab, 1);
        window.resize(1000, 700);
        window.show();
        // Opening the PDF gets 15 seconds; the controller has to be ready before the test zooms or
        // jumps.
        QTRY_VERIFY_WITH_TIMEOUT(holder.controller().isReady(), 15000);
        auto *indicator = page->findChild<PdfPageIndicatorOverlay *>();
        QVERIFY(indicator);
        QTRY_COMPARE(indicator->text(), QStringLiteral("1 / 8"));
        // Page 1 is shown, and only pages 3 and 6 are bookmarked.
        QVERIFY(!indicator->isBookmarkMarkShown());

        // Zoomed in first: the jump keeps that zoom.
        QVERIFY(holder.controller().zoomUp());
        // Read after zooming in, so a jump that reset the zoom would fail the comparison below.
        const double zoom = holder.controller().zoom();
        QTest::mouseClick(rowFor(*tab, 6), Qt::LeftButton);
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(holder.controller().pageNumber(), 6);
        QCOMPARE(holder.controller().zoom(), zoom);
        QTRY_VERIFY(indicator->isBookmarkMarkShown());

        // Up and Down move between the rows, Enter chooses.
        rowFor(*tab, 6)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rowFor(*tab, 6), Qt::Key_Up);
        // Asks the window for its focus widget, which works even if the window is not the active
        // one.
        QCOMPARE(window.focusWidget(), rowFor(*tab, 3));
        QTest::keyClick(rowFor(*tab, 3), Qt::Key_Return);
        QTRY_COMPARE(settled.count(), 2);
        QCOMPARE(holder.controller().pageNumber(), 3);
        QTRY_VERIFY(indicator->isBookmarkMarkShown());

        // Removed from the shown page: the mark goes at once.
        awaitTask(handbook().toggle(3));
        // Checked without polling: the mark must be gone by the time the toggle has finished.
        QVERIFY(!indicator->isBookmarkMarkShown());
        QCOMPARE(indicator->text(), QStringLiteral("3 / 8"));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output must be included after
// it.
QTEST_MAIN(TestPdfBookmarksTab)
#include "tst_pdf_bookmarks_tab.moc"
