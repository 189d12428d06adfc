/*
 * Draws a finished DocumentModel onto a PDF writer, page by page, without making any layout
 * decisions. prepareWriter must run first, because the model's coordinates are used unchanged as
 * painter units and so rely on its 72 dpi and zero margins. Within a page, rules go down first,
 * then boxes, then text, so text lies on top.
 */
#include "pdf_painter.h"

#include "typesetter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace quillmere::samples {

namespace {

const QColor kInk(0x1b, 0x1b, 0x1f);
const QColor kMuted(0x5a, 0x5a, 0x63);
const QColor kLink(0x1f, 0x4e, 0x9a);

QPageLayout layoutFor(bool landscape)
{
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

void prepareWriter(QPdfWriter &writer, const QString &title)
{
    writer.setResolution(72);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Quillmere sample documents"));
    writer.setPageLayout(layoutFor(false));
}

void paintDocument(QPdfWriter &writer, const FontSet &fonts, const DocumentModel &model)
{
    // The first page begins when the painter opens on the writer, so its orientation has to be set
    // before that. Later pages set theirs just before newPage.
    if (!model.pages.isEmpty())
        writer.setPageLayout(layoutFor(model.pages.first().landscape));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype index = 0; index < model.pages.size(); ++index) {
        const PageModel &page = model.pages[index];
        if (index > 0) {
            // A layout change applies from the next page on.
            writer.setPageLayout(layoutFor(page.landscape));
            writer.newPage();
        }
        for (const RuleItem &rule : page.rules) {
            painter.setPen(QPen(kInk, rule.width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(rule.line);
        }
        for (const BoxItem &box : page.boxes) {
            // Qt draws a pen of width 0 as a thin hairline, so a box without an outline needs
            // NoPen.
            painter.setPen(box.strokeWidth > 0 ? QPen(kMuted, box.strokeWidth) : QPen(Qt::NoPen));
            painter.setBrush(box.filled ? QBrush(kInk) : QBrush(Qt::NoBrush));
            if (box.ellipse)
                painter.drawEllipse(box.rect);
            else
                painter.drawRect(box.rect);
        }
        painter.setBrush(Qt::NoBrush);
        for (const TextItem &item : page.texts) {
            painter.setFont(fonts.font(item.font));
            painter.setPen(item.link ? kLink : item.muted ? kMuted : kInk);
            // Page numbers are resolved here, from the completed anchor table, so an entry may
            // refer to a later page. An unknown anchor draws nothing.
            if (!item.pageNumberOf.isEmpty()) {
                const auto anchor = model.anchors.constFind(item.pageNumberOf);
                if (anchor == model.anchors.cend())
                    continue;
                const QString number = QString::number(anchor->page + 1);
                // baseline.x() is the right edge: with x at 500 and a number 14 points wide,
                // drawing starts at 486.
                const qreal width = fonts.metrics(item.font).horizontalAdvance(number);
                painter.drawText(QPointF(item.baseline.x() - width, item.baseline.y()), number);
            } else {
                painter.drawText(item.baseline, item.text);
            }
        }
    }
}

} // namespace quillmere::samples
