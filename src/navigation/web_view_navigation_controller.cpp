/*
 * Searches the text of an embedded web page and steers the page through script statements. A query
 * starts a numbered request for the page's text; the reply is matched here, a current match is
 * chosen, and the ranges go back to the page for highlighting. The web view's load signals drop
 * the results of the old page and start the search again on the new one. A text reply counts only
 * while its number is still the latest, so a newer query, a clear, a new load or disposal makes it
 * stale.
 */
#include "navigation/web_view_navigation_controller.h"

#include "foundation/async.h"
#include "platform/core/web_view_controller.h"

#include <QStringList>

namespace quillmere {

namespace {

const QString kBridge = QStringLiteral("window.__quillmereNavigation.");

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

WebViewNavigationController::WebViewNavigationController(WebViewController *webView, QObject *parent)
    : Observable(parent)
    , m_webView(webView)
{
    if (!webView)
        return;
    connect(webView, &WebViewController::loadStarted, this, [this] {
        m_pageLoaded = false;
        forgetPage();
        notify();
    });
    connect(webView, &WebViewController::loadFailed, this, [this] {
        m_pageLoaded = false;
        forgetPage();
        notify();
    });
    connect(webView, &WebViewController::loadFinished, this, [this] {
        m_pageLoaded = true;
        // The query stays across pages: the new one is searched for it.
        if (webSearchPattern(m_query))
            requestText();
        else
            notify();
    });
}

WebViewNavigationController::~WebViewNavigationController()
{
    m_disposed = true;
}

void WebViewNavigationController::dispose()
{
    m_disposed = true;
    ++m_request;
}

QString WebViewNavigationController::scrollToEdgeStatement(bool bottom)
{
    return kBridge + QStringLiteral("scrollToEdge(") + boolText(bottom) + QLatin1Char(')');
}

QString WebViewNavigationController::scrollPageStatement(bool forward)
{
    return kBridge + QStringLiteral("scrollPage(") + (forward ? QStringLiteral("1") : QStringLiteral("-1")) +
           QLatin1Char(')');
}

QString WebViewNavigationController::requestTextStatement()
{
    return kBridge + QStringLiteral("requestText()");
}

QString WebViewNavigationController::clearSearchStatement()
{
    return kBridge + QStringLiteral("clearSearch()");
}

QString WebViewNavigationController::highlightStatement(int textId, const QList<WebTextRange> &matches,
                                                        std::optional<int> currentIndex)
{
    // Ranges become nested arrays: text 5 with matches 3 to 7 and 10 to 14 and current index 1
    // gives highlight(5, [[3,7],[10,14]], 1, true). No matches give an empty array, and no current
    // match is sent as -1.
    QStringList ranges;
    ranges.reserve(matches.size());
    for (const WebTextRange &match : matches)
        ranges << QStringLiteral("[%1,%2]").arg(match.start).arg(match.end);
    return kBridge + QStringLiteral("highlight(%1, [%2], %3, true)")
                         .arg(textId)
                         .arg(ranges.join(QLatin1Char(',')))
                         .arg(currentIndex.value_or(-1));
}

QString WebViewNavigationController::setCurrentStatement(int textId, int index)
{
    return kBridge + QStringLiteral("setCurrent(%1, %2, true)").arg(textId).arg(index);
}

void WebViewNavigationController::notify()
{
    if (!m_disposed)
        notifyListeners();
}

void WebViewNavigationController::forgetPage()
{
    // Raising the number first makes a reply still under way stale. m_query is deliberately not
    // touched, unlike in clearSearch(), because loadFinished searches for it again.
    ++m_request;
    m_pageText.reset();
    m_textId.reset();
    m_matches.clear();
    m_highlighted.reset();
    m_currentIndex.reset();
    m_searching = false;
}

void WebViewNavigationController::search(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    // A text of blanks only has no pattern; clearSearch() then empties m_query as well, so the
    // blanks are not kept as a query.
    if (!webSearchPattern(text))
        clearSearch();
    else
        requestText();
}

void WebViewNavigationController::requestText()
{
    // With two quick queries numbered 4 and 5, reply 4 finds m_request at 5 and is dropped. The
    // earlier matches stay and can still be stepped through until the new reply replaces them.
    const int request = ++m_request;
    m_searching = true;
    notify();
    startDetached(fetchText(request), QStringLiteral("while asking the web page for its text"));
}

QCoro::Task<> WebViewNavigationController::fetchText(int request)
{
    // The controller may be destroyed while the script is running, so members may be touched after
    // the wait only through this guarded pointer.
    const QPointer<WebViewNavigationController> self(this);
    const std::optional<QVariant> reply = co_await evaluateNavigationScript(
        m_webView, requestTextStatement(), std::chrono::milliseconds(kScriptTimeoutMs));
    if (self)
        self->receiveText(request, reply);
}

void WebViewNavigationController::receiveText(int request, const std::optional<QVariant> &reply)
{
    // A newer request, a cleared search or a new page made this answer stale.
    if (m_disposed || request != m_request)
        return;
    m_searching = false;
    const QVariantMap delivered = reply ? reply->toMap() : QVariantMap();
    bool hasId = false;
    // A missing or non-numeric id leaves hasId false, as does an empty reply, which was turned
    // into an empty map above. A valid id of 0 is thus told apart from no id.
    const int id = delivered.value(QStringLiteral("id")).toInt(&hasId);
    const QVariant text = delivered.value(QStringLiteral("text"));
    const std::optional<WebSearchPattern> pattern = webSearchPattern(m_query);
    if (!hasId || text.typeId() != QMetaType::QString || !pattern) {
        // The page has no script to answer (it failed, or is not a page of the web at all).
        m_pageText.reset();
        m_textId.reset();
        m_matches.clear();
        m_currentIndex.reset();
        notify();
        return;
    }
    m_pageText = text.toString();
    m_textId = id;
    m_matches = pattern->matchesIn(*m_pageText);
    m_currentIndex.reset();
    if (!m_matches.isEmpty()) {
        // The first match from where the reader is, else the first of the page.
        const int from = delivered.value(QStringLiteral("visibleStart")).toInt();
        // Matches run left to right, so the first start at or after the visible position is the
        // nearest one below. With starts 10, 50 and 90, a position of 40 picks index 1; a position
        // of 95 finds none and index 0 stays. A missing position reads as 0 and also picks the
        // first.
        m_currentIndex = 0;
        for (int i = 0; i < m_matches.size(); ++i) {
            if (m_matches.at(i).start >= from) {
                m_currentIndex = i;
                break;
            }
        }
    }
    notify();
    highlight();
}

void WebViewNavigationController::highlight()
{
    if (!m_textId)
        return;
    // Remembers what the page was sent, so that goToMatch() can later move the current mark
    // without sending the whole list. An empty list is sent too.
    m_highlighted = m_matches;
    runDetached(highlightStatement(*m_textId, m_matches, m_currentIndex));
}

void WebViewNavigationController::clearSearch()
{
    // Without a new number, a text reply still under way would pass the check in receiveText()
    // after the search was cleared.
    ++m_request;
    m_highlighted.reset();
    m_query.clear();
    m_pageText.reset();
    m_textId.reset();
    m_matches.clear();
    m_currentIndex.reset();
    m_searching = false;
    notify();
    runDetached(clearSearchStatement());
}

void WebViewNavigationController::goToNextMatch()
{
    if (m_currentIndex)
        goToMatch(*m_currentIndex + 1);
}

void WebViewNavigationController::goToPreviousMatch()
{
    if (m_currentIndex)
        goToMatch(*m_currentIndex - 1);
}

void WebViewNavigationController::goToMatch(int index)
{
    // Stepping stops at both ends and does not wrap, since goToNextMatch() and goToPreviousMatch()
    // pass their index on unchecked. With no matches every index is refused.
    if (index < 0 || index >= m_matches.size())
        return;
    m_currentIndex = index;
    notify();
    // The short statement is enough only if the page was sent exactly these matches; otherwise the
    // full list goes out with the new current index.
    if (m_highlighted && *m_highlighted == m_matches && m_textId)
        runDetached(setCurrentStatement(*m_textId, index));
    else
        highlight();
}

QCoro::Task<> WebViewNavigationController::scrollToEdge(bool bottom)
{
    return run(scrollToEdgeStatement(bottom));
}

QCoro::Task<> WebViewNavigationController::scrollPage(bool forward)
{
    return run(scrollPageStatement(forward));
}

void WebViewNavigationController::runDetached(const QString &statement)
{
    startDetached(run(statement), QStringLiteral("while running the web page's navigation script"));
}

// The statement is taken by value because the coroutine may outlive the caller's string:
// runDetached() returns without waiting for it.
QCoro::Task<> WebViewNavigationController::run(QString statement)
{
    if (!m_webView)
        co_return;
    co_await evaluateNavigationScript(m_webView, std::move(statement),
                                      std::chrono::milliseconds(kScriptTimeoutMs));
}

} // namespace quillmere
