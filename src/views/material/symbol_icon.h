#pragma once

#include "navigation/app_destination.h"
#include "theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace quillmere {

// Glyphs of the Material Symbols Outlined font, drawn by code point.
QFont symbolFont(qreal pixelSize, bool filled);

// Draws the glyph centred in `box` at `size` logical pixels. `mirrored` flips it
// horizontally (arrows in right-to-left layouts).
void paintSymbol(QPainter &painter, const QRectF &box, SymbolCodePoint codePoint, qreal size,
                 const QColor &color, bool filled = false, bool mirrored = false);

QPixmap symbolPixmap(SymbolCodePoint codePoint, int size, const QColor &color, bool filled = false,
                     qreal devicePixelRatio = 1.0, bool mirrored = false);

// Whether a glyph must be mirrored for `widget`'s layout direction.
inline bool mirrorFor(const QWidget *widget, bool mirrorInRightToLeft)
{
    return mirrorInRightToLeft && widget && widget->layoutDirection() == Qt::RightToLeft;
}

// A single glyph as a widget, coloured by a scheme role (or a fixed colour).
class SymbolIconView : public QWidget
{
    Q_OBJECT

public:
    explicit SymbolIconView(SymbolCodePoint codePoint, qreal size = 24, QWidget *parent = nullptr);

    void setCodePoint(SymbolCodePoint codePoint);
    void setFilled(bool filled);
    void setColorRole(ColorRole role);
    void setColor(const QColor &color);
    void setMirrorInRightToLeft(bool mirror);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SymbolCodePoint m_codePoint;
    qreal m_size;
    bool m_filled = false;
    bool m_mirrorInRightToLeft = false;
    ColorRole m_role = &color::ColorScheme::onSurfaceVariant;
    QColor m_fixedColor;
};

} // namespace quillmere
