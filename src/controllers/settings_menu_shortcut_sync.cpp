/*
 * Turns the settings action's shortcuts into one menu update and passes it to the supplied send
 * function. Each run picks a chord, builds the arguments and compares their compact JSON with the
 * last text, so shortcut changes that leave the shown chord alone send nothing.
 */
#include "controllers/settings_menu_shortcut_sync.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "shortcuts/app_shortcut.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillmere {

SettingsMenuShortcutSync::SettingsMenuShortcutSync(KeyboardShortcutsController &shortcuts, Send send,
                                                   QObject *parent)
    : QObject(parent)
    , m_shortcuts(shortcuts)
    , m_send(std::move(send))
{
    connect(&shortcuts, &Observable::changed, this, [this] { sync(); });
    sync();
}

void SettingsMenuShortcutSync::sync()
{
    // The menu bar shows one chord, and only keys it has a character for.
    std::optional<AppShortcut> shown;
    // The first chord with a menu equivalent wins. If none has one, `shown` stays empty and
    // arguments are still built from it.
    for (const AppShortcut &chord : m_shortcuts.allShortcutsFor(AppAction::settings)) {
        if (macKeyEquivalent(chord.key)) {
            shown = chord;
            break;
        }
    }
    const QVariantMap arguments = macMenuShortcutArguments(shown);
    const QString text = QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(arguments)).toJson(QJsonDocument::Compact));
    // On the first run m_lastSent holds no value, which never equals a text, so the first update
    // always passes.
    if (m_lastSent == text)
        return;
    m_lastSent = text;
    if (!m_send)
        return;
    if (const QString failure = m_send(QString::fromLatin1(kMethod), arguments); !failure.isEmpty())
        qDebug().noquote() << "Settings menu shortcut not updated: " + failure;
}

} // namespace quillmere
