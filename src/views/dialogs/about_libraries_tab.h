#pragma once

#include "models/license_entry.h"
#include "views/dialogs/app_licenses.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace quillmere {

class AppSearchField;
class EditableText;
class FocusRequest;
class HighlightedText;
class TextView;

// One library's licences: a header with a back button and the name, then the texts as
// selectable paragraphs, a divider between two licences.
class PackageLicensesView : public QWidget
{
    Q_OBJECT

public:
    PackageLicensesView(const QString &packageName, const QList<LicenseEntry> &entries,
                        QWidget *parent = nullptr);

    QString packageName() const { return m_packageName; }
    // The paragraphs shown, in order (dividers left out).
    QList<LicenseParagraph> paragraphs() const { return m_paragraphs; }

Q_SIGNALS:
    void backRequested();

private:
    QString m_packageName;
    QList<LicenseParagraph> m_paragraphs;
};

// The "Libraries" tab: the libraries the application contains, filtered by a search field;
// a library chosen shows its licences. The licences are read and tidied the first time the
// tab shows, and kept while it lives.
class AboutLibrariesTab : public QWidget
{
    Q_OBJECT

public:
    AboutLibrariesTab(LicenseLoader loadLicenses, FocusRequest *searchFocus, QWidget *parent = nullptr);
    ~AboutLibrariesTab() override;

    bool isLoaded() const { return m_loaded; }
    bool hasFailed() const { return m_failed; }
    // Starts reading the licences, once.
    void load();

    AppSearchField *searchField() const { return m_search; }
    QString searchText() const;
    // The names listed now, in order.
    QStringList visiblePackages() const;
    QStringList allPackages() const;
    std::optional<QString> selectedPackage() const { return m_selected; }
    void selectPackage(const QString &package);
    void clearSelection();
    PackageLicensesView *packageView() const { return m_packageView; }
    // The centred message shown instead of the list, if any.
    QString message() const;

Q_SIGNALS:
    void loadedChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> loadLicenses();
    void rebuildList();
    void consumeFocusRequest();
    void showMessage(const QString &text);

    LicenseLoader m_loader;
    QPointer<FocusRequest> m_searchFocus;
    QList<PackageLicenses> m_licenses;
    bool m_loadStarted = false;
    bool m_loaded = false;
    bool m_failed = false;
    std::optional<QString> m_selected;
    QStackedLayout *m_pages;
    QWidget *m_spinner;
    TextView *m_message;
    QWidget *m_listPage;
    EditableText *m_query;
    AppSearchField *m_search;
    QScrollArea *m_listScroll;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    TextView *m_noMatch;
    QPointer<PackageLicensesView> m_packageView;
    int m_listScrollPosition = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillmere
