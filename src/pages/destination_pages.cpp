/*
 * Turns a root destination into a new page widget: the index is checked against the destination
 * table, home and settings get pages of their own, and the rest get a placeholder filled from
 * their table row. No parent is passed here, so the caller must give the widget one or delete it.
 */
#include "pages/destination_pages.h"

#include "navigation/app_destination.h"
#include "pages/home_page.h"
#include "pages/placeholder_page.h"
#include "pages/settings_page.h"

#include <stdexcept>
#include <string>

namespace quillmere {

QWidget *buildPageForDestination(RootDestination index, RootDestination activeDestinationIndex,
                                 const WebViewPageGenerations &webViewPageGenerations,
                                 const WebViewNavigationStateCallback &onWebViewNavigationStateChanged,
                                 PackageInfoReader readPackageInfo)
{
    Q_UNUSED(activeDestinationIndex);
    Q_UNUSED(webViewPageGenerations);
    Q_UNUSED(onWebViewNavigationStateChanged);

    // A scoped enum can carry a value that matches no enumerator, so the check runs before
    // appDestination() looks up the row.
    if (!rootDestinationFromIndex(toInt(index)))
        throw std::invalid_argument("Unknown destination index: " + std::to_string(toInt(index)));

    const AppDestination &row = appDestination(index);
    if (index == RootDestination::home)
        return new HomePage(QStringLiteral("Quillmere"), std::move(readPackageInfo));
    if (index == RootDestination::settings)
        return new SettingsPage;
    // The shell builds the Resources hub itself.
    return new PlaceholderPage(row.title, row.selectedIcon);
}

} // namespace quillmere
