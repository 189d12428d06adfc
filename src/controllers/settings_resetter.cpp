/*
 * Resets settings groups by delegating to the controller that owns each one, and builds undo
 * operations from the values held before. reset() saves a group's values, awaits the controller's
 * reset and returns a callable that starts one of the free coroutines below. Those check that the
 * controller still exists and is still at its defaults before restoring anything. resetAll() walks
 * the groups in order through the same reset().
 */
#include "controllers/settings_resetter.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/pdf_navigation_settings_controller.h"
#include "controllers/resources_menu_settings_controller.h"
#include "controllers/theme_controller.h"
#include "controllers/web_resources_settings_controller.h"

#include <QPointer>

#include <algorithm>

namespace quillmere {

namespace {

// Each restores only while its group is still at its defaults: a later change by the user wins.
QCoro::Task<> undoTheme(QPointer<ThemeController> theme, ThemeMode mode)
{
    // A previous mode of `system` means the reset changed nothing, and setDarkMode() could only
    // choose light or dark. With dark before, undo calls setDarkMode(true); if the user picked
    // light after the reset, the group is no longer at its defaults and light stays.
    if (!theme || !theme->isAtFactoryDefaults() || mode == ThemeMode::system)
        co_return;
    co_await theme->setDarkMode(mode == ThemeMode::dark);
}

// The QPointer becomes null when the controller is destroyed, so a late undo ends quietly. The
// defaults check covers the whole group: one changed PDF setting keeps all five from being
// restored.
QCoro::Task<> undoPdfNavigation(QPointer<PdfNavigationSettingsController> settings,
                                PdfPageDistribution distribution, PdfNavigationTabId tab, bool overlay,
                                bool reopen, bool darkPages)
{
    if (!settings || !settings->isAtFactoryDefaults())
        co_return;
    co_await settings->restore(distribution, tab, overlay, reopen, darkPages);
}

QCoro::Task<> undoWebResources(QPointer<WebResourcesSettingsController> settings, bool play)
{
    if (!settings || !settings->isAtFactoryDefaults())
        co_return;
    co_await settings->setPlayVideosInFullScreen(play);
}

QCoro::Task<> undoResourcesMenu(QPointer<ResourcesMenuSettingsController> settings, bool show)
{
    if (!settings || !settings->isAtFactoryDefaults())
        co_return;
    co_await settings->setShowOpenLogsFolder(show);
}

// The overrides are owned by this coroutine's frame, so they can be moved on to the controller
// without touching the copy held by the undo callable.
QCoro::Task<> undoKeyboard(QPointer<KeyboardShortcutsController> keyboard, ShortcutOverrides overrides)
{
    if (!keyboard || !keyboard->isAtFactoryDefaults())
        co_return;
    co_await keyboard->restoreOverrides(std::move(overrides));
}

// Gives reset() an awaitable operation for its fallback, so a caller can run the returned Undo
// without first checking whether it is empty.
QCoro::Task<> nothingToUndo()
{
    co_return;
}

} // namespace

QString settingsGroupLabel(SettingsGroup group)
{
    switch (group) {
    case SettingsGroup::general:
        return QStringLiteral("General");
    case SettingsGroup::pdfNavigation:
        return QStringLiteral("PDF Navigation");
    case SettingsGroup::webResources:
        return QStringLiteral("Web Resources");
    case SettingsGroup::resourcesMenu:
        return QStringLiteral("Resources Menu");
    case SettingsGroup::keyboard:
        return QStringLiteral("Keyboard");
    }
    // Reached only for a value outside the enumerators. A new group needs a case here as well as
    // in isAtFactoryDefaults() and reset(), and an entry in kSettingsGroups.
    return {};
}

SettingsResetter::SettingsResetter(ThemeController &theme, PdfNavigationSettingsController &pdfNavigation,
                                   WebResourcesSettingsController &webResources,
                                   ResourcesMenuSettingsController &resourcesMenu,
                                   KeyboardShortcutsController &keyboard)
    : m_theme(&theme)
    , m_pdfNavigation(&pdfNavigation)
    , m_webResources(&webResources)
    , m_resourcesMenu(&resourcesMenu)
    , m_keyboard(&keyboard)
{}

// Asks the controller that owns the group. A value outside the enumerators counts as being at its
// defaults, so resetAll() would skip it.
bool SettingsResetter::isAtFactoryDefaults(SettingsGroup group) const
{
    switch (group) {
    case SettingsGroup::general:
        return m_theme->isAtFactoryDefaults();
    case SettingsGroup::pdfNavigation:
        return m_pdfNavigation->isAtFactoryDefaults();
    case SettingsGroup::webResources:
        return m_webResources->isAtFactoryDefaults();
    case SettingsGroup::resourcesMenu:
        return m_resourcesMenu->isAtFactoryDefaults();
    case SettingsGroup::keyboard:
        return m_keyboard->isAtFactoryDefaults();
    }
    return true;
}

bool SettingsResetter::isEverythingAtFactoryDefaults() const
{
    return std::ranges::all_of(kSettingsGroups,
                               [this](SettingsGroup group) { return isAtFactoryDefaults(group); });
}

QCoro::Task<SettingsResetter::Undo> SettingsResetter::reset(SettingsGroup group) const
{
    // The undo may run long after this call, from an object that does not outlive it: each
    // one hands its values to a free coroutine, whose frame keeps its own copies. Nothing of
    // this resetter is read once the write is under way: it is often a temporary, and the
    // controllers may be gone (the window closed) by the time the write ends.
    switch (group) {
    case SettingsGroup::general: {
        const QPointer<ThemeController> theme(m_theme);
        // The mode has to be read before the reset, which replaces it with `system`; the other
        // cases save their values first for the same reason.
        const ThemeMode mode = m_theme->mode();
        co_await m_theme->resetToFactoryDefaults();
        // The lambda is not a coroutine itself: it copies its captures into the parameters of
        // undoTheme() and returns that task. The task therefore does not depend on the lambda
        // staying alive while it is suspended.
        co_return [theme, mode] { return undoTheme(theme, mode); };
    }
    case SettingsGroup::pdfNavigation: {
        const QPointer<PdfNavigationSettingsController> settings(m_pdfNavigation);
        const PdfNavigationTabId tab = m_pdfNavigation->defaultTab();
        const PdfPageDistribution distribution = m_pdfNavigation->defaultPageDistribution();
        const bool overlay = m_pdfNavigation->pageNumberOverlayVisible();
        const bool reopen = m_pdfNavigation->reopenWhereLeftOff();
        const bool darkPages = m_pdfNavigation->darkPages();
        co_await m_pdfNavigation->resetToFactoryDefaults();
        // The capture lists the tab before the distribution, but undoPdfNavigation() and restore()
        // take the distribution first.
        co_return [settings, tab, distribution, overlay, reopen, darkPages] {
            return undoPdfNavigation(settings, distribution, tab, overlay, reopen, darkPages);
        };
    }
    case SettingsGroup::webResources: {
        const QPointer<WebResourcesSettingsController> settings(m_webResources);
        const bool play = m_webResources->playVideosInFullScreen();
        co_await m_webResources->resetToFactoryDefaults();
        co_return [settings, play] { return undoWebResources(settings, play); };
    }
    case SettingsGroup::resourcesMenu: {
        const QPointer<ResourcesMenuSettingsController> settings(m_resourcesMenu);
        const bool show = m_resourcesMenu->showOpenLogsFolder();
        co_await m_resourcesMenu->resetToFactoryDefaults();
        co_return [settings, show] { return undoResourcesMenu(settings, show); };
    }
    case SettingsGroup::keyboard: {
        const QPointer<KeyboardShortcutsController> keyboard(m_keyboard);
        // Takes a copy, since the undo needs the overrides as they were before the reset.
        ShortcutOverrides overrides = m_keyboard->overrides();
        co_await m_keyboard->resetToFactoryDefaults();
        // Captured by value and copied again on each call, so the callable keeps its overrides
        // after being run.
        co_return [keyboard, overrides] { return undoKeyboard(keyboard, overrides); };
    }
    }
    co_return Undo([] { return nothingToUndo(); });
}

// Groups are reset strictly one after another. The undo operations returned by reset() are
// discarded.
QCoro::Task<> SettingsResetter::resetAll() const
{
    // A copy in this frame (the resetter called is often a temporary), and each group only
    // while every controller is still there.
    const SettingsResetter resetter = *this;
    // The resetter's own pointers are raw and would not show that a controller has gone. These
    // QPointers turn null on destruction, which makes the check in the loop possible.
    const std::array<QPointer<QObject>, 5> controllers{m_theme, m_pdfNavigation, m_webResources,
                                                       m_resourcesMenu, m_keyboard};
    for (const SettingsGroup group : kSettingsGroups) {
        // Repeated before every group because controllers may be destroyed while the previous
        // write is awaited. One missing controller ends the whole run, leaving the remaining
        // groups as they are.
        if (std::ranges::any_of(controllers, [](const QPointer<QObject> &c) { return c.isNull(); }))
            co_return;
        // Groups already at their defaults are skipped, so their controllers are not asked to
        // reset.
        if (!resetter.isAtFactoryDefaults(group)) {
            QCoro::Task<Undo> resetting = resetter.reset(group);
            co_await std::move(resetting);
        }
    }
}

} // namespace quillmere
