/*
 * Ties a search field and a match list to a navigation controller, which holds the query, the page
 * text and the matches. Typed text goes out through queryChanged() to the controller; what comes
 * back is announced by its changed signal, on which refresh() reads the state anew and hands it to
 * the widgets. Focus requests take a separate path and end in focusField(). Controller and focus
 * request are held through QPointer and may be missing or replaced at run time, so callbacks test
 * the pointer when they run.
 */
#include "views/web/web_search_tab.h"

#include "foundation/async.h"
#include "input/focus_request.h"
#include "navigation/web_view_navigation_controller.h"
#include "views/material/app_search_field.h"
#include "views/material/editable_text.h"
#include "views/material/linear_progress_indicator.h"
#include "views/material/text_view.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/web/web_search_result_list.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillmere {

WebSearchTab::WebSearchTab(WebViewNavigationController *navigation, FocusRequest *focusRequest,
                           QWidget *parent)
    : QWidget(parent)
    , m_text(new EditableText(navigation ? navigation->query() : QString(), this))
{
    setObjectName(QStringLiteral("web-search-tab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The strip keeps its 4 whether or not the bar shows, so nothing below moves.
    auto *strip = new QWidget(this);
    strip->setFixedHeight(LinearProgressIndicator::kHeight);
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new LinearProgressIndicator(strip);
    m_progress->setObjectName(QStringLiteral("web-search-progress"));
    m_progress->setAccessibleName(QStringLiteral("Searching"));
    m_progress->setValue(std::nullopt);
    m_progress->hide();
    stripLayout->addWidget(m_progress);
    layout->addWidget(strip);

    m_field = new AppSearchField(m_text, QStringLiteral("Search Web Page"), this);
    m_field->setObjectName(QStringLiteral("web-search-field"));
    m_field->setAutofocus(true);
    m_field->setKeyHandler([this](QKeyEvent *event) {
        if (event->key() == Qt::Key_Escape) {
            DismissPdfNavigationPopoverAction::invoke(this);
            return true;
        }
        return false;
    });
    m_field->setNextAction([this] {
        if (m_navigation)
            m_navigation->goToNextMatch();
    });
    m_field->setPreviousAction([this] {
        if (m_navigation)
            m_navigation->goToPreviousMatch();
    });
    m_field->setOnCleared([this] {
        if (m_navigation)
            m_navigation->clearSearch();
        focusField();
    });
    auto *fieldRow = new QVBoxLayout;
    fieldRow->setContentsMargins(kFieldInset, 0, kFieldInset, 0);
    fieldRow->addWidget(m_field);
    layout->addLayout(fieldRow);
    layout->addSpacing(kFieldGap);

    m_list = new WebSearchResultList(this);
    layout->addWidget(m_list, 1);
    connect(m_list, &WebSearchResultList::rowActivated, this, [this](int row) {
        if (m_navigation)
            m_navigation->goToMatch(row);
    });
    m_placeholder = new TextView(QStringLiteral("Search becomes available once the page loads."),
                                 TextRole::bodyMedium, this);
    m_placeholder->setObjectName(QStringLiteral("web-search-placeholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    layout->addWidget(m_placeholder, 1);

    // Connected after the text was filled with the controller's query, so building the tab starts
    // no search.
    connect(m_text, &EditableText::textChanged, this, &WebSearchTab::queryChanged);
    setNavigationController(navigation);
    setFocusRequest(focusRequest);
}

WebSearchTab::~WebSearchTab()
{
    // Both senders can outlive the tab. ~QWidget deletes the field and the list before ~QObject
    // ends the connections, so a signal in between would reach a handler whose widgets are gone.
    disconnect(m_navigationChanged);
    disconnect(m_focusChanged);
}

void WebSearchTab::setNavigationController(WebViewNavigationController *navigation)
{
    // The connection is tested as well, so that the constructor's call with a null controller goes
    // on to refresh() and shows the note.
    if (navigation == m_navigation && m_navigationChanged)
        return;
    disconnect(m_navigationChanged);
    // Set before the text: queryChanged() then compares it with the new controller's own query,
    // finds them equal and starts no search.
    m_navigation = navigation;
    // Forgetting the last index lets the new controller's current match be scrolled to, even if it
    // has the same number.
    m_lastCurrent.reset();
    if (navigation) {
        m_navigationChanged = connect(navigation, &Observable::changed, this, &WebSearchTab::refresh);
        if (m_text->text() != navigation->query())
            m_text->setText(navigation->query());
    }
    refresh();
}

void WebSearchTab::setFocusRequest(FocusRequest *focusRequest)
{
    disconnect(m_focusChanged);
    m_focusRequest = focusRequest;
    if (focusRequest)
        m_focusChanged =
            connect(focusRequest, &FocusRequest::changed, this, &WebSearchTab::handleFocusRequest);
    // A request raised before the tab existed is taken up now.
    handleFocusRequest();
}

QString WebSearchTab::query() const
{
    return m_text->text();
}

void WebSearchTab::queryChanged(const QString &text)
{
    if (m_navigation && text != m_navigation->query())
        m_navigation->search(text);
}

void WebSearchTab::refresh()
{
    WebViewNavigationController *navigation = m_navigation;
    const bool loaded = navigation && !navigation->isDisposed() && navigation->isPageLoaded();
    m_field->setEnabled(loaded);
    m_list->setVisible(loaded);
    m_placeholder->setVisible(!loaded);
    m_progress->setVisible(loaded && navigation->isSearching());
    if (!navigation)
        return;

    const std::optional<int> current = navigation->currentMatchIndex();
    const int count = int(navigation->matches().size());
    const bool active = navigation->pageText().has_value();
    m_field->setCurrentIndex(current);
    // Without a page text the counter gets no value rather than 0, and Next and Previous get none
    // rather than false.
    m_field->setResultCount(active ? std::optional<int>(count) : std::nullopt);
    // With 5 matches, index 4 has no next since 4 + 1 is not below 5, and index 0 has no previous;
    // with no current match both are false.
    m_field->setHasNext(active ? std::optional<bool>(current && *current + 1 < count) : std::nullopt);
    m_field->setHasPrevious(active ? std::optional<bool>(current && *current >= 1) : std::nullopt);
    m_list->setResults(navigation->pageText().value_or(QString()), navigation->matches());
    m_list->setCurrentIndex(current);

    // A change signal that leaves the index alone must not pull the list back from where the
    // reader scrolled it.
    if (current != m_lastCurrent) {
        m_lastCurrent = current;
        if (current) {
            const int row = *current;
            runAfterFrame(this, [this, row] {
                // By then the current match may have moved on or the controller may be gone; the
                // list scrolls only if this row is still the current one.
                if (m_navigation && m_navigation->currentMatchIndex() == row)
                    m_list->scrollToRow(row);
            });
        }
    }
}

void WebSearchTab::handleFocusRequest()
{
    if (!m_focusRequest || !m_focusRequest->consume())
        return;
    runAfterFrame(this, [this] { focusField(); });
}

void WebSearchTab::focusField()
{
    m_field->input()->setFocus(Qt::OtherFocusReason);
}

} // namespace quillmere
