#pragma once

#include "views/material/icon_button.h"

#include <QCoro/QCoroTask>

namespace quillmere {

class AppActionHandlers;

// Asks "Reset all settings?" over `context`'s window and, on "Reset", takes the current message
// away and resets every settings group. Nothing can be undone afterwards.
QCoro::Task<> confirmAndResetAllSettings(QWidget *context);

// The application bar's button while Settings is shown: "Reset All Settings" with its chord in
// the tooltip, disabled (and the chord with it) while every setting is at its default.
class ResetAllSettingsButton : public IconButton
{
    Q_OBJECT

public:
    static constexpr SymbolCodePoint kIcon = 0xe8ba;

    explicit ResetAllSettingsButton(QWidget *parent = nullptr);

    AppActionHandlers *actionHandlers() const { return m_handlers; }

private:
    void refresh();

    AppActionHandlers *m_handlers;
};

} // namespace quillmere
