/*
 * Turns a document plan into a finished page model whose contents pages sit in front of the text
 * they list. Each attempt lays out the whole document with some blank pages reserved, then sets
 * the contents separately to see how many pages they need. If they fit, they are copied onto the
 * reserved pages; otherwise a new attempt reserves more. The plan's callbacks thus run once per
 * attempt and must produce the same content each time.
 */
#include "document_layout.h"

#include <stdexcept>

namespace quillmere::samples {

namespace {

const QString kContentsAnchor = QStringLiteral("contents");

// One attempt with `contentsPages` pages reserved for the contents.
DocumentModel layOutWith(const FontSet &fonts, const DocumentPlan &plan, int contentsPages)
{
    DocumentModel model;
    model.title = plan.title;
    model.subject = plan.subject;
    // The back matter's share is held back from the body: 200 pages with 1 back page leave a limit
    // of 199. A negative page count passes on -1.
    const int bodyLimit = plan.pageCount < 0 ? -1 : plan.pageCount - plan.backPages;
    Typesetter typesetter(fonts, model, bodyLimit);
    typesetter.titlePage(plan.title, plan.subtitle, plan.titleLines);
    // Left blank for now, these pages give everything after them its final page number.
    for (int i = 0; i < contentsPages; ++i)
        typesetter.newPage();
    // Pages count from 0 here: the title page is 0, so the contents start on 1. The anchor is
    // entered by hand because this pass sets no contents heading.
    model.anchors.insert(kContentsAnchor, Anchor{1, QRectF(72, 84, 451, 30)});
    model.outline.append({1, QStringLiteral("Contents"), kContentsAnchor, DestinationFit::xyz, {}});
    if (plan.front)
        plan.front(typesetter, model);
    if (plan.body)
        plan.body(typesetter, model);
    // The body may have filled the typesetter up to its limit; the back matter goes on the pages
    // kept free beyond it.
    typesetter.liftPageLimit();
    if (plan.back)
        plan.back(typesetter, model);
    Typesetter::addRunningHeads(model, fonts, plan.runningTitle, typesetter.chapterOfPage());
    return model;
}

// The contents pages on their own: the entries of the first two outline levels.
DocumentModel layOutContents(const FontSet &fonts, const DocumentModel &document)
{
    DocumentModel contents;
    Typesetter typesetter(fonts, contents);
    typesetter.heading(1, QStringLiteral("Contents"), QString());
    for (const OutlineEntry &entry : document.outline) {
        // Leaves out the deeper levels and the entry for the contents themselves.
        if (entry.level <= 2 && entry.anchor != kContentsAnchor && !entry.anchor.isEmpty())
            typesetter.contentsLine(entry.level, entry.title, entry.anchor);
    }
    return contents;
}

} // namespace

// Fullness is tested twice because setting the heading may itself reach the limit. The anchor must
// exist as well, so that no outline entry points to a heading that was dropped.
bool addHeading(Typesetter &typesetter, DocumentModel &model, int headingLevel, int outlineLevel,
                const QString &title, const QString &anchor, DestinationFit fit)
{
    if (typesetter.full())
        return false;
    typesetter.heading(headingLevel, title, anchor);
    if (typesetter.full() || !model.anchors.contains(anchor))
        return false;
    model.outline.append({outlineLevel, title, anchor, fit, {}});
    return true;
}

DocumentModel layOutDocument(const FontSet &fonts, const DocumentPlan &plan)
{
    // The number of contents pages depends on how much body fits, which depends on the number
    // of contents pages: settle it by trying, a few rounds at most.
    int reserved = 1;
    // The reservation only grows. If the first attempt reserves 1 page and needs 3, the second
    // reserves 3 and is accepted if it needs 3 or fewer. Accepting fewer prevents swinging between
    // two counts.
    for (int round = 0; round < 6; ++round) {
        DocumentModel model = layOutWith(fonts, plan, reserved);
        const DocumentModel contents = layOutContents(fonts, model);
        const int needed = int(contents.pages.size());
        if (needed <= reserved) {
            for (int i = 0; i < needed; ++i) {
                // Index 0 is the title page. The contents are appended, which keeps the running
                // heads already on the target page.
                PageModel &target = model.pages[1 + i];
                const PageModel &source = contents.pages[i];
                target.texts += source.texts;
                target.rules += source.rules;
                target.links += source.links;
            }
            // Reached when the content ends early or the back matter takes more pages than
            // planned.
            if (plan.pageCount >= 0 && model.pages.size() != plan.pageCount)
                throw std::runtime_error("the document came out at " + std::to_string(model.pages.size()) +
                                         " pages instead of " + std::to_string(plan.pageCount));
            return model;
        }
        reserved = needed;
    }
    throw std::runtime_error("the contents did not settle");
}

} // namespace quillmere::samples
