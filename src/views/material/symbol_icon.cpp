/*
 * Draws single glyphs of the symbol font by code point. symbolPixmap() and SymbolIconView both go
 * through paintSymbol(), one into an off-screen pixmap and the other in its paint event, so size,
 * centring and mirroring are the same in both.
 */
#include "views/material/symbol_icon.h"

#include "theme/theme_notifier.h"

#include <QPainter>

namespace quillmere {

QFont symbolFont(qreal pixelSize, bool filled)
{
    QFont font(symbolFontFamily(filled));
    // A pixel size must be positive: 0.4 rounds to 0 and becomes 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without merging, a code point the font lacks is not taken from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void paintSymbol(QPainter &painter, const QRectF &box, SymbolCodePoint codePoint, qreal size,
                 const QColor &color, bool filled, bool mirrored)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(symbolFont(size, filled));
    painter.setPen(color);
    const QRectF glyphBox(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    // Flips around the glyph's own centre, so it stays in place: with the centre at 12, a point at
    // x = 4 lands at 20.
    if (mirrored) {
        painter.translate(glyphBox.center());
        painter.scale(-1, 1);
        painter.translate(-glyphBox.center());
    }
    const char32_t text[] = {codePoint};
    painter.drawText(glyphBox, Qt::AlignCenter, QString::fromUcs4(text, 1));
    painter.restore();
}

QPixmap symbolPixmap(SymbolCodePoint codePoint, int size, const QColor &color, bool filled,
                     qreal devicePixelRatio, bool mirrored)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Set before painting starts, so that the painter works in logical pixels: size 24 at ratio
    // 1.5 gives 36 device pixels but is still drawn as 24.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintSymbol(painter, QRectF(0, 0, size, size), codePoint, size, color, filled, mirrored);
    return pixmap;
}

SymbolIconView::SymbolIconView(SymbolCodePoint codePoint, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_codePoint(codePoint)
    , m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolIconView::setCodePoint(SymbolCodePoint codePoint)
{
    m_codePoint = codePoint;
    update();
}

void SymbolIconView::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

// Drops the fixed colour, which would otherwise keep winning over the role in paintEvent().
void SymbolIconView::setColorRole(ColorRole role)
{
    m_role = role;
    m_fixedColor = QColor();
    update();
}

// An invalid colour hands the choice back to the role.
void SymbolIconView::setColor(const QColor &color)
{
    m_fixedColor = color;
    update();
}

void SymbolIconView::setMirrorInRightToLeft(bool mirror)
{
    m_mirrorInRightToLeft = mirror;
    update();
}

QSize SymbolIconView::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void SymbolIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = m_fixedColor.isValid() ? m_fixedColor : appTheme(this).color(m_role);
    paintSymbol(painter, rect(), m_codePoint, m_size, color, m_filled,
                mirrorFor(this, m_mirrorInRightToLeft));
}

} // namespace quillmere
