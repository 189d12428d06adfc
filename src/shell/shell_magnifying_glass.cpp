/*
 * Runs the magnifying glass as a small state machine: the place it was turned on for is
 * remembered, and an empty value means off. toggle() changes that value, and refresh() derives the
 * button and the overlay from it. The frame should call refresh() after the place, the content or
 * the drawer changes, since nothing here listens for such changes.
 */
#include "shell/shell_magnifying_glass.h"

#include "navigation/web_view_destination_navigation_state.h"
#include "pdf/pdf_view_support.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "platform/core/web_view_controller.h"
#include "theme/theme_notifier.h"
#include "views/magnifier/magnifying_glass_content.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/magnifier/pdf_magnifier_content.h"
#include "views/magnifier/web_view_magnifier_content.h"
#include "views/material/icon_button.h"
#include "views/rail/navigation_drawer.h"

namespace quillmere {

ShellMagnifyingGlass::ShellMagnifyingGlass(Sources sources, QWidget *frame)
    : QObject(frame)
    , m_sources(std::move(sources))
    , m_frame(frame)
{}

bool ShellMagnifyingGlass::canMagnify() const
{
    return m_sources.availablePdfDocument().has_value() || m_sources.webNavigationAvailable();
}

// Not const, because asking also forgets a place that no longer holds. Turned on at the handbook
// and asked at the user manual, it resets and returns false; back at the handbook it is still off.
bool ShellMagnifyingGlass::isOn()
{
    if (m_subDestination && (!canMagnify() || *m_subDestination != m_sources.subDestination()))
        m_subDestination.reset();
    return m_subDestination.has_value();
}

void ShellMagnifyingGlass::toggle()
{
    if (!canMagnify())
        return;
    // isOn() drops a place left behind first, so a press at a new place turns the glass on there.
    if (isOn())
        m_subDestination.reset();
    else
        m_subDestination = m_sources.subDestination();
    refresh();
}

MagnifyingGlassOverlay *ShellMagnifyingGlass::overlay() const
{
    return m_overlay;
}

void ShellMagnifyingGlass::closeOverlay()
{
    // Deleting null does nothing, and the QPointer clears itself. The remembered place stays, so a
    // later refresh() may build the overlay again.
    delete m_overlay.data();
}

void ShellMagnifyingGlass::refresh()
{
    const bool on = isOn();
    m_sources.button->setVisible(canMagnify());
    m_sources.button->setSelected(on);
    NavigationDrawer *drawer = m_sources.drawer();
    // A drawer not built yet counts as closed.
    const bool shown = on && !(drawer && drawer->isOpen());
    if (!shown) {
        delete m_overlay.data();
        return;
    }
    // An overlay already up is kept, so repeated calls do not rebuild it.
    if (m_overlay)
        return;
    MagnifyingGlassOverlay::Arguments arguments;
    arguments.areaKey = m_sources.area;
    // The place is set here, since shown implies on.
    arguments.glassKey = toInt(*m_subDestination);
    arguments.contentBuilder = [this](QWidget *glass) { return buildContent(glass); };
    arguments.onClose = [this] { toggle(); };
    m_overlay = new MagnifyingGlassOverlay(std::move(arguments), m_frame);
    // Under the drawer, which hides it anyway, and above everything else of the frame.
    if (drawer)
        drawer->raise();
}

MagnifyingGlassContent *ShellMagnifyingGlass::buildContent(QWidget *glass)
{
    // The web page shown now, from snapshots of its view; the document shown now, rendered
    // afresh; otherwise the enlarged pixels of the pages.
    const WebViewDestinationNavigationState *web = m_sources.webViewState();
    // A shown document rules out the web view even when it is not available yet, because the web
    // state may be left from an earlier page. With no available document either, the enlarged
    // pixels are used.
    const bool pdfShown = m_sources.shownPdfDocument().has_value();
    if (web && web->controller && !pdfShown)
        return new WebViewMagnifierContent(web->controller, glass);
    if (const std::optional<PdfDocumentType> type = m_sources.availablePdfDocument())
        return new PdfMagnifierContent(SharedPdfViewerControllerHolder::forType(*type),
                                       pdfLinkColor(appTheme(m_frame)), m_sources.pages, glass);
    return magnifyingGlassBackdrop(m_sources.pages)(glass);
}

} // namespace quillmere
