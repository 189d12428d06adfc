// The About dialog in the real root view: its header, the legal texts, the libraries list with
// its search and a library's licences, the search chord, one dialog at a time, its two forms.
#include "app_window_test_support.h"
#include "navigation/navigation_history_controller.h"
#include "pages/destination_pages.h"
#include "platform/core/preference_store.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "task_test_support.h"
#include "views/dialogs/about_app_dialog.h"
#include "views/dialogs/about_libraries_tab.h"
#include "views/dialogs/legal_text.h"
#include "views/material/app_search_field.h"
#include "views/material/editable_text.h"
#include "views/material/material_dialog.h"
#include "widget_test_support.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace quillmere;

// Lets the enum serve as a column type for addColumn() and QFETCH. The macro has to stand at
// global scope, ahead of its first use.
Q_DECLARE_METATYPE(LegalTextLine::Kind)

namespace {

// The entries are unsorted and mixed in case. Qt appears in two of them, so it has two licences
// and Qt PDF one. Without the application's own entry, five packages remain: abseil, Éclair, Qt,
// Qt PDF and Zlib. The deep indent before TITLE is what makes that line a centred paragraph.
const QList<LicenseEntry> kEntries{
    {{QStringLiteral("Zlib")}, QStringLiteral("Z licence")},
    {{QStringLiteral("abseil")}, QStringLiteral("A licence")},
    {{QStringLiteral("\u00c9clair")}, QStringLiteral("E licence")},
    {{QStringLiteral("quillmere")}, QStringLiteral("our own")},
    {{QStringLiteral("Qt"), QStringLiteral("Qt PDF")}, QStringLiteral("Q licence\n\n               TITLE")},
    {{QStringLiteral("Qt")}, QStringLiteral("Q second")},
};

} // namespace

// Each case gets a new window and preference store from init(). Most open the dialog through
// open(), with stubs() in place of the real loaders, and end it by close() or leave that to
// cleanup(). m_closed tells when the coroutine that showed the dialog has run to its end, which
// can be later than the moment the dialog leaves the screen.
class TestAboutAppDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<MainWindow> m_window;
    MyApp *m_root = nullptr;
    QList<QUrl> m_opened;
    bool m_closed = false;
    // Held as a member because a coroutine lambda keeps its captures in the lambda object, not in
    // the coroutine's frame. If the object went away while the dialog is open, the code after the
    // co_await would read dead captures.
    std::function<QCoro::Task<>()> m_show;
    // The running task that belongs to m_show; it is empty until the first open() of a case.
    std::optional<QCoro::Task<>> m_showing;

    AboutAppDependencies stubs()
    {
        AboutAppDependencies dependencies;
        dependencies.packageInfo = []() -> QCoro::Task<PackageInfo> {
            co_return PackageInfo{{}, {}, QStringLiteral("1.2.0"), QStringLiteral("15"), {}};
        };
        dependencies.loadLegalTexts = []() -> QCoro::Task<LegalTexts> {
            co_return LegalTexts{QStringLiteral("# Terms\nUse it **well**."), QStringLiteral("MIT License")};
        };
        dependencies.loadLicenses = []() -> QCoro::Task<QList<LicenseEntry>> { co_return kEntries; };
        // Records the address instead of opening a browser. The URL is taken by value, so it stays
        // valid for as long as the coroutine runs.
        dependencies.launcher = [this](QUrl url) -> QCoro::Task<bool> {
            m_opened.append(url);
            co_return true;
        };
        return dependencies;
    }

    // Returns the dialog at once: a QCoro task starts running when it is called, so the dialog
    // exists by the time of the lookup. An earlier dialog must be closed first, since a new call
    // replaces the lambda and the task that the earlier one still uses.
    AboutAppDialog *open(AboutAppDependencies dependencies)
    {
        m_closed = false;
        m_show = [this, dependencies]() -> QCoro::Task<> {
            co_await showAboutAppDialog(&m_root->shell(), dependencies);
            m_closed = true;
        };
        m_showing.emplace(m_show());
        return m_window->findChild<AboutAppDialog *>();
    }

    // Waits for the coroutine to resume and not merely for the dialog to vanish, so that m_show
    // and m_showing can be replaced afterwards. With no dialog open it only waits. A timeout marks
    // the test as failed but returns from this helper alone; the calling case goes on.
    void close()
    {
        if (MaterialDialog *dialog = MaterialDialog::openOver(m_window.get()))
            QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(m_closed);
    }

private Q_SLOTS:
    // Runs once before the cases, because the positions and sizes they compare depend on the fonts
    // in use.
    void initTestCase() { test::prepareUi(); }

    // Runs before every case and every data row. The preference file is removed first, so no
    // setting carries over. At 1100 × 800 the window is above the limit of 600 both ways, which
    // gives the dialog its card form.
    void init()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("preferences.json")));
        m_store = PreferenceStore::open(m_dir.filePath(QStringLiteral("preferences.json")));
        m_window = std::make_unique<MainWindow>();
        m_root = test::showRootView(*m_window, *m_store, StartupValues{ThemeMode::light}, QSize(1100, 800));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Cases that send keys to the focus widget need an active window, as there is no focus
        // widget otherwise.
        m_window->activateWindow();
        m_opened.clear();
    }

    // A case that failed halfway may leave the dialog open, so it is closed first to let the
    // coroutine finish. The window goes before the store because its root view was built over that
    // store.
    void cleanup()
    {
        if (isAboutAppDialogOpen())
            close();
        m_showing.reset();
        m_window.reset();
        m_store.reset();
    }

    void legalTextLines_data()
    {
        using Kind = LegalTextLine::Kind;
        QTest::addColumn<QString>("line");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("heading") << "# Terms of Use" << Kind::heading << "Terms of Use";
        // The blanks at the end of the line have to go as well as the marker.
        QTest::newRow("subheading") << "## Your data   " << Kind::subheading << "Your data";
        QTest::newRow("bullet") << "- It downloads" << Kind::bullet << "It downloads";
        QTest::newRow("paragraph") << "Plain words." << Kind::paragraph << "Plain words.";
        QTest::newRow("angle brackets")
            << "<https://quillmere.app>" << Kind::paragraph << "https://quillmere.app";
        // A hash makes a heading only when a blank follows it.
        QTest::newRow("hash without blank") << "#tag" << Kind::paragraph << "#tag";
    }

    void legalTextLines()
    {
        QFETCH(QString, line);
        QFETCH(LegalTextLine::Kind, kind);
        QFETCH(QString, text);
        // The line stands between empty ones, and the result must hold exactly one entry: empty
        // lines yield nothing.
        QCOMPARE(parseLegalText(QStringLiteral("\n") + line + QStringLiteral("\n\n")),
                 (QList<LegalTextLine>{{kind, text}}));
    }

    void emphasis()
    {
        // The two flags are bold and italic: two asterisks set the first, three set both. The
        // markers themselves do not appear in any span.
        QCOMPARE(legalTextSpans(QStringLiteral("Keep **this** and ***that*** apart")),
                 (QList<LegalTextSpan>{{QStringLiteral("Keep ")},
                                       {QStringLiteral("this"), true, false},
                                       {QStringLiteral(" and ")},
                                       {QStringLiteral("that"), true, true},
                                       {QStringLiteral(" apart")}}));
        // Headings are not read for emphasis; the widget shows no asterisks of emphasised text.
        LegalText text(QStringLiteral("# A **b**\nA **bold** word and a ***strong*** one"));
        QVERIFY(text.text().contains(QStringLiteral("A **b**")));
        QVERIFY(text.text().contains(QStringLiteral("<b>bold</b>")));
        QVERIFY(text.text().contains(QStringLiteral("<i><b>strong</b></i>")));
        // Looks for the asterisks together with the word, since the heading rightly keeps its own
        // pair.
        QVERIFY(!text.text().contains(QStringLiteral("**bold")));
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("text");
        QTest::newRow("with build") << "15"
                                    << "Version 1.2.0 (build 15)";
        // Without a build number the brackets go too, so no empty "(build )" is left.
        QTest::newRow("without build") << ""
                                       << "Version 1.2.0";
    }

    void versionText()
    {
        QFETCH(QString, build);
        QFETCH(QString, text);
        QCOMPARE(aboutVersionText(PackageInfo{{}, {}, QStringLiteral("1.2.0"), build, {}}), text);
    }

    // The texts the application ships: both legal texts, and every library's licence.
    void shippedTexts()
    {
        // The real loaders run here, not the stubs. awaitTask() keeps the event loop turning until
        // a loader is done and throws its failure into this case.
        const LegalTexts legal = test::awaitTask(loadAppLegalTexts());
        QVERIFY(legal.first.startsWith(QStringLiteral("# Terms of Use")));
        QVERIFY(legal.second.startsWith(QStringLiteral("MIT License")));
        const QList<LicenseEntry> entries = test::awaitTask(loadAppLicenses());
        QStringList names;
        for (const LicenseEntry &entry : entries) {
            QVERIFY2(!entry.text.trimmed().isEmpty(), qPrintable(entry.packages.join(u',')));
            names += entry.packages;
        }
        for (const char *name :
             {"Qt", "Qt PDF", "QCoro", "QPDF", "OpenSSL", "libzip", "zlib", "PCRE2", "Roboto", "Material Symbols"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
        // The list keeps repeated names, so pdfium must turn up once for every licence asset it
        // has. An asset that is not loaded, or is loaded twice, changes the count.
        QCOMPARE(names.count(QStringLiteral("pdfium")), pdfiumLicenseAssets().size());
    }

    void header()
    {
        AboutAppDialog *about = open(stubs());
        QVERIFY(about);
        // The version, the texts and the licences arrive from tasks, so anything they fill in is
        // waited for.
        QTRY_COMPARE(about->versionText(), QStringLiteral("Version 1.2.0 (build 15)"));
        QCOMPARE(about->currentTab(), AboutAppDialog::Tab::license);
        QTRY_VERIFY(about->licenseTab()->findChild<LegalText *>(QStringLiteral("about-license")));
        QVERIFY(!about->isCompact());
        // The content reaches the card's edges and keeps its own insets: the header 20 from the
        // top and 8 from the right, the tabs across the whole card, the texts 24 from its sides.
        QWidget *card = MaterialDialog::openOver(m_window.get())->card();
        // Maps a widget's corner into the card however deeply it is nested, so all the distances
        // below are measured from the same origin.
        const auto inCard = [card](const QWidget *widget) {
            return QRect(widget->mapTo(card, QPoint()), widget->size());
        };
        const QRect close = inCard(about->closeButton());
        QCOMPARE(close.top(), 20);
        // QRect::right() is the last column inside the rectangle, one less than its edge; adding 1
        // gives the edge, which must stand 8 before the card's.
        QCOMPARE(close.right() + 1, card->width() - 8);
        QCOMPARE(inCard(about->findChild<QWidget *>(QStringLiteral("about-header"))).width(), card->width());
        QCOMPARE(inCard(about->findChild<QWidget *>(QStringLiteral("about-license-scroll"))).width(),
                 card->width());
        const QRect terms = inCard(about->findChild<QWidget *>(QStringLiteral("about-terms-of-use")));
        QCOMPARE(terms.left(), 24);
        QCOMPARE(terms.top() -
                     inCard(about->findChild<QWidget *>(QStringLiteral("about-license-scroll"))).top(),
                 16);
        QCOMPARE(about->previousVersionsButton()->accessibleName(), QStringLiteral("Previous Versions"));
        QCOMPARE(about->previousVersionsButton()->toolTip(),
                 QStringLiteral("Download an earlier version of the app"));
        about->previousVersionsButton()->click();
        // The click only reaches the stubbed launcher, which noted the address in m_opened.
        QTRY_COMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://quillmere.app/versions"))});
        about->closeButton()->click();
        QTRY_VERIFY(m_closed);
        QVERIFY(!isAboutAppDialogOpen());
    }

    void failures()
    {
        AboutAppDependencies broken = stubs();
        // None of these three lambdas contains a co_return or co_await, so they are ordinary
        // functions: the exception leaves the call itself, before any task exists. The dialog has
        // to cope with a throw at that point too.
        broken.packageInfo = []() -> QCoro::Task<PackageInfo> { throw std::runtime_error("no package"); };
        broken.loadLegalTexts = []() -> QCoro::Task<LegalTexts> { throw std::runtime_error("no asset"); };
        broken.loadLicenses = []() -> QCoro::Task<QList<LicenseEntry>> {
            throw std::runtime_error("no licences");
        };
        AboutAppDialog *about = open(broken);
        QTRY_VERIFY(about->licenseTab()->findChild<QLabel *>(QStringLiteral("about-license-message")));
        QCOMPARE(about->licenseTab()->findChild<QLabel *>(QStringLiteral("about-license-message"))->text(),
                 QStringLiteral("The license could not be loaded."));
        // A failed version lookup shows no text at all, while the two tabs show a message in place
        // of their content.
        QVERIFY(about->versionText().isEmpty());
        about->selectTab(AboutAppDialog::Tab::libraries);
        QTRY_VERIFY(about->librariesTab()->hasFailed());
        QCOMPARE(about->librariesTab()->message(),
                 QStringLiteral("The library licenses could not be loaded."));
    }

    // Sorted by the lower-case name, the application's own left out; the search ignores case
    // and accents.
    void librarySearch()
    {
        AboutAppDialog *about = open(stubs());
        about->selectTab(AboutAppDialog::Tab::libraries);
        AboutLibrariesTab *libraries = about->librariesTab();
        QTRY_VERIFY(libraries->isLoaded());
        // Comparing lower-case names puts "abseil" before "Qt" and "Zlib". The accent counts in
        // sorting, so "éclair" comes after "zlib", although the search below ignores it. Qt is
        // listed once despite its two entries.
        QCOMPARE(libraries->visiblePackages(),
                 (QStringList{"abseil", "Qt", "Qt PDF", "Zlib", QStringLiteral("\u00c9clair")}));
        EditableText *query = libraries->searchField()->text();
        query->setText(QStringLiteral("ECLA"));
        QCOMPARE(libraries->visiblePackages(), QStringList{QStringLiteral("\u00c9clair")});
        QCOMPARE(libraries->searchField()->counterText(), QStringLiteral("1"));
        query->setText(QStringLiteral("qt"));
        QCOMPARE(libraries->visiblePackages(), (QStringList{"Qt", "Qt PDF"}));
        query->setText(QStringLiteral("nothing like it"));
        QVERIFY(libraries->visiblePackages().isEmpty());
        // The same message() that reports a failed load also explains an empty search result.
        QCOMPARE(libraries->message(), QStringLiteral("No library matches your search."));
    }

    void libraryLicences()
    {
        AboutAppDialog *about = open(stubs());
        about->selectTab(AboutAppDialog::Tab::libraries);
        AboutLibrariesTab *libraries = about->librariesTab();
        QTRY_VERIFY(libraries->isLoaded());
        const auto rows = libraries->findChildren<QAbstractButton *>(QStringLiteral("about-library-row"));
        // The rows follow the sorted list, so index 1 is Qt and index 2 is Qt PDF.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(1)->accessibleName(), QStringLiteral("Qt, 2 licenses"));
        QCOMPARE(rows.at(2)->accessibleName(), QStringLiteral("Qt PDF, 1 license"));
        rows.at(1)->click();
        QCOMPARE(libraries->selectedPackage(), std::optional<QString>(QStringLiteral("Qt")));
        PackageLicensesView *page = libraries->packageView();
        QVERIFY(page && page->isVisible());
        // Both Qt entries follow each other on one page in the order they were loaded. The empty
        // line in the first splits it in two, and the indented line comes out centred with its
        // blanks removed.
        QCOMPARE(page->paragraphs(),
                 (QList<LicenseParagraph>{{QStringLiteral("Q licence"), 0},
                                          {QStringLiteral("TITLE"), LicenseParagraph::kCentred},
                                          {QStringLiteral("Q second"), 0}}));
        page->findChild<QAbstractButton *>(QStringLiteral("about-package-back"))->click();
        // The selection is dropped at once, while the page itself may take a moment to go, hence
        // the wait on the next line.
        QVERIFY(!libraries->selectedPackage());
        QTRY_VERIFY(!libraries->packageView());
    }

    // The search chord, with a library's page open: back to the list, on the Libraries tab,
    // the focus in the search field.
    void searchChordReturnsToTheList()
    {
        AboutAppDialog *about = open(stubs());
        about->selectTab(AboutAppDialog::Tab::libraries);
        QTRY_VERIFY(about->librariesTab()->isLoaded());
        // Leaves a library's page open and then moves to the other tab, so the chord has two
        // things to undo: the tab and the open page.
        about->librariesTab()->selectPackage(QStringLiteral("Zlib"));
        about->selectTab(AboutAppDialog::Tab::license);
        about->closeButton()->setFocus();
        // The key goes to whatever holds the focus, here the close button, which shows that the
        // chord works from outside the Libraries tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(about->currentTab(), AboutAppDialog::Tab::libraries);
        QVERIFY(!about->librariesTab()->selectedPackage());
        QTRY_COMPARE(QApplication::focusWidget(), about->librariesTab()->searchField()->input());
    }

    // The bar's About button shows on Home only, names its chord, and opens the dialog; so
    // does the chord.
    void aboutButtonAndChord()
    {
        auto *button = m_root->shell().findChild<QAbstractButton *>(QStringLiteral("about-app-button"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->toolTip(), QStringLiteral("About Quillmere (Alt+I)"));
        // Goes through the navigation history of the shell, and the button has to follow without
        // any wait.
        m_root->shell().history().navigateTo(NavigationLocation::settings);
        QVERIFY(!button->isVisible());
        m_root->shell().history().navigateTo(NavigationLocation::home);
        QVERIFY(button->isVisible());
        button->click();
        QTRY_VERIFY(isAboutAppDialogOpen());
        auto *about = m_window->findChild<AboutAppDialog *>();
        QVERIFY(about);
        // The application's own version, terms and licence.
        QTRY_COMPARE(about->versionText(), QStringLiteral("Version 1.0.0 (build 1)"));
        // Opened by the button, the dialog uses the application's own loaders, so the version
        // differs from the 1.2.0 of the stubs.
        QTRY_VERIFY(about->licenseTab()->findChild<LegalText *>(QStringLiteral("about-license")));
        QTest::keyClick(MaterialDialog::openOver(m_window.get()), Qt::Key_Escape);
        QTRY_VERIFY(!isAboutAppDialogOpen());

        // The chord is sent to a widget of the main window, now that the dialog is gone.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(isAboutAppDialogOpen());
        QTest::keyClick(MaterialDialog::openOver(m_window.get()), Qt::Key_Escape);
        QTRY_VERIFY(!isAboutAppDialogOpen());
    }

    void onlyOneAtATime()
    {
        open(stubs());
        QVERIFY(isAboutAppDialogOpen());
        bool secondDone = false;
        // The lambda has a name so that it outlives its coroutine, whose captures stay in it. The
        // second call has to return before the event loop turns, so the flag is already set when
        // it is read.
        auto second = [&]() -> QCoro::Task<> {
            co_await showAboutAppDialog(&m_root->shell(), stubs());
            secondDone = true;
        };
        auto secondRun = second();
        QVERIFY(secondDone); // ignored at once
        // The about chord while it is open opens nothing more either.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(m_window->findChildren<AboutAppDialog *>().size(), 1);
        // Ends the first dialog, the only one that exists; the one opened last is left to
        // cleanup().
        close();
        QVERIFY(!isAboutAppDialogOpen());
        // Closed, it opens again.
        QVERIFY(open(stubs()));
    }

    // Below 600 either way the dialog covers the window, with the compact header.
    void fullWindowForm_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fullWindow");
        QTest::newRow("roomy") << QSize(1100, 800) << false;
        // One short side is enough: 560 is below the limit in height here and in width in the next
        // row.
        QTest::newRow("low") << QSize(700, 560) << true;
        QTest::newRow("narrow") << QSize(560, 800) << true;
    }

    void fullWindowForm()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fullWindow);
        // Lifts the window's own minimum size, which could otherwise keep it from shrinking to
        // 560. The resize comes before open(), so the dialog meets the final size when it appears.
        m_window->setMinimumSize(1, 1);
        m_window->resize(size);
        QTRY_COMPARE(m_window->size(), size);
        AboutAppDialog *about = open(stubs());
        auto *dialog = MaterialDialog::openOver(m_window.get());
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->fillsWindow(), fullWindow);
        QCOMPARE(about->isCompact(), fullWindow);
        // The two forms use different buttons for the same action, and previousVersionsButton()
        // has to return the one that belongs to the current form.
        QCOMPARE(about->previousVersionsButton()->objectName(),
                 fullWindow ? QStringLiteral("about-previous-versions-icon")
                            : QStringLiteral("about-previous-versions"));
        // As a card the dialog has a fixed size of 760 × 680; in the full form the card takes the
        // whole of its parent.
        QCOMPARE(dialog->card()->size(), fullWindow ? dialog->parentWidget()->size() : QSize(760, 680));
    }
};

// Real widgets are created and shown, so this test needs a full QApplication.
QTEST_MAIN(TestAboutAppDialog)
#include "tst_about_app_dialog.moc"
