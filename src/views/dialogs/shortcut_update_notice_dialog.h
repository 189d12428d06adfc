#pragma once

#include "shortcuts/shortcut_update_notice.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

namespace quillmere {

class MaterialDialog;

// Once after start: shows the shortcut changes of a new release that were not shown before
// ("Keyboard shortcuts changed") and, when asked, opens the keyboard shortcuts dialog on the
// sections concerned. Finishes when the user is done with both. Nothing happens without a
// shortcuts controller above `context` or without a new notice.
QCoro::Task<> showNewShortcutUpdateNotices(QWidget *context);

// The content of the notice dialog: one sentence per notice.
class ShortcutUpdateNoticeDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kContentWidth = 480;
    // The dialog's answers.
    static inline const QString kOpenShortcuts = QStringLiteral("openShortcuts");
    static inline const QString kDone = QStringLiteral("done");

    // "Home now uses Alt+H by default, but you gave it to Settings, which keeps it." or
    // "Ctrl+Q is now reserved for Quit Application, so it no longer runs Home."
    static QString describe(const ShortcutUpdateNotice &notice);

    static MaterialDialog *open(QWidget *context, const QList<ShortcutUpdateNotice> &notices);

    explicit ShortcutUpdateNoticeDialog(const QList<ShortcutUpdateNotice> &notices,
                                        QWidget *parent = nullptr);

    const QList<ShortcutUpdateNotice> &notices() const { return m_notices; }

private:
    QList<ShortcutUpdateNotice> m_notices;
};

} // namespace quillmere
