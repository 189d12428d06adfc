#pragma once

#include "views/material/material_button_base.h"

#include <QVariantAnimation>

namespace quillmere {

// The Material 3 switch: a 52 by 32 track whose handle grows and moves to the end when on.
// Checkable; Space and Enter toggle it from the keyboard.
class MaterialSwitch : public MaterialButtonBase
{
    Q_OBJECT

public:
    static constexpr int kTrackWidth = 52;
    static constexpr int kTrackHeight = 32;
    static constexpr int kAnimationMs = 150;

    explicit MaterialSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {kTrackWidth + 8, kTrackHeight + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation m_position;
};

} // namespace quillmere
