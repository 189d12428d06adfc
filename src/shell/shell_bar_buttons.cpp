/*
 * Creates the application bar's buttons and keeps them in step with the state functions supplied
 * by the frame. There are two separate updates: refresh() sets visibility and enabling,
 * refreshTooltips() sets the texts. The constructor runs just the second, so the owner has to call
 * refresh() to bring the buttons to their first real state.
 */
#include "shell/shell_bar_buttons.h"

#include "shortcuts/app_action.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/app_bar.h"
#include "views/material/icon_button.h"

namespace quillmere {

namespace {
constexpr SymbolCodePoint kArrowBack = 0xe5c4;
constexpr SymbolCodePoint kArrowForward = 0xe5c8;
constexpr SymbolCodePoint kMenu = 0xe5d2;
// Shared by the PDF and the web view navigation buttons, which differ in tooltip and object name.
constexpr SymbolCodePoint kSignpost = 0xeb91;
constexpr SymbolCodePoint kLoupe = 0xe8ff;
} // namespace

// The buttons are children of the bar, not of this object, so they live as long as the bar does.
// The state functions are called without a check and must all be set; pdfAvailable already runs
// during construction, through refreshTooltips().
ShellBarButtons::ShellBarButtons(AppBar *bar, State state, QObject *parent)
    : QObject(parent)
    , m_bar(bar)
    , m_state(std::move(state))
    , m_menu(new IconButton(kMenu, QStringLiteral("Main Menu"), bar))
    , m_back(new IconButton(kArrowBack, QStringLiteral("Back"), bar))
    , m_forward(new IconButton(kArrowForward, QStringLiteral("Forward"), bar))
    , m_pdfNavigation(new IconButton(kSignpost, QStringLiteral("PDF Navigation"), bar))
    , m_webNavigation(new IconButton(kSignpost, QStringLiteral("Web View Navigation"), bar))
    , m_magnifyingGlass(new IconButton(kLoupe, QStringLiteral("Magnifying Glass"), bar))
{
    m_bar->setLeading(m_menu);
    // Back and Forward swap direction in a right-to-left layout, so their arrows are mirrored.
    m_back->setMirrorInRightToLeft(true);
    m_forward->setMirrorInRightToLeft(true);
    // PDF navigation: shown while an available document is on screen.
    m_pdfNavigation->setObjectName(QStringLiteral("pdf-navigation-button"));
    // An explicitly hidden child stays hidden when its parent is shown, so the button does not
    // appear before refresh() asks for it.
    m_pdfNavigation->setVisible(false);
    // The magnifying glass: shown while there is something to magnify, filled while on.
    m_magnifyingGlass->setObjectName(QStringLiteral("magnifying-glass-button"));
    m_magnifyingGlass->setVisible(false);
    m_bar->addAction(m_magnifyingGlass);
    m_bar->addAction(m_pdfNavigation);
    // Web view navigation: shown while a web page with its search and zoom is on screen.
    m_webNavigation->setObjectName(QStringLiteral("web-view-navigation-button"));
    m_webNavigation->setVisible(false);
    m_bar->addAction(m_webNavigation);
    m_bar->addAction(m_back);
    m_bar->addAction(m_forward);
    // The tooltips name the chords, and follow the user's changes to them.
    if (KeyboardShortcutsController *shortcuts = KeyboardShortcutsScope.maybeOf(m_bar))
        connect(shortcuts, &Observable::changed, this, &ShellBarButtons::refreshTooltips);
    // Fills the tooltips once, also when no shortcuts scope was found above the bar.
    refreshTooltips();
}

void ShellBarButtons::refreshTooltips()
{
    m_pdfNavigation->setTooltipText(
        KeyboardShortcutsScope.hintFor(m_bar, AppAction::pdfNavigation, QStringLiteral("PDF Navigation")));
    m_webNavigation->setTooltipText(KeyboardShortcutsScope.hintFor(m_bar, AppAction::webViewNavigation,
                                                                   QStringLiteral("Web View Navigation")));
    // The glass has one action for documents and another for web pages, so its hint depends on
    // what is shown. refresh() does not update it: after a switch between the two, this method has
    // to run again.
    m_magnifyingGlass->setTooltipText(KeyboardShortcutsScope.hintFor(
        m_bar, m_state.pdfAvailable() ? AppAction::pdfMagnifyingGlass : AppAction::webMagnifyingGlass,
        QStringLiteral("Magnifying Glass")));
    m_back->setTooltipText(KeyboardShortcutsScope.hintFor(m_bar, AppAction::back, QStringLiteral("Back")));
    m_forward->setTooltipText(
        KeyboardShortcutsScope.hintFor(m_bar, AppAction::forward, QStringLiteral("Forward")));
}

// The navigation buttons are hidden when they do not apply, while Back and Forward stay in place
// and are disabled. The magnifying glass button is left alone here;
// ShellMagnifyingGlass::refresh() handles the button it is given.
void ShellBarButtons::refresh()
{
    m_pdfNavigation->setVisible(m_state.pdfAvailable());
    m_webNavigation->setVisible(m_state.webNavigationAvailable());
    m_back->setEnabled(m_state.canGoBack());
    m_forward->setEnabled(m_state.canGoForward());
}

} // namespace quillmere
