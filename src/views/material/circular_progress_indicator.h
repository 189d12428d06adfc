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

    // A smaller ring (inside a button: 16 with a stroke of 2); the ring fills the box then.
    void setMetrics(int size, qreal strokeWidth);

    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation m_animation;
    int m_size = kSize;
    qreal m_strokeWidth = kStrokeWidth;
    qreal m_inset = 4;
};

} // namespace quillmere
