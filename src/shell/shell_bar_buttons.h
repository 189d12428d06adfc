#pragma once

#include <QObject>

#include <functional>

namespace quillmere {

class AppBar;
class IconButton;

// The application bar's own buttons: the menu, the tool buttons (PDF navigation, web view
// navigation, the magnifying glass) and Back and Forward. They show and enable themselves
// from what the frame tells them; their tooltips name the chords and follow the user's
// changes to them. What a press does is the frame's to wire.
class ShellBarButtons : public QObject
{
    Q_OBJECT

public:
    // What the buttons read from the frame.
    struct State
    {
        // An available document is shown (its tools, and the document's glass chord).
        std::function<bool()> pdfAvailable;
        // A web page with its search and zoom is shown.
        std::function<bool()> webNavigationAvailable;
        std::function<bool()> canGoBack;
        std::function<bool()> canGoForward;
    };

    ShellBarButtons(AppBar *bar, State state, QObject *parent);

    IconButton *menu() const { return m_menu; }
    IconButton *back() const { return m_back; }
    IconButton *forward() const { return m_forward; }
    IconButton *pdfNavigation() const { return m_pdfNavigation; }
    IconButton *webNavigation() const { return m_webNavigation; }
    IconButton *magnifyingGlass() const { return m_magnifyingGlass; }

    // The tool buttons shown, Back and Forward enabled, as the frame's state says.
    void refresh();
    void refreshTooltips();

private:
    AppBar *m_bar;
    State m_state;
    IconButton *m_menu;
    IconButton *m_back;
    IconButton *m_forward;
    IconButton *m_pdfNavigation;
    IconButton *m_webNavigation;
    IconButton *m_magnifyingGlass;
};

} // namespace quillmere
