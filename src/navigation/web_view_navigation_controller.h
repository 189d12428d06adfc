#pragma once

#include "foundation/observable.h"
#include "navigation/web_search_text.h"
#include "platform/core/web_view_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace quillmere {

// Search, match stepping and scrolling of one embedded web page, through the application's
// page script (window.__quillmereNavigation, in a script world of its own). The page hands
// its text over with an identifier of that text; matches are found here and sent back to be
// highlighted. A new page clears the text, and searches the query again once it has loaded.
class WebViewNavigationController : public Observable
{
    Q_OBJECT

public:
    // How long a page script may take to answer before the answer is given up.
    static constexpr int kScriptTimeoutMs = 10000;

    explicit WebViewNavigationController(WebViewController *webView, QObject *parent = nullptr);
    ~WebViewNavigationController() override;

    // The statements the page script runs (arguments in their plain text form).
    static QString scrollToEdgeStatement(bool bottom);
    static QString scrollPageStatement(bool forward);
    static QString requestTextStatement();
    static QString clearSearchStatement();
    static QString highlightStatement(int textId, const QList<WebTextRange> &matches,
                                      std::optional<int> currentIndex);
    static QString setCurrentStatement(int textId, int index);

    WebViewController *webView() const { return m_webView; }
    // A page has finished loading and none has started since.
    bool isPageLoaded() const { return m_pageLoaded; }

    const QString &query() const { return m_query; }
    const std::optional<QString> &pageText() const { return m_pageText; }
    std::optional<int> textId() const { return m_textId; }
    const QList<WebTextRange> &matches() const { return m_matches; }
    const std::optional<QList<WebTextRange>> &highlightedMatches() const { return m_highlighted; }
    std::optional<int> currentMatchIndex() const { return m_currentIndex; }
    bool isSearching() const { return m_searching; }
    bool isDisposed() const { return m_disposed; }

    // A query equal to the current one changes nothing; one without a pattern clears.
    void search(const QString &text);
    void clearSearch();
    void goToNextMatch();
    void goToPreviousMatch();
    void goToMatch(int index);
    QCoro::Task<> scrollToEdge(bool bottom);
    QCoro::Task<> scrollPage(bool forward);

    // Nothing is told to listeners afterwards.
    void dispose();

private:
    void notify();
    void requestText();
    QCoro::Task<> fetchText(int request);
    void receiveText(int request, const std::optional<QVariant> &reply);
    void highlight();
    void forgetPage();
    void runDetached(const QString &statement);
    QCoro::Task<> run(QString statement);

    QPointer<WebViewController> m_webView;
    bool m_pageLoaded = false;
    QString m_query;
    std::optional<QString> m_pageText;
    std::optional<int> m_textId;
    QList<WebTextRange> m_matches;
    std::optional<QList<WebTextRange>> m_highlighted;
    std::optional<int> m_currentIndex;
    bool m_searching = false;
    bool m_disposed = false;
    // Advances with every request for the text and every change that makes an answer stale.
    int m_request = 0;
};

} // namespace quillmere
