#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quillmere {

class KeyboardShortcutsController;

// Keeps the Settings item of the macOS application menu showing the user's chord for
// `settings`: the first chord whose key the menu bar can show, sent as the arguments of
// "setSettingsShortcut" over the "quillmere/app_menu" channel, never the same twice in a row.
// It syncs once at creation and again whenever the shortcuts change. Only macOS has that menu;
// elsewhere the shell never creates one.
class SettingsMenuShortcutSync : public QObject
{
public:
    // Sends one method call with its arguments over the channel without waiting for it; a
    // failure is reported through the returned text (empty when sent).
    using Send = std::function<QString(const QString &method, const QVariantMap &arguments)>;

    static constexpr const char *kChannel = "quillmere/app_menu";
    static constexpr const char *kMethod = "setSettingsShortcut";

    SettingsMenuShortcutSync(KeyboardShortcutsController &shortcuts, Send send, QObject *parent = nullptr);

    void sync();
    const std::optional<QString> &lastSent() const { return m_lastSent; }

private:
    KeyboardShortcutsController &m_shortcuts;
    Send m_send;
    std::optional<QString> m_lastSent;
};

} // namespace quillmere
