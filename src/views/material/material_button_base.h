#pragma once

#include <QAbstractButton>

namespace quillmere {

// Shared interaction states of the kit's buttons: hover, press, and a focus ring only when
// focus arrived from the keyboard (as browsers do with :focus-visible).
// Enter, Return and Select activate a focused button (Space does too, through Qt).
bool isActivationKey(int key);

class MaterialButtonBase : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MaterialButtonBase(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isFocusVisible() const { return m_focusVisible && hasFocus(); }

protected:
    // Opacity of the state layer over the button's content colour: 0.12 pressed or focused,
    // 0.08 hovered, none otherwise (or when disabled).
    qreal stateLayerOpacity() const;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Enter activates as well as Space, as users of desktop menus and lists expect.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_hovered = false;
    bool m_focusVisible = false;
};

} // namespace quillmere
