#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <functional>

namespace quillmere {

class KeyboardShortcutsController;
class PdfNavigationSettingsController;
class ResourcesMenuSettingsController;
class ThemeController;
class WebResourcesSettingsController;

// The groups of the Settings page, in page order; each resets as one.
enum class SettingsGroup { general, pdfNavigation, webResources, resourcesMenu, keyboard };

inline constexpr std::array<SettingsGroup, 5> kSettingsGroups{
    SettingsGroup::general, SettingsGroup::pdfNavigation, SettingsGroup::webResources,
    SettingsGroup::resourcesMenu, SettingsGroup::keyboard};

// "General", "PDF Navigation", ...: the group's name in titles and messages.
QString settingsGroupLabel(SettingsGroup group);

// Puts settings groups back to their factory defaults. A single group's reset can be undone,
// but only while the group is still at its defaults: a change made after the reset wins.
class SettingsResetter
{
public:
    using Undo = std::function<QCoro::Task<>()>;

    SettingsResetter(ThemeController &theme, PdfNavigationSettingsController &pdfNavigation,
                     WebResourcesSettingsController &webResources,
                     ResourcesMenuSettingsController &resourcesMenu, KeyboardShortcutsController &keyboard);

    bool isAtFactoryDefaults(SettingsGroup group) const;
    bool isEverythingAtFactoryDefaults() const;

    // Resets `group` and answers the operation that brings back what it held before.
    QCoro::Task<Undo> reset(SettingsGroup group) const;
    // Resets every group not at its defaults, in page order; nothing to undo.
    QCoro::Task<> resetAll() const;

private:
    ThemeController *m_theme;
    PdfNavigationSettingsController *m_pdfNavigation;
    WebResourcesSettingsController *m_webResources;
    ResourcesMenuSettingsController *m_resourcesMenu;
    KeyboardShortcutsController *m_keyboard;
};

} // namespace quillmere
