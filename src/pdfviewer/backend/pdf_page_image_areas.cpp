/*
 * Finds where raster pictures land on a page by replaying the matrix and drawing operators of its
 * content through QPDF; nothing is rendered. imageAreas opens the file once, walks to the page
 * with pageAt and feeds its content to PlacementCollector, which records picture boxes in user
 * space and starts a nested collector, writing to the same list, for each form it follows.
 * userSpaceToShownPage then gives the matrix that turns those boxes into fractions of the shown
 * page, and whatever lies outside the page is cut away.
 */
#include "pdfviewer/backend/pdf_page_image_areas.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <vector>

namespace quillmere {

namespace {

// Forms nested deeper than this are not followed: a malformed file may nest without end.
constexpr int kMaxFormDepth = 12;
// Bounds the recursion of pageAt, so a page tree that loops back on itself ends as not found.
constexpr int kMaxTreeDepth = 64;

// Anything but six numbers gives the identity, which is also the right reading of a form without
// /Matrix.
QTransform matrixOf(QPDFObjectHandle array)
{
    if (!array.isArray() || array.getArrayNItems() != 6)
        return {};
    double v[6];
    for (int i = 0; i < 6; ++i) {
        if (!array.getArrayItem(i).getValueAsNumber(v[i]))
            return {};
    }
    return QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Follows the graphics state of one content stream (and the forms it draws) and notes where
// pictures land, in the page's default user space.
class PlacementCollector : public QPDFObjectHandle::ParserCallbacks
{
public:
    PlacementCollector(QPDFObjectHandle resources, QTransform ctm, int depth, std::set<QPDFObjGen> &forms,
                       QList<QRectF> &areas)
        : m_resources(resources)
        , m_ctm(ctm)
        , m_depth(depth)
        , m_forms(forms)
        , m_areas(areas)
    {}

    using QPDFObjectHandle::ParserCallbacks::handleObject;

    // Operands precede their operator in a content stream, so they pile up in m_operands until one
    // arrives and are dropped once it has been handled, known or not.
    void handleObject(QPDFObjectHandle object) override
    {
        if (object.isInlineImage()) {
            // Its dictionary went by as operands after BI: /IM (or /ImageMask) true is a stencil.
            if (!m_inlineStencil)
                note();
            m_inlineStencil = false;
            m_operands.clear();
            return;
        }
        if (!object.isOperator()) {
            m_operands.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            m_stack.push_back(m_ctm);
        } else if (op == "Q") {
            // A Q without its q is ignored, and the current matrix stays.
            if (!m_stack.empty()) {
                m_ctm = m_stack.back();
                m_stack.pop_back();
            }
        } else if (op == "cm") {
            if (m_operands.size() == 6) {
                double v[6];
                bool ok = true;
                for (size_t i = 0; i < 6; ++i)
                    ok = ok && m_operands[i].getValueAsNumber(v[i]);
                // Qt maps row vectors, so the left factor applies first and the new matrix has to
                // stand before the old one. After a scale by 2, a move by 10 puts the origin at
                // 20, not 10.
                if (ok)
                    m_ctm = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) * m_ctm;
            }
        } else if (op == "Do") {
            if (m_operands.size() == 1 && m_operands[0].isName())
                drawXObject(m_operands[0].getName());
        } else if (op == "ID") {
            for (size_t i = 0; i + 1 < m_operands.size(); i += 2) {
                const std::string key = m_operands[i].isName() ? m_operands[i].getName() : std::string();
                if ((key == "/IM" || key == "/ImageMask") && m_operands[i + 1].isBool())
                    m_inlineStencil = m_operands[i + 1].getBoolValue();
            }
        }
        m_operands.clear();
    }

    void handleEOF() override {}

private:
    // An image fills the unit square of its user space: under 200 0 0 100 50 600 cm the box spans
    // 50 to 250 across and 600 to 700 up. A turned picture gives its bounding box.
    void note() { m_areas.append(m_ctm.mapRect(QRectF(0, 0, 1, 1))); }

    void drawXObject(const std::string &name)
    {
        if (!m_resources.isDictionary())
            return;
        QPDFObjectHandle xobjects = m_resources.getKey("/XObject");
        if (!xobjects.isDictionary())
            return;
        QPDFObjectHandle xobject = xobjects.getKey(name);
        if (!xobject.isStream())
            return;
        QPDFObjectHandle dict = xobject.getDict();
        QPDFObjectHandle subtype = dict.getKey("/Subtype");
        if (!subtype.isName())
            return;
        if (subtype.getName() == "/Image") {
            QPDFObjectHandle stencil = dict.getKey("/ImageMask");
            if (!(stencil.isBool() && stencil.getBoolValue()))
                note();
            return;
        }
        if (subtype.getName() != "/Form" || m_depth >= kMaxFormDepth)
            return;
        const QPDFObjGen id = xobject.getObjGen();
        // A form that is already being followed draws itself, directly or through others, and is
        // not entered again.
        if (m_forms.count(id))
            return;
        m_forms.insert(id);
        QPDFObjectHandle formResources = dict.getKey("/Resources");
        // The form's matrix applies before the current one, and a form without resources of its
        // own looks names up in those of its caller. The inner collector has its own matrix stack,
        // so nothing the form does changes m_ctm here.
        PlacementCollector inner(formResources.isDictionary() ? formResources : m_resources,
                                 matrixOf(dict.getKey("/Matrix")) * m_ctm, m_depth + 1, m_forms, m_areas);
        QPDFObjectHandle::parseContentStream(xobject, &inner);
        // Only forms on the current path are held, so one drawn twice in a row is counted at both
        // places.
        m_forms.erase(id);
    }

    QPDFObjectHandle m_resources;
    QTransform m_ctm;
    int m_depth;
    std::set<QPDFObjGen> &m_forms;
    QList<QRectF> &m_areas;
    std::vector<QTransform> m_stack;
    std::vector<QPDFObjectHandle> m_operands;
    bool m_inlineStencil = false;
};

// The page at `index`, found by the kids' counts so that a long document's page tree is not
// read whole for one page; null when the tree does not lead there.
QPDFObjectHandle pageAt(QPDFObjectHandle node, int index, int depth = 0)
{
    if (depth > kMaxTreeDepth || !node.isDictionary())
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray())
        return index == 0 ? node : QPDFObjectHandle::newNull();
    for (int i = 0; i < kids.getArrayNItems(); ++i) {
        QPDFObjectHandle kid = kids.getArrayItem(i);
        if (!kid.isDictionary())
            return QPDFObjectHandle::newNull();
        QPDFObjectHandle count = kid.getKey("/Count");
        // A kid without /Kids is one page. With counts 10 and 5, index 12 skips the first kid and
        // goes on as index 2 in the second.
        const int pages = kid.getKey("/Kids").isArray() && count.isInteger() ? int(count.getIntValue()) : 1;
        if (pages < 0)
            return QPDFObjectHandle::newNull();
        if (index < pages)
            return pageAt(kid, index, depth + 1);
        index -= pages;
    }
    return QPDFObjectHandle::newNull();
}

// From default user space to fractions of the page as shown: the crop box's top-left at the
// origin, y downwards, then turned by /Rotate (clockwise).
std::optional<QTransform> userSpaceToShownPage(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle box = page.getCropBox(false, false);
    if (!box.isRectangle())
        box = page.getMediaBox(false);
    if (!box.isRectangle())
        return std::nullopt;
    const QPDFObjectHandle::Rectangle rect = box.getArrayAsRectangle();
    const double left = std::min(rect.llx, rect.urx);
    const double top = std::max(rect.lly, rect.ury);
    const double width = std::abs(rect.urx - rect.llx);
    const double height = std::abs(rect.ury - rect.lly);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    QPDFObjectHandle rotateValue = page.getAttribute("/Rotate", false);
    // Brings negative and large turns into 0 to 359: -90 becomes 270, 450 becomes 90. Angles that
    // are no quarter turn are treated as unturned.
    const int rotate = rotateValue.isInteger() ? int(((rotateValue.getIntValue() % 360) + 360) % 360) : 0;
    QTransform toTopLeft(1, 0, 0, -1, -left, top);
    QTransform turn;
    double shownWidth = width;
    double shownHeight = height;
    switch (rotate) {
    case 90:
        turn = QTransform(0, 1, -1, 0, height, 0);
        std::swap(shownWidth, shownHeight);
        break;
    case 180:
        turn = QTransform(-1, 0, 0, -1, width, height);
        break;
    case 270:
        turn = QTransform(0, -1, 1, 0, 0, width);
        std::swap(shownWidth, shownHeight);
        break;
    default:
        break;
    }
    // Applied left to right. On a 612 by 792 page turned by 90, the corner (0, 792) goes to (0,
    // 0), then (792, 0), then (1, 0): the top right.
    return toTopLeft * turn * QTransform::fromScale(1 / shownWidth, 1 / shownHeight);
}

} // namespace

struct PdfPageImageAreaReader::Document
{
    QPDF pdf;
};

PdfPageImageAreaReader::PdfPageImageAreaReader(QString filePath)
    : m_filePath(std::move(filePath))
{}

// Defined here because unique_ptr needs the complete Document to delete it.
PdfPageImageAreaReader::~PdfPageImageAreaReader() = default;

std::optional<QList<QRectF>> PdfPageImageAreaReader::imageAreas(int pageIndex)
{
    if (m_openFailed || pageIndex < 0)
        return std::nullopt;
    try {
        if (!m_document) {
            auto document = std::make_unique<Document>();
            document->pdf.setSuppressWarnings(true);
            document->pdf.processFile(QFile::encodeName(m_filePath).constData());
            // Kept only after processFile succeeded, so m_document never holds a half-opened file.
            m_document = std::move(document);
        }
    } catch (const std::exception &) {
        // Remembered for good: later calls answer at once instead of trying the file again.
        m_openFailed = true;
        return std::nullopt;
    }
    try {
        QPDFObjectHandle pageObject = pageAt(m_document->pdf.getRoot().getKey("/Pages"), pageIndex);
        if (!pageObject.isDictionary() || !pageObject.getKey("/Type").isNameAndEquals("/Page")) {
            // A tree whose counts mislead: ask QPDF, which reads it whole.
            const auto pages = QPDFPageDocumentHelper(m_document->pdf).getAllPages();
            if (size_t(pageIndex) >= pages.size())
                return std::nullopt;
            pageObject = pages[size_t(pageIndex)].getObjectHandle();
        }
        QPDFPageObjectHelper page(pageObject);
        const std::optional<QTransform> toShown = userSpaceToShownPage(page);
        if (!toShown)
            return std::nullopt;
        QList<QRectF> areas;
        std::set<QPDFObjGen> forms;
        PlacementCollector collector(page.getAttribute("/Resources", false), QTransform(), 0, forms, areas);
        page.parseContents(&collector);
        QList<QRectF> shown;
        const QRectF wholePage(0, 0, 1, 1);
        for (const QRectF &area : std::as_const(areas)) {
            const QRectF onPage = toShown->mapRect(area).intersected(wholePage);
            if (!onPage.isEmpty())
                shown.append(onPage);
        }
        // An empty list means the page was read and shows no picture; nullopt means it could not
        // be read.
        return shown;
    } catch (const std::exception &) {
        // Costs this page only; the open document stays for the next call.
        return std::nullopt;
    }
}

} // namespace quillmere
