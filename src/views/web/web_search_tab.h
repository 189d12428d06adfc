#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace quillmere {

class AppSearchField;
class EditableText;
class FocusRequest;
class LinearProgressIndicator;
class TextView;
class WebSearchResultList;
class WebViewNavigationController;

// The Search tab of the web view navigation popover: a progress strip while the page's text
// is on its way, the search field ("Search Web Page") with the counter and Previous / Next,
// and the matches. Until a page has loaded a note takes the list's place and the field is
// disabled. The query lives in the controller, so a reopened popover shows it again.
class WebSearchTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFieldInset = 8;
    static constexpr int kFieldGap = 12;

    WebSearchTab(WebViewNavigationController *navigation, FocusRequest *focusRequest,
                 QWidget *parent = nullptr);
    ~WebSearchTab() override;

    // Follows another controller or focus request.
    void setNavigationController(WebViewNavigationController *navigation);
    void setFocusRequest(FocusRequest *focusRequest);

    AppSearchField *searchField() const { return m_field; }
    WebSearchResultList *resultList() const { return m_list; }
    LinearProgressIndicator *progress() const { return m_progress; }
    TextView *placeholder() const { return m_placeholder; }
    QString query() const;

private:
    void refresh();
    void queryChanged(const QString &text);
    void handleFocusRequest();
    void focusField();

    QPointer<WebViewNavigationController> m_navigation;
    QPointer<FocusRequest> m_focusRequest;
    QMetaObject::Connection m_navigationChanged;
    QMetaObject::Connection m_focusChanged;
    EditableText *m_text;
    LinearProgressIndicator *m_progress;
    AppSearchField *m_field;
    WebSearchResultList *m_list;
    TextView *m_placeholder;
    std::optional<int> m_lastCurrent;
};

} // namespace quillmere
