#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace quillmere {

// Material 3 linear progress, 4 px high: a determinate bar for a value from 0 to 1, or an
// indeterminate one that sweeps across while no value is known.
class LinearProgressIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 4;

    explicit LinearProgressIndicator(QWidget *parent = nullptr);

    // Nothing: indeterminate.
    void setValue(std::optional<qreal> value);
    std::optional<qreal> value() const { return m_value; }

    QSize sizeHint() const override { return {160, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateAnimation();

    std::optional<qreal> m_value;
    QVariantAnimation m_animation;
};

} // namespace quillmere
