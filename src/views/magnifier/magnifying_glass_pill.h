#pragma once

#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace quillmere {

class IconButton;

// The raised stadium on the glass's rim with "Less Magnification", the magnification and
// "More Magnification". Each button is off where no step is left in its direction.
class MagnifyingGlassPill : public QWidget
{
    Q_OBJECT

public:
    explicit MagnifyingGlassPill(QWidget *parent = nullptr);

    void setMagnification(double magnification);
    IconButton *lessButton() const { return m_less; }
    IconButton *moreButton() const { return m_more; }
    QString labelText() const;
    // The stadium itself; the widget has room around it for its shadow.
    QRectF stadiumRect() const;
    static constexpr int kShadowMargin = 5;
    static constexpr int kShapeMs = 200;
    // The size the pill is heading for (its size once a change of shape has played).
    QSize targetSize() const { return m_targetSize; }

Q_SIGNALS:
    void stepRequested(bool up);
    // The pill's size changed (a step of the animated change of shape); it is placed again.
    void shapeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    IconButton *m_less;
    QLabel *m_label;
    IconButton *m_more;
    QSize m_targetSize;
    QVariantAnimation m_shape;
};

} // namespace quillmere
