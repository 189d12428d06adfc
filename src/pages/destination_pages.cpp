#include "pages/destination_pages.h"

#include "navigation/app_destination.h"
#include "pages/home_page.h"
#include "pages/placeholder_page.h"

#include <stdexcept>
#include <string>

namespace quillmere {

QWidget *buildPageForDestination(int index, int activeDestinationIndex,
                                 const QHash<int, int> &webViewPageGenerations,
                                 const WebViewNavigationStateCallback &onWebViewNavigationStateChanged,
                                 PackageInfoReader readPackageInfo)
{
    Q_UNUSED(activeDestinationIndex);
    Q_UNUSED(webViewPageGenerations);
    Q_UNUSED(onWebViewNavigationStateChanged);

    if (index < 0 || index >= RootDestination::count)
        throw std::invalid_argument("Unknown destination index: " + std::to_string(index));

    const AppDestination &row = appDestinations()[static_cast<size_t>(index)];
    if (index == RootDestination::home)
        return new HomePage(QStringLiteral("Quillmere"), std::move(readPackageInfo));
    // The shell builds the Resources hub itself; the Settings page shows a placeholder until
    // it is built.
    return new PlaceholderPage(row.title, row.selectedIcon);
}

} // namespace quillmere
