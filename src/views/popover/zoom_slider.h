#pragma once

#include <QWidget>

#include <functional>

namespace quillmere {

// The zoom popover's slider: a 240 by 48 box whose track runs from x = 12 to 228. The whole
// box takes the pointer: a tap or the start of a drag applies the value under the pointer;
// a drag moves the value by the distance dragged, four times slower with Alt held or with
// the pointer more than 48 above or below the box's middle line. Arrow keys step.
class ZoomSlider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 48;
    static constexpr int kInset = 12;
    static constexpr int kTrackWidth = kWidth - 2 * kInset;
    static constexpr int kFineDistance = 48;
    static constexpr double kFineFactor = 0.25;

    // A value to apply (0 ... 1) and whether it was asked for finely.
    using ApplyHandler = std::function<void(double value, bool fine)>;
    // An arrow key: up (Right, Up) or down (Left, Down), and whether Alt is held.
    using StepHandler = std::function<void(bool increase, bool alt)>;
    // The text read out for a value ("125%").
    using ValueText = std::function<QString(double value)>;

    explicit ZoomSlider(QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    bool isDragging() const { return m_dragging; }

    void setApplyHandler(ApplyHandler handler) { m_onApply = std::move(handler); }
    void setStepHandler(StepHandler handler) { m_onStep = std::move(handler); }
    void setValueText(ValueText text);
    QString valueText() const;

    // The value under an x position of the box.
    static double valueAt(qreal x);

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refreshAccessibleValue();

    double m_value = 0;
    bool m_dragging = false;
    double m_dragValue = 0;
    qreal m_lastX = 0;
    bool m_hovered = false;
    bool m_focusVisible = false;
    ApplyHandler m_onApply;
    StepHandler m_onStep;
    ValueText m_valueText;
};

} // namespace quillmere
