// Bookmarks of a document over a real preference store file: toggling, their order, fitting
// them to a shorter version of the document, and what a later run reads back.
#include "controllers/pdf_bookmarks_controller.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "task_test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using test::awaitTask;

using Pages = QList<int>;

class TestPdfBookmarks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path() const { return m_dir.filePath(QStringLiteral("preferences.json")); }

    QJsonObject onDisk() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    std::unique_ptr<PreferenceStore> storeWith(const QByteArray &json)
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly))
            return nullptr;
        file.write(json);
        file.close();
        return PreferenceStore::open(path());
    }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void normalized_data()
    {
        QTest::addColumn<Pages>("pages");
        QTest::addColumn<int>("pageCount"); // 0: unknown
        QTest::addColumn<Pages>("expected");
        QTest::newRow("sorted, each once") << Pages{9, 2, 9, 5} << 0 << Pages{2, 5, 9};
        QTest::newRow("no page before the first") << Pages{0, -3, 1} << 0 << Pages{1};
        QTest::newRow("past the end: the last page") << Pages{3, 12, 40} << 10 << Pages{3, 10};
        QTest::newRow("clamped onto a bookmark: merged") << Pages{10, 11} << 10 << Pages{10};
        QTest::newRow("all within") << Pages{1, 10} << 10 << Pages{1, 10};
    }

    void normalized()
    {
        QFETCH(Pages, pages);
        QFETCH(int, pageCount);
        QFETCH(Pages, expected);
        QCOMPARE(normalizedPdfBookmarks(pages, pageCount > 0 ? std::optional(pageCount) : std::nullopt),
                 expected);
    }

    // Pages come in page order whatever order they were added in; a second toggle removes;
    // every change is on disk for the next run, per document.
    void toggleKeepsPageOrderAndPersists()
    {
        {
            auto store = PreferenceStore::open(path());
            PdfBookmarksController controller(*store);
            PdfBookmarks &handbook = controller.bookmarks(PdfDocumentType::handbook);
            QSignalSpy changed(&handbook, &Observable::changed);
            awaitTask(handbook.toggle(42));
            awaitTask(handbook.toggle(7));
            awaitTask(handbook.toggle(19));
            QCOMPARE(handbook.pages(), (Pages{7, 19, 42}));
            QVERIFY(handbook.contains(19));
            awaitTask(handbook.toggle(19));
            QCOMPARE(handbook.pages(), (Pages{7, 42}));
            QVERIFY(!handbook.contains(19));
            QCOMPARE(changed.count(), 4);
            awaitTask(handbook.remove(5)); // not bookmarked: nothing happens
            QCOMPARE(changed.count(), 4);
            awaitTask(controller.bookmarks(PdfDocumentType::userManual).toggle(3));
            QCOMPARE(onDisk().value(prefkeys::handbookBookmarks).toArray(), (QJsonArray{"7", "42"}));
        }
        auto store = PreferenceStore::open(path());
        PdfBookmarksController later(*store);
        QCOMPARE(later.bookmarks(PdfDocumentType::handbook).pages(), (Pages{7, 42}));
        QCOMPARE(later.bookmarks(PdfDocumentType::userManual).pages(), (Pages{3}));
    }

    // A new, shorter version of the document: the pages past its end land on its last page,
    // merged with a bookmark already there, and that is what the next run reads.
    void fittingToAShorterDocument()
    {
        {
            auto store = storeWith(R"({"pdf_bookmarks.the_vantorel":["2","30","48","50"]})");
            QVERIFY(store);
            PdfBookmarksController controller(*store);
            PdfBookmarks &handbook = controller.bookmarks(PdfDocumentType::handbook);
            QCOMPARE(handbook.pages(), (Pages{2, 30, 48, 50}));
            QSignalSpy changed(&handbook, &Observable::changed);
            awaitTask(handbook.fitToPageCount(100)); // everything fits: nothing to write
            QCOMPARE(changed.count(), 0);
            awaitTask(handbook.fitToPageCount(30));
            QCOMPARE(handbook.pages(), (Pages{2, 30}));
            QCOMPARE(changed.count(), 1);
        }
        auto store = PreferenceStore::open(path());
        QCOMPARE(PdfBookmarksController(*store).bookmarks(PdfDocumentType::handbook).pages(), (Pages{2, 30}));
    }

    // What a run cannot use from the file is left out, the rest kept.
    void unusableStoredValues()
    {
        auto store = storeWith(R"({"pdf_bookmarks.the_vantorel":["4","x","-2","4","0","12"],
                                   "pdf_bookmarks.user_manual":"not a list"})");
        QVERIFY(store);
        PdfBookmarksController controller(*store);
        QCOMPARE(controller.bookmarks(PdfDocumentType::handbook).pages(), (Pages{4, 12}));
        QCOMPARE(controller.bookmarks(PdfDocumentType::userManual).pages(), Pages{});
        awaitTask(controller.bookmarks(PdfDocumentType::userManual).toggle(1));
        QCOMPARE(onDisk().value(prefkeys::userManualBookmarks).toArray(), QJsonArray{"1"});
    }
};

QTEST_GUILESS_MAIN(TestPdfBookmarks)
#include "tst_pdf_bookmarks.moc"
