#pragma once

#include "page_model.h"
#include "typesetter.h"

#include <functional>

namespace quillmere::samples {

// What a sample document consists of. The layout puts a title page first, then the contents
// (its pages reserved once their number is known), then the front, body and back matter.
struct DocumentPlan
{
    QString title;
    QString subtitle;
    QString subject;
    QString runningTitle;
    QStringList titleLines;
    std::function<void(Typesetter &, DocumentModel &)> front;
    // Adds content until it runs out or the typesetter is full.
    std::function<void(Typesetter &, DocumentModel &)> body;
    // Laid out after the page limit is lifted: it must fit on `backPages` pages.
    std::function<void(Typesetter &, DocumentModel &)> back;
    int backPages = 1;
    // The exact number of pages, or -1 for the content's natural length.
    int pageCount = -1;
};

DocumentModel layOutDocument(const FontSet &fonts, const DocumentPlan &plan);

// A heading that is also an outline entry; the entry is only added when the heading was
// placed (a full typesetter drops it).
bool addHeading(Typesetter &typesetter, DocumentModel &model, int headingLevel, int outlineLevel,
                const QString &title, const QString &anchor, DestinationFit fit);

} // namespace quillmere::samples
