#pragma once

#include "views/material/material_button.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;

namespace quillmere {

class TextView;

// The Material 3 basic dialog: a title, any content and a row of actions on a rounded surface,
// centred over a scrim that covers the whole window. It is a modal route of the window: the
// route stack holds it (actions below it stop answering keys), native web views are covered,
// Tab stays inside it, and Escape or a press on the scrim dismisses it. Await `result()`:
// nothing blocks while it is open.
class MaterialDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 280;
    static constexpr int kMaximumWidth = 560;
    static constexpr int kPadding = 24;
    static constexpr qreal kRadius = 28;
    // Kept free around the dialog inside the window.
    static constexpr int kWindowMargin = 24;

    // Opens over `context`'s window. The dialog sees the scopes `context` sees. `content` may
    // be null (a title and actions only); it scrolls when the window is too low for it.
    static MaterialDialog *open(QWidget *context, const QString &title, QWidget *content);
    ~MaterialDialog() override;

    // The content's width; without one, the dialog takes the widest it may have (wrapped text
    // reads best so).
    void setContentWidth(int width);
    // A dialog of one size whose content fills what the title and actions leave (a list that
    // scrolls on its own), never more than the window keeps free. In a window narrower or lower
    // than `fillWindowBelow` it covers the whole window instead, square-cornered.
    void setFixedCardSize(QSize size, QSize fillWindowBelow = {});
    bool fillsWindow() const { return m_fillsWindow; }
    // A fixed-size dialog whose content reaches the card's edges and keeps its own insets (a
    // header, a tab bar across the whole card); ordinary dialogs keep the padding around it.
    void setContentToEdges(bool toEdges);

    // A button in the action row (in the order added, right-aligned); `onPressed` may close the
    // dialog with `done`.
    MaterialButton *addAction(const QString &label, ButtonVariant variant, std::function<void()> onPressed);
    // A button that closes the dialog with `result`.
    MaterialButton *addCloseAction(const QString &label, ButtonVariant variant, QVariant result = {});

    // Closes the dialog with `result`; a dismissal (Escape, the scrim) closes it with none.
    void done(const QVariant &result = {});
    bool isDone() const { return m_done; }

    // Finishes once the dialog has closed (or been destroyed), with its result.
    QCoro::Task<QVariant> result();

    QWidget *card() const { return m_card; }
    QWidget *content() const { return m_content; }
    QString title() const;
    QList<MaterialButton *> actions() const { return m_actions; }

    // The dialog open over `window`, if any (the topmost one).
    static MaterialDialog *openOver(const QWidget *window);

Q_SIGNALS:
    void finished(const QVariant &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    MaterialDialog(QWidget *window, const QWidget *context, const QString &title, QWidget *content);
    void relayout();
    void relayoutFixed(QWidget *window);
    void settle(const QVariant &result);

    QWidget *m_card;
    TextView *m_title;
    QPointer<QWidget> m_content;
    QHBoxLayout *m_actionRow;
    QList<MaterialButton *> m_actions;
    QPointer<QWidget> m_previousFocus;
    std::function<void()> m_releaseWebViewCover;
    std::shared_ptr<QPromise<QVariant>> m_result;
    int m_contentWidth = 0;
    QSize m_fixedCardSize;
    QSize m_fillWindowBelow;
    bool m_fillsWindow = false;
    bool m_contentToEdges = false;
    bool m_done = false;
};

} // namespace quillmere
