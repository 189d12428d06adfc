#pragma once

#include "shortcuts/app_action.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillmere {

class AppActionHandlers;
class FocusRequest;
class NavigationPopoverActionButton;
class NavigationPopoverBottomBar;
class NavigationPopoverScaffold;
class PdfNavigationPopoverRoute;
class WebSearchTab;
class WebViewNavigationController;
class WebViewZoomTarget;

// The next web zoom step up or down applied to `target`, when it is ready and there is one.
QCoro::Task<> stepWebZoom(QPointer<WebViewZoomTarget> target, bool zoomIn);

// The bottom bar of the web view navigation popover, lined up with the PDF one: the
// distribution selector's place (kept, never shown), Zoom In and Out (the zoom popover on a
// right click or a held press) and the four scroll buttons. Its chords run while the popover
// is the topmost overlay.
class WebViewNavigationBottomBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGroupGap = 32;
    static constexpr int kTrailingGap = 60;

    WebViewNavigationBottomBar(WebViewNavigationController *navigation, WebViewZoomTarget *zoomTarget,
                               QWidget *parent = nullptr);

    NavigationPopoverActionButton *button(AppAction action) const { return m_buttons.value(action); }
    QWidget *distributionPlace() const { return m_distributionPlace; }
    AppActionHandlers &actionHandlers() const;

private:
    void refresh();

    QPointer<WebViewNavigationController> m_navigation;
    QPointer<WebViewZoomTarget> m_zoomTarget;
    QWidget *m_distributionPlace = nullptr;
    NavigationPopoverBottomBar *m_bar = nullptr;
    QHash<AppAction, NavigationPopoverActionButton *> m_buttons;
};

// The web view navigation popover's content: the Search tab over the bottom bar. While it is
// the topmost overlay the popover's own chord closes it and the search field's chord focuses
// the field.
class WebViewNavigationPopoverBody : public QWidget
{
    Q_OBJECT

public:
    WebViewNavigationPopoverBody(WebViewNavigationController *navigation, WebViewZoomTarget *zoomTarget,
                                 QWidget *parent = nullptr);
    ~WebViewNavigationPopoverBody() override;

    NavigationPopoverScaffold *scaffold() const { return m_scaffold; }
    WebSearchTab *searchTab() const { return m_searchTab; }
    WebViewNavigationBottomBar *bottomBar() const { return m_bottomBar; }
    FocusRequest &searchFocusRequest() const { return *m_focusRequest; }
    AppActionHandlers &tabActions() const { return *m_tabActions; }

    // The box keeps its size whatever the tab shows (a wrapped note would make it shrink).
    bool hasHeightForWidth() const override { return false; }

private:
    FocusRequest *m_focusRequest;
    WebSearchTab *m_searchTab;
    WebViewNavigationBottomBar *m_bottomBar;
    NavigationPopoverScaffold *m_scaffold;
    AppActionHandlers *m_tabActions = nullptr;
};

// Opens the web view navigation popover below `anchor`.
PdfNavigationPopoverRoute *openWebViewNavigationPopover(QWidget *anchor,
                                                        WebViewNavigationController *navigation,
                                                        WebViewZoomTarget *zoomTarget);

} // namespace quillmere
