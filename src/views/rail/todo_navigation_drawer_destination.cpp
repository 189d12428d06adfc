/*
 * Paints a drawer row as its base class does and lays a translucent red "TO DO" ribbon over the
 * top end corner. paintEvent sets the clip, paints the row and then calls paintToDoBanner, which
 * moves the origin to the corner and turns the axes so that the ribbon is a plain rectangle there.
 * The corner follows the layout direction: top right for left-to-right, top left for
 * right-to-left.
 */
#include "views/rail/todo_navigation_drawer_destination.h"

#include "theme/app_theme.h"
#include "views/material/shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace quillmere {

namespace {

// Ribbon geometry: 12 high, its lower edge 40 in from the corner along the diagonal.
constexpr qreal kBannerOffset = 40;
constexpr qreal kBannerHeight = 12;
const QColor kBannerColor(183, 28, 28, 160);
const QColor kBannerShadowColor(0, 0, 0, 127);
constexpr qreal kBannerShadowBlur = 6;
constexpr qreal kBannerOpacity = 0.45;
constexpr qreal kBannerFontSize = 10.2;
constexpr qreal kBannerWordSpacing = 3;

} // namespace

void paintToDoBanner(QPainter &painter, const QSizeF &size, Qt::LayoutDirection direction)
{
    painter.save();
    painter.setOpacity(painter.opacity() * kBannerOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (direction == Qt::RightToLeft) {
        painter.translate(0, 0);
        painter.rotate(-45);
    } else {
        painter.translate(size.width(), 0);
        painter.rotate(45);
    }

    // After the turn y runs from the corner into the box along the diagonal, and the ribbon covers
    // 28 to 40 of it. Half its width equals the offset of 40, so its lower edge ends on the two
    // sides of the box, about 57 from the corner; the rest sticks out and needs the caller's clip.
    const QRectF ribbon(-kBannerOffset, kBannerOffset - kBannerHeight, kBannerOffset * 2, kBannerHeight);
    QPainterPath shape;
    shape.addRect(ribbon);
    paintShadow(painter, shape, kBannerShadowColor, kBannerShadowBlur);
    painter.fillPath(shape, kBannerColor);

    QFont font(textFontFamily());
    font.setPixelSize(qRound(kBannerFontSize));
    font.setWeight(QFont::Black);
    font.setWordSpacing(kBannerWordSpacing);
    // The font is set in whole pixels; scale the last fraction so the text keeps its size.
    const qreal fontScale = kBannerFontSize / font.pixelSize();
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.translate(ribbon.center());
    painter.scale(fontScale, fontScale);
    // 10.2 rounds to a 10 pixel font, so the scale is 1.02; the box is divided by it to 78.4 by 10
    // and drawn as 80 by 10.2.
    const QRectF textBox(-ribbon.width() / 2 / fontScale, -kBannerFontSize / 2 / fontScale,
                         ribbon.width() / fontScale, kBannerFontSize / fontScale);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextDontClip,
                     ToDoNavigationDrawerDestination::bannerText());
    painter.restore();
}

ToDoNavigationDrawerDestination::ToDoNavigationDrawerDestination(SymbolCodePoint icon,
                                                                 SymbolCodePoint selectedIcon,
                                                                 const QString &label, bool enabled,
                                                                 QWidget *parent)
    : NavigationDrawerRow(icon, selectedIcon, label, parent)
{
    setEnabled(enabled);
    setAccessibleDescription(bannerText());
    if (!enabled)
        setCursor(Qt::ArrowCursor);
}

void ToDoNavigationDrawerDestination::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    paintRow(painter);
    paintToDoBanner(painter, size(), layoutDirection());
}

} // namespace quillmere
