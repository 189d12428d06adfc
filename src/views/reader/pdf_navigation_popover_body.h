#pragma once

#include "models/pdf_navigation_tab_id.h"
#include "models/pdf_page_distribution.h"
#include "shortcuts/app_action.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace quillmere {

class AppActionHandlers;
class EditableText;
class FocusRequest;
class NavigationPopoverActionButton;
class NavigationPopoverBottomBar;
class NavigationPopoverScaffold;
class PdfBookmarks;
class PdfNavigationPopoverRoute;
class PdfNavigationSessionState;
class SegmentedButtonSegment;
class SharedPdfViewerControllerHolder;
class TypingPanelField;

// What the shell does for the bar's zoom and paging buttons (each awaited; each does nothing
// while the viewer is not ready). A missing page handler leaves its chord to others.
struct PdfNavigationPopoverHandlers
{
    using Handler = std::function<QCoro::Task<>()>;
    Handler zoomIn;
    Handler zoomOut;
    Handler firstPage;
    Handler previousPage;
    Handler nextPage;
    Handler lastPage;
};

// The bottom bar of the PDF navigation popover: the page distribution, Zoom In and Out (the
// zoom popover on a right click or a held press) and the paging buttons around the page
// number field. Its chords run while the popover is the topmost overlay.
class PdfNavigationBottomBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPageFieldWidth = 56;
    static constexpr int kGroupGap = 32;

    PdfNavigationBottomBar(SharedPdfViewerControllerHolder &holder, PdfNavigationSessionState &session,
                           PdfNavigationPopoverHandlers handlers,
                           std::function<void(PdfPageDistribution)> onDistributionChanged,
                           QWidget *parent = nullptr);
    ~PdfNavigationBottomBar() override;

    bool isControllerReady() const;
    std::optional<int> currentPageNumber() const;
    std::optional<int> totalPageCount() const;
    bool canGoBackward() const;
    bool canGoForward() const;

    PdfPageDistribution selectedDistribution() const { return m_distribution; }
    void chooseDistribution(PdfPageDistribution distribution);

    // The page field's text as shown, and its submission (a number goes there, clamped to the
    // document; anything else restores the current page).
    QString pageText() const;
    QLineEdit *pageInput() const;
    TypingPanelField *pageField() const { return m_pageField; }
    QCoro::Task<> submitPageText(QString text);
    // Shows the current page in the field unless the user is typing in it.
    void resyncPageField();

    NavigationPopoverActionButton *button(AppAction action) const;
    SegmentedButtonSegment *distributionSegment(PdfPageDistribution distribution) const;
    AppActionHandlers &actionHandlers() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshSegmentTooltips();
    QWidget *buildPageField();
    void refresh();
    QCoro::Task<> runPaging(PdfNavigationPopoverHandlers::Handler handler);
    void setPageText(const QString &text);
    bool isPageFieldFocused() const;

    QPointer<SharedPdfViewerControllerHolder> m_holder;
    PdfNavigationSessionState *m_session;
    PdfNavigationPopoverHandlers m_handlers;
    std::function<void(PdfPageDistribution)> m_onDistributionChanged;
    PdfPageDistribution m_distribution;
    EditableText *m_pageText;
    TypingPanelField *m_pageField = nullptr;
    NavigationPopoverBottomBar *m_bar = nullptr;
    QHash<AppAction, NavigationPopoverActionButton *> m_buttons;
    QHash<PdfPageDistribution, SegmentedButtonSegment *> m_segments;
    QMetaObject::Connection m_shortcutsChanged;
};

// Everything the popover's body is made of.
struct PdfNavigationPopoverBodyArguments
{
    PdfNavigationTabId initialTab = PdfNavigationTabId::search;
    std::function<void(PdfNavigationTabId)> onTabChanged;
    std::function<void(PdfPageDistribution)> onDistributionChanged;
    PdfNavigationPopoverHandlers handlers;
    SharedPdfViewerControllerHolder *holder = nullptr;
    // The document's remembered distribution, which the thumbnails group pages by.
    PdfNavigationSessionState *session = nullptr;
    // The document's bookmarks; without them the Bookmarks tab lists none.
    PdfBookmarks *bookmarks = nullptr;
};

// The PDF navigation popover's content: the Search, Table of Content, Thumbnails and Bookmarks tabs over
// the bottom bar. While it is the topmost overlay the tab chords switch tabs, the search
// field's chord focuses the field and the popover's own chord closes it.
class PdfNavigationPopoverBody : public QWidget
{
    Q_OBJECT

public:
    explicit PdfNavigationPopoverBody(PdfNavigationPopoverBodyArguments arguments, QWidget *parent = nullptr);
    ~PdfNavigationPopoverBody() override;

    NavigationPopoverScaffold *scaffold() const { return m_scaffold; }
    PdfNavigationBottomBar *bottomBar() const { return m_bottomBar; }
    FocusRequest &searchFocusRequest() const { return *m_focusRequest; }
    AppActionHandlers &tabActions() const { return *m_tabActions; }

    PdfNavigationTabId currentTab() const;
    // Selects the tab and tells the tab-changed callback.
    void selectTab(PdfNavigationTabId tab);
    // "Search, 3 results" while a query is active, else "Search".
    QString searchTabAccessibleName() const;

private:
    void followSearcher();
    void refreshSearchBadge();

    PdfNavigationPopoverBodyArguments m_arguments;
    FocusRequest *m_focusRequest;
    PdfNavigationBottomBar *m_bottomBar;
    NavigationPopoverScaffold *m_scaffold;
    AppActionHandlers *m_tabActions = nullptr;
    QMetaObject::Connection m_searcherChanged;
};

// Opens the PDF navigation popover below `anchor` over the document of `holder`, on the tab
// and with the distribution remembered in `session`, which also keeps the choices made.
PdfNavigationPopoverRoute *openPdfNavigationPopover(QWidget *anchor, SharedPdfViewerControllerHolder &holder,
                                                    PdfNavigationSessionState &session,
                                                    PdfNavigationPopoverHandlers handlers,
                                                    PdfBookmarks *bookmarks = nullptr);

} // namespace quillmere
