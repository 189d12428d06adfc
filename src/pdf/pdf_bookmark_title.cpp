#include "pdf/pdf_bookmark_title.h"

#include <QRegularExpression>

namespace quillmere {

namespace {

// Document order (each entry, then its children) is reading order, so among entries starting
// on the same page the later one is the more specific.
void findCovering(const QList<PdfOutlineNode> &nodes, int pageNumber, int &bestPage, QString &bestTitle)
{
    for (const PdfOutlineNode &node : nodes) {
        if (node.destination) {
            const int start = node.destination->pageNumber;
            if (start <= pageNumber && start >= bestPage && !node.title.trimmed().isEmpty()) {
                bestPage = start;
                bestTitle = node.title.simplified();
            }
        }
        findCovering(node.children, pageNumber, bestPage, bestTitle);
    }
}

} // namespace

QString pdfOutlineTitleForPage(const QList<PdfOutlineNode> &outline, int pageNumber)
{
    int bestPage = 0;
    QString bestTitle;
    findCovering(outline, pageNumber, bestPage, bestTitle);
    return bestTitle;
}

QString pdfFirstTextLine(const QString &pageText)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"));
    for (const QString &line : pageText.split(lineBreak, Qt::SkipEmptyParts)) {
        const QString simplified = line.simplified();
        if (!simplified.isEmpty())
            return simplified;
    }
    return {};
}

} // namespace quillmere
