#pragma once

#include <QObject>
#include <QRectF>

class QPainter;

namespace quillmere {

// What the application holds of a document's text searcher: it is told whether its page is on
// screen, paints the matches of a page, and is disposed exactly once by its holder.
class PdfTextSearcherHandle : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    // Paints the matches of `pageNumber` over the page's rectangle in viewer coordinates.
    virtual void paintPageMatches(QPainter &painter, const QRectF &pageRect, int pageNumber) = 0;
    // Stops its work for good; the holder deletes it afterwards.
    virtual void dispose() = 0;
};

} // namespace quillmere
