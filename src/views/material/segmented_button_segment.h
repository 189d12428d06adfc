#pragma once

#include "navigation/app_destination.h"
#include "views/material/material_button_base.h"

namespace quillmere {

// One segment of a Material segmented button: joined to its neighbours (outer corners of the
// first and last rounded, the rest square), the selected one filled with the secondary
// container. It shows either a label or, when given an icon, only the icon (the label then
// names it for accessibility).
class SegmentedButtonSegment : public MaterialButtonBase
{
    Q_OBJECT

public:
    enum class Position { first, middle, last };
    static constexpr qreal kRadius = 20;
    static constexpr int kHeight = 40;

    SegmentedButtonSegment(const QString &label, Position position, QWidget *parent = nullptr);
    SegmentedButtonSegment(SymbolCodePoint icon, const QString &label, Position position,
                           QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int contentWidth() const;

    Position m_position;
    SymbolCodePoint m_icon = 0;
};

} // namespace quillmere
