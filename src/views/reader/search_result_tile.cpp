/*
 * Lays out search result text once, at construction, and paints it later from that same layout, so
 * the height reported to the list is the height drawn. FixedLineText joins the spans into one
 * string, turns the highlighted ones into format ranges and places lines at a fixed pitch.
 * SearchResultTile wraps it with padding, an optional rounded fill and a gap below. A change of
 * width, style or spans needs a new object, as nothing here lays out again.
 */
#include "views/reader/search_result_tile.h"

#include <QPainter>
#include <QTextLine>

#include <algorithm>

namespace quillmere {

namespace {

QString layoutText(const QList<HighlightedSpan> &spans)
{
    QString text;
    for (const HighlightedSpan &span : spans)
        text += span.text;
    // A break inside an excerpt (a match across lines) would end the line early in one place
    // and not in the other; as a space both agree.
    for (QChar &c : text) {
        // Each break is replaced by one character, never removed, because the format ranges are
        // counted from the lengths of the original spans.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

FixedLineText::FixedLineText(const QList<HighlightedSpan> &spans, const TextStyle &style, qreal width)
    : m_layout(std::make_unique<QTextLayout>(layoutText(spans), style.font))
{
    QList<QTextLayout::FormatRange> formats;
    int at = 0;
    for (const HighlightedSpan &span : spans) {
        if (span.highlighted) {
            QTextCharFormat format;
            format.setFontWeight(span.style.weight);
            if (span.style.color.isValid())
                format.setForeground(span.style.color);
            if (span.style.background.isValid())
                format.setBackground(span.style.background);
            formats.append({at, int(span.text.size()), format});
        }
        // Plain spans advance the offset too: pieces of 5, 3 and 4 characters with the middle one
        // highlighted give a range at 5 of length 3.
        at += int(span.text.size());
    }
    m_layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);

    const qreal lineHeight = style.lineHeight > 0 ? style.lineHeight : QFontMetricsF(style.font).height();
    m_layout->beginLayout();
    int lines = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // A width of zero or less, as a very narrow tile leaves after its padding, is raised to 1
        // so that lines can still be formed.
        line.setLineWidth(std::max<qreal>(width, 1));
        // The glyphs sit in the middle of the style's line height.
        line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - line.height()) / 2));
        ++lines;
    }
    m_layout->endLayout();
    // Empty text still takes the height of one line; three lines at a line height of 20 make 60.
    m_height = std::max(lines, 1) * lineHeight;
}

void FixedLineText::paint(QPainter &painter, const QPointF &topLeft, const QColor &color) const
{
    painter.save();
    painter.setPen(color);
    m_layout->draw(&painter, topLeft);
    painter.restore();
}

SearchResultTile::SearchResultTile(const QList<HighlightedSpan> &spans, const TextStyle &style, qreal width)
    : m_width(width)
    , m_text(spans, excerptStyle(style), width - 2 * kPadding)
{}

void SearchResultTile::paint(QPainter &painter, const QPointF &topLeft, const QColor &fill,
                             const QColor &textColor) const
{
    if (fill.alpha() > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // height() counts the gap below, so it is taken off here to keep the fill from running
        // into the next row.
        painter.drawRoundedRect(QRectF(topLeft, QSizeF(m_width, height() - kGapBelow)), kRadius, kRadius);
        painter.restore();
    }
    m_text.paint(painter, topLeft + QPointF(kPadding, kPadding), textColor);
}

} // namespace quillmere
