#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace quillmere {

class AppSearchField;
class EditableText;
class FocusRequest;
class LinearProgressIndicator;
class SearchResultList;
class SharedPdfViewerControllerHolder;
class TextView;
class ViewerTextSearcher;

// The Search tab over one searcher: a progress strip while it searches, the search field
// ("Search PDF") and the matches grouped by page. Each change of the query restarts the
// search; Escape in the field closes the popover. The query lives in the searcher, so a tab
// made again (the popover reopened) shows it again.
class LoadedPdfSearchTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFieldInset = 8;
    static constexpr int kFieldGap = 12;
    // While a search runs the list takes its matches at most this often (the counter follows
    // every change): each take lets the searcher copy its whole list on its next change.
    static constexpr int kListUpdateMs = 100;

    LoadedPdfSearchTab(ViewerTextSearcher &searcher, FocusRequest &focusRequest, QWidget *parent = nullptr);
    ~LoadedPdfSearchTab() override;

    ViewerTextSearcher *searcher() const;
    AppSearchField *searchField() const { return m_field; }
    SearchResultList *resultList() const { return m_list; }
    LinearProgressIndicator *progress() const { return m_progress; }
    QString query() const;

    void goToNextMatch();
    void goToPreviousMatch();

private:
    void refresh();
    void updateList(bool now);
    void queryChanged(const QString &text);
    void handleFocusRequest();
    void focusField();
    void goToShownMatch(int shownIndex);
    void step(bool forward);

    QPointer<ViewerTextSearcher> m_searcher;
    QPointer<FocusRequest> m_focusRequest;
    EditableText *m_text;
    QString m_lastSearched;
    QWidget *m_progressStrip;
    LinearProgressIndicator *m_progress;
    AppSearchField *m_field;
    SearchResultList *m_list;
    bool m_stopShown = false;
    QTimer m_listUpdate;
    QElapsedTimer m_sinceListUpdate;
};

// The Search tab of the PDF navigation popover: follows the holder's text searcher, with a
// fresh tab for each new one, and a note in its place until the document has loaded.
class PdfSearchTab : public QWidget
{
    Q_OBJECT

public:
    PdfSearchTab(SharedPdfViewerControllerHolder &holder, FocusRequest &focusRequest,
                 QWidget *parent = nullptr);

    // The tab over the current searcher; null while there is none.
    LoadedPdfSearchTab *loadedTab() const;
    // The note shown while there is no searcher; null otherwise.
    TextView *placeholder() const;

private:
    void followSearcher();

    QPointer<SharedPdfViewerControllerHolder> m_holder;
    FocusRequest &m_focusRequest;
    QPointer<ViewerTextSearcher> m_searcher;
    QPointer<LoadedPdfSearchTab> m_loaded;
    QPointer<TextView> m_placeholder;
    bool m_followScheduled = false;
};

} // namespace quillmere
