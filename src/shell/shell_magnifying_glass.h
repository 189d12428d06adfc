#pragma once

#include "models/pdf_document_type.h"
#include "navigation/app_destination.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace quillmere {

class IconButton;
class MagnifyingGlassAreaKey;
class MagnifyingGlassContent;
class MagnifyingGlassOverlay;
class NavigationDrawer;
struct WebViewDestinationNavigationState;

// The shell's magnifying glass: possible while an available document (or a web page) is
// shown, on for the Resources place it was turned on for; leaving that place turns it off.
// While on and the drawer is closed, its overlay lies over the frame; the bar's button is
// shown while there is something to magnify and filled while the glass is on.
class ShellMagnifyingGlass : public QObject
{
    Q_OBJECT

public:
    // What the glass reads from the frame.
    struct Sources
    {
        IconButton *button = nullptr;
        MagnifyingGlassAreaKey *area = nullptr;
        // What the glass enlarges when neither a document nor a web page is shown.
        QWidget *pages = nullptr;
        // The document shown now when it is available (cached).
        std::function<std::optional<PdfDocumentType>()> availablePdfDocument;
        // The document the place shown now shows, available or not.
        std::function<std::optional<PdfDocumentType>()> shownPdfDocument;
        // A web page with its search and zoom is shown.
        std::function<bool()> webNavigationAvailable;
        // The state the shown web page reported last, or null.
        std::function<const WebViewDestinationNavigationState *()> webViewState;
        std::function<ResourcesSubDestinationIndex()> subDestination;
        // The drawer, once built.
        std::function<NavigationDrawer *()> drawer;
    };

    // The overlay lies over `frame`.
    ShellMagnifyingGlass(Sources sources, QWidget *frame);

    bool canMagnify() const;
    bool isOn();
    void toggle();
    // Shows the glass while it is on and the drawer is closed, and keeps its button in step.
    void refresh();
    MagnifyingGlassOverlay *overlay() const;
    // Takes the overlay off at once, while the frame it reads from still stands.
    void closeOverlay();

private:
    MagnifyingGlassContent *buildContent(QWidget *glass);

    Sources m_sources;
    QWidget *m_frame;
    std::optional<ResourcesSubDestinationIndex> m_subDestination;
    QPointer<MagnifyingGlassOverlay> m_overlay;
};

} // namespace quillmere
