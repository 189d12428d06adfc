/*
 * Paints one segment of a joined row of buttons, with either a label or an icon. The position
 * decides which outer corners are round and which segment draws the shared line between
 * neighbours. A zero m_icon means a label, and both contentWidth() and paintEvent() branch on it,
 * so measuring and painting agree.
 */
#include "views/material/segmented_button_segment.h"

#include "theme/theme_notifier.h"
#include "views/material/symbol_icon.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {

constexpr int kIconSize = 18;

// Traces the outline clockwise from the top left. A side with a radius becomes half an ellipse as
// high as the box, and a side with 0 a straight edge. Each arc begins exactly where the line
// before it ended, so no extra connecting line appears.
QPainterPath segmentShape(const QRectF &box, qreal left, qreal right)
{
    QPainterPath path;
    path.moveTo(box.left() + left, box.top());
    path.lineTo(box.right() - right, box.top());
    if (right > 0)
        path.arcTo(QRectF(box.right() - 2 * right, box.top(), 2 * right, box.height()), 90, -180);
    else
        path.lineTo(box.right(), box.bottom());
    path.lineTo(box.left() + left, box.bottom());
    if (left > 0)
        path.arcTo(QRectF(box.left(), box.top(), 2 * left, box.height()), 270, -180);
    else
        path.lineTo(box.left(), box.top());
    path.closeSubpath();
    return path;
}

} // namespace

SegmentedButtonSegment::SegmentedButtonSegment(const QString &label, Position position, QWidget *parent)
    : MaterialButtonBase(parent)
    , m_position(position)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    // 16 beside the content, down to 8 where the row is narrow.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

SegmentedButtonSegment::SegmentedButtonSegment(SymbolCodePoint icon, const QString &label, Position position,
                                               QWidget *parent)
    : SegmentedButtonSegment(label, position, parent)
{
    m_icon = icon;
    // The delegated constructor has already stored the label as accessible name, so clearing the
    // text leaves that name in place.
    setText({});
}

int SegmentedButtonSegment::contentWidth() const
{
    if (m_icon)
        return kIconSize;
    return QFontMetrics(appTheme(this).text.labelLarge.font).horizontalAdvance(text());
}

QSize SegmentedButtonSegment::sizeHint() const
{
    return {contentWidth() + 2 * 16, kHeight};
}

QSize SegmentedButtonSegment::minimumSizeHint() const
{
    // For an icon this gives 18 + 16 = 34, against 50 in the size hint.
    return {contentWidth() + 2 * 8, kHeight};
}

void SegmentedButtonSegment::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the outline's pen of 1 covers whole pixels instead of blurring over
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal left = m_position == Position::first ? kRadius : 0;
    const qreal right = m_position == Position::last ? kRadius : 0;
    const QPainterPath shape = segmentShape(box, left, right);
    QColor content = isChecked() ? theme.color(&S::onSecondaryContainer) : theme.color(&S::onSurface);
    // Overrides the checked colour as well, while a checked segment keeps its fill when disabled.
    if (!isEnabled())
        content = theme.color(&S::onSurface, 0.38);
    if (isChecked())
        painter.fillPath(shape, theme.color(&S::secondaryContainer));
    if (const qreal layer = stateLayerOpacity(); layer > 0) {
        QColor state = content;
        state.setAlphaF(layer);
        painter.fillPath(shape, state);
    }
    painter.setPen(QPen(theme.color(&S::outline), 1));
    painter.setBrush(Qt::NoBrush);
    // Neighbours share one line: every segment but the first leaves its left edge to the one
    // before it.
    if (m_position == Position::first) {
        painter.drawPath(shape);
    } else {
        const QPainterPath open = segmentShape(box, 0, right);
        painter.save();
        // The left edge's line covers 0 to 1 and the clip starts at 1.1, so just that line is
        // dropped; the other sides have spare room. Without the restore below, the clip would also
        // cut the focus ring and the content.
        painter.setClipRect(QRectF(box.left() + 0.6, -1, width() + 2, height() + 2));
        painter.drawPath(open);
        painter.restore();
    }
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        // Moves the ring inside the outline: its pen covers 1 to 3 from the edge. A rounded side
        // shrinks from 20 to 18.5 to stay parallel, and a square side stays at 0.
        painter.drawPath(segmentShape(box.adjusted(1.5, 1.5, -1.5, -1.5), qMax<qreal>(0, left - 1.5),
                                      qMax<qreal>(0, right - 1.5)));
    }
    if (m_icon) {
        const QRectF iconBox((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
        paintSymbol(painter, iconBox, m_icon, kIconSize, content, isChecked());
        return;
    }
    painter.setFont(theme.text.labelLarge.font);
    painter.setPen(content);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace quillmere
