#pragma once

#include "theme/type_scale.h"
#include "views/material/highlighted_spans.h"

#include <QColor>
#include <QList>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace quillmere {

// Text laid out at a width with a fixed line height (the style's), so that measuring and
// painting agree to the pixel. The line breaks of the text are shown as spaces.
class FixedLineText
{
public:
    FixedLineText(const QList<HighlightedSpan> &spans, const TextStyle &style, qreal width);

    qreal height() const { return m_height; }
    QString text() const { return m_layout->text(); }
    // Paints with `color` for the plain pieces; highlighted pieces bring their own colours.
    void paint(QPainter &painter, const QPointF &topLeft, const QColor &color) const;

private:
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_height = 0;
};

// One search result: the excerpt (the match set apart) in a box with 3 on every side, corner
// radius 8, filled when it is the current match, and 2 below it.
class SearchResultTile
{
public:
    static constexpr qreal kPadding = 3;
    static constexpr qreal kRadius = 8;
    static constexpr qreal kGapBelow = 2;
    static constexpr qreal kExcerptPixelSize = 14;

    // `style` is the default text style; the excerpt is set at 14.
    SearchResultTile(const QList<HighlightedSpan> &spans, const TextStyle &style, qreal width);

    // Box and gap below.
    qreal height() const { return m_text.height() + 2 * kPadding + kGapBelow; }
    QString text() const { return m_text.text(); }
    // `fill` may be transparent (not the current match) or part-way while it changes.
    void paint(QPainter &painter, const QPointF &topLeft, const QColor &fill, const QColor &textColor) const;

    static TextStyle excerptStyle(const TextStyle &style) { return style.withPixelSize(kExcerptPixelSize); }

private:
    qreal m_width;
    FixedLineText m_text;
};

} // namespace quillmere
