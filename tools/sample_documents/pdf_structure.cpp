/*
 * Takes the painted PDF as bytes and adds what the painter leaves out: link annotations, named
 * destinations, the outline and the document information. The pages of the PDF are paired by index
 * with those of the DocumentModel, and the model's top-left coordinates are flipped to PDF's
 * bottom-left origin on the way. Links, names and outline entries share one routine that turns an
 * anchor into an explicit destination. The result is written to memory with no trace of the time
 * of the run, so equal input gives equal bytes.
 */
#include "pdf_structure.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QMap>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace quillmere::samples {

namespace {

// Fixed dates: the documents must come out byte for byte the same on every run.
constexpr const char *kFixedDate = "D:20250301120000Z";

using Handle = QPDFObjectHandle;

// Two decimals are enough for coordinates in points and keep the numbers short: 700.126 is written
// as 700.13.
Handle real(qreal value)
{
    return Handle::newReal(double(value), 2);
}

// Holds the open PDF and the model while the structure is added. The add methods change the PDF in
// place and don't depend on one another's order, since named destinations are referred to by
// string and not by object.
class StructureBuilder
{
public:
    StructureBuilder(QPDF &pdf, const DocumentModel &model)
        : m_pdf(pdf)
        , m_model(model)
    {
        for (auto &page : QPDFPageDocumentHelper(pdf).getAllPages())
            m_pages.push_back(page.getObjectHandle());
        // Everything below uses a model page index to pick a PDF page, so a differing count would
        // put links and destinations on the wrong pages.
        if (qsizetype(m_pages.size()) != model.pages.size())
            throw std::runtime_error("painted page count differs from the layout");
    }

    // An explicit destination, PDF coordinates from the bottom left.
    Handle destination(const QString &anchorName, DestinationFit fit) const
    {
        const auto found = m_model.anchors.constFind(anchorName);
        if (found == m_model.anchors.cend())
            throw std::runtime_error("unknown anchor " + anchorName.toStdString());
        const Anchor &anchor = *found;
        // The height comes from the anchor's own page, because portrait and landscape pages flip
        // around different values.
        const qreal height = m_model.pages[anchor.page].size().height();
        Handle array = Handle::newArray();
        array.appendItem(m_pages[size_t(anchor.page)]);
        switch (fit) {
        case DestinationFit::xyz:
            array.appendItem(Handle::newName("/XYZ"));
            array.appendItem(real(anchor.rect.left()));
            // Aims 12 points above the anchor so that its first line isn't flush with the window's
            // edge. On a portrait page an anchor with its top at 100 gives 842 - 100 + 12 = 754.
            array.appendItem(real(height - anchor.rect.top() + 12));
            // A null zoom tells the viewer to keep its current one.
            array.appendItem(Handle::newNull());
            break;
        case DestinationFit::fitH:
            array.appendItem(Handle::newName("/FitH"));
            array.appendItem(real(height - anchor.rect.top() + 12));
            break;
        // The order is left, bottom, right, top. The bottom edge in PDF terms comes from
        // rect.bottom(), which is the larger y in the model, and there is no extra margin here.
        case DestinationFit::fitR:
            array.appendItem(Handle::newName("/FitR"));
            array.appendItem(real(anchor.rect.left()));
            array.appendItem(real(height - anchor.rect.bottom()));
            array.appendItem(real(anchor.rect.right()));
            array.appendItem(real(height - anchor.rect.top()));
            break;
        case DestinationFit::fit:
            array.appendItem(Handle::newName("/Fit"));
            break;
        }
        return array;
    }

    // Gives a page with links an /Annots array with one annotation per link, in model order. Pages
    // without links are left untouched.
    void addLinks()
    {
        for (qsizetype index = 0; index < m_model.pages.size(); ++index) {
            const PageModel &page = m_model.pages[index];
            if (page.links.isEmpty())
                continue;
            const qreal height = page.size().height();
            Handle annotations = Handle::newArray();
            for (const LinkItem &link : page.links) {
                Handle annotation = Handle::newDictionary();
                annotation.replaceKey("/Type", Handle::newName("/Annot"));
                annotation.replaceKey("/Subtype", Handle::newName("/Link"));
                Handle rect = Handle::newArray();
                rect.appendItem(real(link.rect.left()));
                // The flip swaps the roles of the edges: on a portrait page a link from y 100 to
                // 114 gets a lower edge of 728 and an upper edge of 742.
                rect.appendItem(real(height - link.rect.bottom()));
                rect.appendItem(real(link.rect.right()));
                rect.appendItem(real(height - link.rect.top()));
                annotation.replaceKey("/Rect", rect);
                Handle border = Handle::newArray();
                // Without an explicit zero border, viewers draw a one-point frame around the link.
                for (int i = 0; i < 3; ++i)
                    border.appendItem(Handle::newInteger(0));
                annotation.replaceKey("/Border", border);
                annotation.replaceKey("/P", m_pages[size_t(index)]);
                switch (link.target.kind) {
                case LinkTarget::Kind::uri: {
                    Handle action = Handle::newDictionary();
                    action.replaceKey("/S", Handle::newName("/URI"));
                    action.replaceKey("/URI", Handle::newString(link.target.value.toStdString()));
                    annotation.replaceKey("/A", action);
                    break;
                }
                case LinkTarget::Kind::anchor:
                    // Resolved to a page and position now, so an unknown anchor throws and stops
                    // the document from being produced.
                    annotation.replaceKey("/Dest", destination(link.target.value, DestinationFit::xyz));
                    break;
                case LinkTarget::Kind::namedDestination:
                    // A string in /Dest is a name that the viewer looks up in the tree built by
                    // addNamedDestinations, so both must spell it alike.
                    annotation.replaceKey("/Dest", Handle::newString(link.target.value.toStdString()));
                    break;
                }
                annotations.appendItem(m_pdf.makeIndirectObject(annotation));
            }
            m_pages[size_t(index)].replaceKey("/Annots", annotations);
        }
    }

    void addNamedDestinations()
    {
        if (m_model.namedDestinations.isEmpty())
            return;
        // The name tree's keys must be sorted.
        QMap<QString, QString> sorted;
        for (auto it = m_model.namedDestinations.cbegin(); it != m_model.namedDestinations.cend(); ++it)
            sorted.insert(it.key(), it.value());
        Handle names = Handle::newArray();
        // The array alternates between name and destination, as a name tree leaf requires.
        for (auto it = sorted.cbegin(); it != sorted.cend(); ++it) {
            names.appendItem(Handle::newString(it.key().toStdString()));
            names.appendItem(destination(it.value(), DestinationFit::xyz));
        }
        Handle tree = Handle::newDictionary();
        tree.replaceKey("/Names", names);
        Handle nameDictionary = Handle::newDictionary();
        nameDictionary.replaceKey("/Dests", m_pdf.makeIndirectObject(tree));
        m_pdf.getRoot().replaceKey("/Names", nameDictionary);
    }

    // Builds the outline tree from a flat list whose nesting is given by the entries' levels
    // alone. A first pass creates the items and finds their parents, then linkChildren ties them
    // together.
    void addOutline()
    {
        if (m_model.outline.isEmpty())
            return;
        struct Node
        {
            Handle item;
            std::vector<size_t> children;
            bool open = false;
        };
        // Tree links are kept as indices, not pointers, because push_back may move the nodes.
        std::vector<Node> nodes(1); // nodes[0] is the outline root
        nodes[0].item = m_pdf.makeIndirectObject(Handle::newDictionary());
        nodes[0].item.replaceKey("/Type", Handle::newName("/Outlines"));
        nodes[0].open = true;
        std::vector<size_t> stack{0};
        std::vector<int> levels{0};
        for (const OutlineEntry &entry : m_model.outline) {
            // Pops back to the nearest entry with a smaller level, which becomes the parent. For
            // levels 1, 2, 3, 2 the last entry pops the 3 and the first 2 and lands under the 1.
            // Levels must be at least 1: the root's 0 then always stays on the stack.
            while (levels.back() >= entry.level) {
                stack.pop_back();
                levels.pop_back();
            }
            Node node;
            node.item = m_pdf.makeIndirectObject(Handle::newDictionary());
            node.item.replaceKey("/Title", Handle::newUnicodeString(entry.title.toStdString()));
            // A named destination takes precedence, and the entry's anchor and fit are then not
            // used.
            node.item.replaceKey("/Dest", entry.namedDestination.isEmpty()
                                              ? destination(entry.anchor, entry.fit)
                                              : Handle::newString(entry.namedDestination.toStdString()));
            // Top-level entries start expanded and deeper ones collapsed, which decides the sign
            // of /Count in linkChildren.
            node.open = entry.level == 1;
            nodes.push_back(node);
            const size_t id = nodes.size() - 1;
            nodes[stack.back()].children.push_back(id);
            stack.push_back(id);
            levels.push_back(entry.level);
        }
        linkChildren(nodes, 0);
        m_pdf.getRoot().replaceKey("/Outlines", nodes[0].item);
        m_pdf.getRoot().replaceKey("/PageMode", Handle::newName("/UseOutlines"));
    }

    // Replaces the whole information dictionary the painter wrote, so its creation time does not
    // survive.
    void setDocumentInformation()
    {
        Handle info = Handle::newDictionary();
        info.replaceKey("/Title", Handle::newUnicodeString(m_model.title.toStdString()));
        info.replaceKey("/Subject", Handle::newUnicodeString(m_model.subject.toStdString()));
        info.replaceKey("/Author", Handle::newUnicodeString("Quillmere"));
        info.replaceKey("/Creator", Handle::newUnicodeString("Quillmere sample documents"));
        info.replaceKey("/Producer", Handle::newUnicodeString("Qt and QPDF"));
        info.replaceKey("/CreationDate", Handle::newString(kFixedDate));
        info.replaceKey("/ModDate", Handle::newString(kFixedDate));
        m_pdf.getTrailer().replaceKey("/Info", m_pdf.makeIndirectObject(info));
        // The painter's XMP packet carries the time of the run.
        m_pdf.getRoot().removeKey("/Metadata");
    }

private:
    // Writes the parent, sibling and child links below one node and returns how many descendants
    // show when that node is open. It is a template because Node is a local type of addOutline and
    // can't be named here.
    template<typename Node> int linkChildren(std::vector<Node> &nodes, size_t id)
    {
        Node &node = nodes[id];
        int visible = 0;
        const std::vector<size_t> children = node.children;
        for (size_t i = 0; i < children.size(); ++i) {
            Handle child = nodes[children[i]].item;
            child.replaceKey("/Parent", node.item);
            if (i > 0)
                child.replaceKey("/Prev", nodes[children[i - 1]].item);
            if (i + 1 < children.size())
                child.replaceKey("/Next", nodes[children[i + 1]].item);
            const int below = linkChildren(nodes, children[i]);
            // A child counts as one, plus its own visible descendants if it is open. A level 1
            // entry with two level 2 children, one of them holding three sections, returns 2: the
            // closed child gets a /Count of -3, the entry gets 2.
            visible += 1 + (nodes[children[i]].open ? below : 0);
        }
        // An entry without children gets none of these keys, which marks it as a leaf.
        if (!children.empty()) {
            node.item.replaceKey("/First", nodes[children.front()].item);
            node.item.replaceKey("/Last", nodes[children.back()].item);
            // Positive: open with this many visible descendants; negative: closed, with as many
            // as opening it would show.
            node.item.replaceKey("/Count", Handle::newInteger(node.open ? visible : -visible));
        }
        return visible;
    }

    // Both references are borrowed, so the PDF and the model must outlive the builder.
    QPDF &m_pdf;
    const DocumentModel &m_model;
    // Page objects in document order, indexed like the model's pages.
    std::vector<Handle> m_pages;
};

} // namespace

QByteArray addStructure(const QByteArray &paintedPdf, const DocumentModel &model)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // QPDF reads from this buffer on demand without copying it, so paintedPdf must stay unchanged
    // until the writer is done. The file name serves only as a label in error messages.
    pdf.processMemoryFile("painted.pdf", paintedPdf.constData(), size_t(paintedPdf.size()));

    StructureBuilder builder(pdf, model);
    builder.addLinks();
    builder.addNamedDestinations();
    builder.addOutline();
    builder.setDocumentInformation();

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Derives the file's /ID from its content. The default also mixes in the current time, which
    // would make each run differ.
    writer.setDeterministicID(true);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    // Copies the bytes out, since the buffer is released on return.
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace quillmere::samples
