#pragma once

#include "shortcuts/app_action.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quillmere {

class KeyboardShortcutsController;
class MaterialButton;
class MaterialDialog;
class TextView;

// What the recorder makes of a recorded chord: the message under it, whether it is an error,
// whether the chord can be saved, and whether saving takes it from other actions.
struct RecordedShortcutVerdict
{
    QString message; // empty: no message
    bool isError = false;
    bool canSave = false;
    bool reassign = false;

    bool operator==(const RecordedShortcutVerdict &) const = default;
};

// Why a chord can never be a shortcut (Tab, Enter, Escape, or a key without Ctrl, Alt or
// Super that is not a function key), or nothing.
std::optional<QString> shortcutRefusalFor(const AppShortcut &chord);

// The verdict on `chord` recorded for `action`, in place of `replaced` (none when adding).
RecordedShortcutVerdict evaluateRecordedShortcut(const KeyboardShortcutsController &controller,
                                                 AppAction action, const std::optional<AppShortcut> &replaced,
                                                 const AppShortcut &chord);

// The content of the recorder dialog: it takes the focus and every key. Escape cancels, Enter
// saves a chord that can be saved, any other key press records a chord.
class ShortcutRecorderDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kContentWidth = 360;

    // Opens the recorder over `context`'s window, titled with the action's label.
    static MaterialDialog *open(QWidget *context, KeyboardShortcutsController &controller, AppAction action,
                                std::optional<AppShortcut> replaced);
    // The chord the user saved, or none when the recorder was cancelled.
    static QCoro::Task<std::optional<AppShortcut>> record(QWidget *context,
                                                          KeyboardShortcutsController &controller,
                                                          AppAction action,
                                                          std::optional<AppShortcut> replaced);

    ShortcutRecorderDialog(KeyboardShortcutsController &controller, AppAction action,
                           std::optional<AppShortcut> replaced, QWidget *parent = nullptr);

    std::optional<AppShortcut> recorded() const { return m_recorded; }
    RecordedShortcutVerdict verdict() const { return m_verdict; }
    // The shown chord box's text and the message under it.
    QString shownChord() const;
    QString message() const;

    // The chord as if its keys were pressed (tests, the dialog's own key handling).
    void record(const AppShortcut &chord);

protected:
    bool event(QEvent *event) override;

private:
    void handleKeyPress(QKeyEvent *event);
    void refresh();
    MaterialDialog *dialog() const;

    KeyboardShortcutsController &m_controller;
    AppAction m_action;
    std::optional<AppShortcut> m_replaced;
    std::optional<AppShortcut> m_recorded;
    RecordedShortcutVerdict m_verdict;
    QWidget *m_box;
    TextView *m_chordText;
    TextView *m_message;
    QPointer<MaterialButton> m_saveButton;
};

} // namespace quillmere
