#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmere {

class MaterialButton;
class TextView;

// An action offered by a transient message ("Undo", "Go Back").
struct SnackbarAction
{
    QString label;
    std::function<void()> onPressed;
};

// The transient message bar at the bottom of a window: a message, at most one action, gone
// after 4 s (8 s when it carries an action). A new message replaces the one shown.
class Snackbar : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDuration{4000};
    static constexpr std::chrono::milliseconds kDurationWithAction{8000};
    static constexpr int kMaximumWidth = 560;
    static constexpr int kMargin = 16;

    // Shows `message` at the bottom of `anchor`'s window, replacing the message shown there.
    // Without `duration`, the standard one for a message with or without an action.
    static Snackbar *showMessage(QWidget *anchor, const QString &message,
                                 std::optional<SnackbarAction> action = {},
                                 std::optional<std::chrono::milliseconds> duration = {});
    // The message shown in `anchor`'s window, if any.
    static Snackbar *current(const QWidget *anchor);

    QString message() const;
    std::optional<QString> actionLabel() const;
    std::chrono::milliseconds duration() const { return m_duration; }
    MaterialButton *actionButton() const { return m_actionButton; }

    // Takes the message away now.
    void dismiss();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Snackbar(QWidget *host, const QString &message, std::optional<SnackbarAction> action,
             std::chrono::milliseconds duration);
    void place();

    QPointer<QWidget> m_host;
    TextView *m_text;
    MaterialButton *m_actionButton = nullptr;
    std::function<void()> m_onAction;
    std::chrono::milliseconds m_duration;
    QTimer m_timer;
};

} // namespace quillmere
