#pragma once

#include "controllers/pdf_navigation_settings_controller.h"
#include "controllers/resources_menu_settings_controller.h"
#include "controllers/theme_controller.h"
#include "controllers/web_resources_settings_controller.h"
#include "views/scope.h"

namespace quillmere {

// The settings controllers, published by the root view to every view below it.
inline constexpr Scope<ThemeController> ThemeControllerScope{"ThemeControllerScope"};
inline constexpr Scope<PdfNavigationSettingsController> PdfNavigationSettingsScope{
    "PdfNavigationSettingsScope"};
inline constexpr Scope<WebResourcesSettingsController> WebResourcesSettingsScope{"WebResourcesSettingsScope"};
inline constexpr Scope<ResourcesMenuSettingsController> ResourcesMenuSettingsScope{
    "ResourcesMenuSettingsScope"};

} // namespace quillmere
