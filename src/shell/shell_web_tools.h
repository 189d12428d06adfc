#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace quillmere {

class IconButton;
class PdfNavigationPopoverRoute;
class WebViewNavigationController;
class WebViewZoomTarget;
struct WebViewDestinationNavigationState;

// The shell's web tools: the navigation popover (search and zoom) of the web page shown now,
// opened at the bar's signpost button.
class ShellWebTools : public QObject
{
    Q_OBJECT

public:
    // The state the shown web page reported last, or null.
    using ActiveState = std::function<const WebViewDestinationNavigationState *()>;

    struct ActiveNavigation
    {
        WebViewNavigationController *navigation = nullptr;
        WebViewZoomTarget *zoomTarget = nullptr;
    };

    ShellWebTools(IconButton *navigationButton, ActiveState activeState, QObject *parent);

    // The web page shown now, when its search and zoom exist.
    std::optional<ActiveNavigation> activeNavigation() const;
    // Opens the navigation popover at its bar button; nothing while the button is hidden.
    void openNavigation();
    // Opens the navigation popover at `anchor`.
    void openNavigationAt(QWidget *anchor);
    PdfNavigationPopoverRoute *navigationPopover() const;

private:
    IconButton *m_navigationButton;
    ActiveState m_activeState;
    QPointer<PdfNavigationPopoverRoute> m_navigationPopover;
};

// The scroll steps of the web actions. Scrolling adds nothing to the page's own history, so
// the web view's Back and Forward stay those of its pages; the two steps are kept apart so
// that either direction can record its own position should that ever change.
QCoro::Task<> runBackwardWebStep(std::function<QCoro::Task<>()> scroll);
QCoro::Task<> runForwardWebStep(std::function<QCoro::Task<>()> scroll);

} // namespace quillmere
