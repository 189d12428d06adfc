#pragma once

#include "pdfviewer/pdf_text_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointF>

#include <memory>
#include <optional>

namespace quillmere {

class PdfDocument;

// A point on a page in page coordinates (points, origin top-left).
struct PdfPagePoint
{
    int pageIndex = -1;
    QPointF point;
};

// The text a viewer's user selected: one range per page touched. Ranges are resolved by the
// engine thread; while the user drags, one resolution runs at a time and the latest drag
// position follows it.
class PdfTextSelection : public QObject
{
    Q_OBJECT

public:
    PdfTextSelection(std::shared_ptr<PdfDocument> document, QObject *parent = nullptr);

    void select(PdfPagePoint anchor, PdfPagePoint focus);
    void selectAll();
    void clear();

    bool isEmpty() const { return !m_all && m_ranges.isEmpty(); }
    bool isAll() const { return m_all; }
    // Resolved ranges in page order; for a whole-document selection, the pages extracted so far.
    QList<PdfTextRange> ranges() const;
    // Highlight rectangles of one page, in page coordinates.
    QList<QRectF> rectsOnPage(int pageIndex) const;
    // The selected text, pages separated by a line break; complete once resolution is done.
    QString text() const;
    // Copies to the clipboard; a whole-document selection waits for the text of every page.
    void copyToClipboard();

Q_SIGNALS:
    void changed();
    void copied(const QString &text);

private:
    QCoro::Task<> resolve();

    std::shared_ptr<PdfDocument> m_document;
    QList<PdfTextRange> m_ranges;
    std::optional<std::pair<PdfPagePoint, PdfPagePoint>> m_request;
    bool m_resolving = false;
    // Raised by clear() and selectAll(), so that a resolution in flight is dropped.
    quint64 m_epoch = 0;
    bool m_all = false;
    bool m_copyWhenComplete = false;
};

} // namespace quillmere
