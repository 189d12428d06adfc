/*
 * Gathers the five settings controllers from the scopes above a widget and builds a resetter over
 * them. The throwing form suits callers that must have all five, the optional one those that may
 * run outside the root view, and the list serves to connect to their changes.
 */
#include "views/settings_resetter_scope.h"

#include "views/keyboard_shortcuts_scope.h"
#include "views/settings_scopes.h"

#include <QList>

namespace quillmere {

SettingsResetter settingsResetterOf(const QWidget *context)
{
    return SettingsResetter(ThemeControllerScope.of(context), PdfNavigationSettingsScope.of(context),
                            WebResourcesSettingsScope.of(context), ResourcesMenuSettingsScope.of(context),
                            KeyboardShortcutsScope.of(context));
}

std::optional<SettingsResetter> maybeSettingsResetterOf(const QWidget *context)
{
    ThemeController *theme = ThemeControllerScope.maybeOf(context);
    PdfNavigationSettingsController *pdfNavigation = PdfNavigationSettingsScope.maybeOf(context);
    WebResourcesSettingsController *webResources = WebResourcesSettingsScope.maybeOf(context);
    ResourcesMenuSettingsController *resourcesMenu = ResourcesMenuSettingsScope.maybeOf(context);
    KeyboardShortcutsController *keyboard = KeyboardShortcutsScope.maybeOf(context);
    // One missing controller is enough for no resetter at all, so a partial reset cannot be built.
    if (!theme || !pdfNavigation || !webResources || !resourcesMenu || !keyboard)
        return std::nullopt;
    return SettingsResetter(*theme, *pdfNavigation, *webResources, *resourcesMenu, *keyboard);
}

QList<Observable *> settingsResetterControllers(const QWidget *context)
{
    QList<Observable *> controllers{
        ThemeControllerScope.maybeOf(context), PdfNavigationSettingsScope.maybeOf(context),
        WebResourcesSettingsScope.maybeOf(context), ResourcesMenuSettingsScope.maybeOf(context),
        KeyboardShortcutsScope.maybeOf(context)};
    // Scopes not found left nulls in the list; with two of the five missing, three entries remain,
    // and callers can connect to each without a check.
    controllers.removeAll(nullptr);
    return controllers;
}

} // namespace quillmere
