#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace quillmere {

// Material 3 indeterminate circular progress: a primary arc that turns and breathes. The
// animation runs only while the indicator is shown.
class CircularProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 48;
    static constexpr qreal kStrokeWidth = 4;

    explicit CircularProgressIndicator(QWidget *parent = nullptr);

    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_animation;
};

} // namespace quillmere
