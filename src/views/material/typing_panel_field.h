#pragma once

#include "views/scope.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace quillmere {

class IconButton;

// How much of the window's bottom an on-screen keyboard covers (logical pixels). Published
// with KeyboardInsetScope; without one the input method's keyboard rectangle is used, which
// stays empty on a desktop without an on-screen keyboard.
class KeyboardInsetSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual qreal bottomInset(const QWidget *window) const = 0;

Q_SIGNALS:
    void insetChanged();
};

inline constexpr Scope<KeyboardInsetSource> KeyboardInsetScope{"KeyboardInsetScope"};

// Where the typing panel goes and whether it shows the arrows to the neighbouring fields.
struct TypingPanelGeometry
{
    QRect card; // window coordinates
    bool arrowsShown = false;

    bool operator==(const TypingPanelGeometry &) const = default;
};

// The panel 8 above the keyboard's top, centred (at least 8 from the left edge), as wide as
// the field plus 16, plus 96 when the arrows fit and there are two fields to move between.
TypingPanelGeometry typingPanelGeometry(int fieldWidth, int contentHeight, bool severalFields,
                                        const QSize &window, qreal keyboardHeight);

// Keeps a text field usable above an on-screen keyboard: while the field has the focus and
// the keyboard covers it, a panel slides up just above the keyboard with a second copy of
// the field (made by the same builder, so both edit the same text) and arrows to the
// previous and next text field. With no on-screen keyboard the panel never shows.
class TypingPanelField : public QWidget
{
    Q_OBJECT

public:
    // Makes one copy of the field under `parent`. Its focus target is the copy itself or its
    // focus proxy.
    using FieldBuilder = std::function<QWidget *(QWidget *parent)>;

    static constexpr int kSlideMs = 150;
    static constexpr int kArrowWidth = 48;
    static constexpr int kGap = 8;
    static constexpr qreal kCardRadius = 12;
    static constexpr qreal kBorderWidth = 1.75;

    explicit TypingPanelField(FieldBuilder builder, QWidget *parent = nullptr);
    ~TypingPanelField() override;

    QWidget *field() const { return m_field; }
    QWidget *focusTarget() const;
    // The panel and its copy of the field while the panel exists, else null.
    QWidget *panel() const { return m_panel; }
    QWidget *panelField() const { return m_panelField; }
    QWidget *panelFocusTarget() const;
    bool isPanelShown() const;

    // A keyboard inset of its own, in place of the published one (tests, previews).
    void setKeyboardInsetSource(KeyboardInsetSource *source);

    // The field (or its panel) that `widget` belongs to, if any.
    static TypingPanelField *enclosing(const QWidget *widget);
    // Whether a press on `widget` lies in the field or in its panel: such presses do not
    // end editing.
    bool containsWidget(const QWidget *widget) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal keyboardHeight() const;
    void watchKeyboard();
    void scheduleCheck();
    void check();
    bool fieldHasFocus() const;
    bool panelHasFocus() const;
    QList<QWidget *> textFieldsInScope() const;
    void showPanel();
    void placePanel();
    void hidePanel();
    void removePanel();
    void moveToNeighbour(bool next);

    FieldBuilder m_builder;
    QWidget *m_field;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_panelField;
    QPointer<IconButton> m_previousArrow;
    QPointer<IconButton> m_nextArrow;
    QPointer<QWidget> m_window;
    QPointer<KeyboardInsetSource> m_watchedSource;
    QPointer<KeyboardInsetSource> m_ownSource;
    QRect m_fieldRect;
    QPointer<QWidget> m_previousField;
    QPointer<QWidget> m_nextField;
    bool m_severalFields = false;
    qreal m_lastKeyboardHeight = 0;
    bool m_checkScheduled = false;
    QTimer m_checkTimer;
    QVariantAnimation m_slide;
};

} // namespace quillmere
