// Writes broken and hostile PDF files, one per fault, for the reader's robustness tests:
//   hostile_pdfs --output DIR
// Every file is small; each one exercises one way a document from outside can be malformed.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A PDF written object by object; the cross-reference table is computed unless a fault asks
// for a wrong one.
class PdfBuilder
{
public:
    // Objects are numbered from 1 in the order added.
    int add(std::string body)
    {
        m_objects.push_back(std::move(body));
        return int(m_objects.size());
    }
    // Replaces the body of an object added earlier, so that a number can be handed out before the
    // content is known. Numbers start at 1, and at() throws for one that was never added.
    void set(int number, std::string body) { m_objects.at(size_t(number - 1)) = std::move(body); }

    // `root` is the number of the catalogue object. With `breakXref` the objects stay intact, but
    // each object offset is 7 too high and the startxref value 13 too high.
    std::string write(int root, bool breakXref = false) const
    {
        std::ostringstream out;
        out << "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
        std::vector<long> offsets;
        for (size_t i = 0; i < m_objects.size(); ++i) {
            offsets.push_back(long(out.tellp()));
            out << (i + 1) << " 0 obj\n" << m_objects[i] << "\nendobj\n";
        }
        const long xref = long(out.tellp());
        // Entry 0 heads the list of free objects, which is why the table has one entry more than
        // there are objects: five objects give "0 6".
        out << "xref\n0 " << (m_objects.size() + 1) << "\n0000000000 65535 f \n";
        for (long offset : offsets) {
            char line[32];
            // The format requires entries of exactly 20 bytes, because readers find entry n by
            // multiplication. The space before the newline is part of that: 10 + 1 + 5 + 1 + 1 + 1
            // + 1.
            std::snprintf(line, sizeof line, "%010ld 00000 n \n", breakXref ? offset + 7 : offset);
            out << line;
        }
        out << "trailer\n<< /Size " << (m_objects.size() + 1) << " /Root " << root << " 0 R >>\nstartxref\n"
            << (breakXref ? xref + 13 : xref) << "\n%%EOF\n";
        return out.str();
    }

private:
    std::vector<std::string> m_objects;
};

// `extra` is pasted into the dictionary right after the length, so it must begin with a space. The
// length counts the data alone, without the line breaks around it.
std::string stream(const std::string &data, const std::string &extra = {})
{
    return "<< /Length " + std::to_string(data.size()) + extra + " >>\nstream\n" + data + "\nendstream";
}

// A one-page document; `pageExtra` goes into the page dictionary, `catalogExtra` into the
// catalogue. Returns the builder with objects 1 (catalogue), 2 (pages), 3 (page), 4 (content),
// 5 (font).
PdfBuilder onePage(const std::string &pageExtra = {}, const std::string &catalogExtra = {},
                   const std::string &mediaBox = "[0 0 612 792]")
{
    // The extras are inserted as they are and need a leading space. Callers rely on five objects
    // being used here: the first one they add is number 6, and their extras refer to it before it
    // exists.
    PdfBuilder pdf;
    pdf.add("<< /Type /Catalog /Pages 2 0 R" + catalogExtra + " >>");
    pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox +
            " /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >>" + pageExtra + " >>");
    pdf.add(stream("BT /F1 24 Tf 72 700 Td (Hostile but readable) Tj ET"));
    pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    return pdf;
}

// Reserves `count` consecutive objects first, so each item can name its successor as its own
// number plus one, then fills them in. Returns the first item's number as text for use in a
// reference. `count` must be at least 1, as the first object is added in any case. The last item
// gets no link, which ends the chain.
std::string outlineChain(PdfBuilder &pdf, int count, bool nested)
{
    // Items 1..count, either siblings (/Next) or each the first child of the one before.
    const int first = pdf.add("");
    for (int i = 1; i < count; ++i)
        pdf.add("");
    for (int i = 0; i < count; ++i) {
        const int number = first + i;
        std::string item = "<< /Title (Level " + std::to_string(i) + ") /Dest [3 0 R /Fit]";
        if (i + 1 < count)
            item += nested ? " /First " + std::to_string(number + 1) + " 0 R /Last " +
                                 std::to_string(number + 1) + " 0 R /Count 1"
                           : " /Next " + std::to_string(number + 1) + " 0 R";
        pdf.set(number, item + " >>");
    }
    return std::to_string(first);
}

using Maker = std::function<std::string()>;

// Maps each file name to a function that builds its bytes, so a document is made only when main
// calls its entry. A new case needs just another entry here.
std::map<std::string, Maker> makers()
{
    std::map<std::string, Maker> all;
    all["truncated.pdf"] = [] {
        // The table and trailer stand at the end, so cutting the file in half removes both and
        // leaves a reader with only part of the objects.
        const std::string whole = onePage().write(1);
        return whole.substr(0, whole.size() / 2);
    };
    // The objects are all present, but a reader can find them only by scanning the file, since the
    // table and the pointer to it are both wrong.
    all["broken-xref.pdf"] = [] { return onePage().write(1, true); };
    // Items 7 and 8 name each other as /Next, so a walk that does not remember visited items never
    // ends.
    all["outline-next-cycle.pdf"] = [] {
        PdfBuilder pdf = onePage({}, " /Outlines 6 0 R");
        pdf.add("<< /Type /Outlines /First 7 0 R /Last 8 0 R /Count 2 >>");
        pdf.add("<< /Title (One) /Dest [3 0 R /Fit] /Next 8 0 R >>");
        pdf.add("<< /Title (Two) /Dest [3 0 R /Fit] /Next 7 0 R >>");
        return pdf.write(1);
    };
    // Item 7 is its own first child, which sends a recursive walk down without end.
    all["outline-first-cycle.pdf"] = [] {
        PdfBuilder pdf = onePage({}, " /Outlines 6 0 R");
        pdf.add("<< /Type /Outlines /First 7 0 R /Last 7 0 R /Count 1 >>");
        pdf.add("<< /Title (Myself) /Dest [3 0 R /Fit] /First 7 0 R /Last 7 0 R /Count 1 >>");
        return pdf.write(1);
    };
    all["outline-10000-deep.pdf"] = [] {
        PdfBuilder pdf = onePage({}, " /Outlines 6 0 R");
        // Reserved before the chain because the catalogue already refers to object 6. The items
        // then take 7 to 10006, each nested in the one before, so a reader that recurses per level
        // needs 10000 stack frames.
        const int outlines = pdf.add("");
        const std::string first = outlineChain(pdf, 10000, true);
        pdf.set(outlines, "<< /Type /Outlines /First " + first + " 0 R /Last " + first + " 0 R /Count 1 >>");
        return pdf.write(1);
    };
    // Two kinds of missing target: the link names page index 4999 in a one-page document, and the
    // outline item points to object 99 when the last one is 8.
    all["destination-past-the-end.pdf"] = [] {
        PdfBuilder pdf = onePage(" /Annots [6 0 R]", " /Outlines 7 0 R");
        pdf.add("<< /Type /Annot /Subtype /Link /Rect [72 600 300 640] /Dest [4999 /XYZ 0 0 0] >>");
        pdf.add("<< /Type /Outlines /First 8 0 R /Last 8 0 R /Count 1 >>");
        pdf.add("<< /Title (Nowhere) /Dest [99 0 R /Fit] >>");
        return pdf.write(1);
    };
    all["million-pages.pdf"] = [] {
        PdfBuilder pdf = onePage();
        // /Count claims a million pages while /Kids holds one, which catches readers that allocate
        // or loop by the claimed number.
        pdf.set(2, "<< /Type /Pages /Kids [3 0 R] /Count 1000000 >>");
        return pdf.write(1);
    };
    all["zero-pages.pdf"] = [] {
        // Built by hand, since onePage always includes a page.
        PdfBuilder pdf;
        pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
        pdf.add("<< /Type /Pages /Kids [] /Count 0 >>");
        return pdf.write(1);
    };
    // At one pixel per point this page would need 10^18 pixels, far beyond 32-bit sizes and any
    // real bitmap.
    all["huge-mediabox.pdf"] = [] { return onePage({}, {}, "[0 0 1000000000 1000000000]").write(1); };
    // A page without width or height leads to a division by zero wherever a zoom is computed from
    // its size.
    all["zero-mediabox.pdf"] = [] { return onePage({}, {}, "[0 0 0 0]").write(1); };
    all["hostile-links.pdf"] = [] {
        PdfBuilder pdf = onePage(" /Annots [6 0 R 7 0 R 8 0 R 9 0 R]");
        const auto link = [](const std::string &uri, int y) {
            return "<< /Type /Annot /Subtype /Link /Rect [72 " + std::to_string(y) + " 300 " +
                   std::to_string(y + 30) + "] /A << /S /URI /URI (" + uri + ") >> >>";
        };
        // The parentheses inside this address need no escaping, because PDF strings accept
        // balanced pairs. The four links cover a script scheme, a local file, an address of 100020
        // characters and one with a malformed host and port.
        pdf.add(link("javascript:app.alert(1)", 600));
        pdf.add(link("file:///etc/passwd", 550));
        pdf.add(link("https://example.org/" + std::string(100000, 'a'), 500));
        pdf.add(link("http://[::1:bad]:99999/%zz", 450));
        return pdf.write(1);
    };
    all["recursive-form.pdf"] = [] {
        PdfBuilder pdf;
        pdf.add("<< /Type /Catalog /Pages 2 0 R >>");
        pdf.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                "/Resources << /XObject << /Fm1 5 0 R >> >> >>");
        pdf.add(stream("/Fm1 Do"));
        // Within the form's own resources /Fm1 is object 5, the form itself, so drawing it calls
        // for drawing it again, without end.
        pdf.add(stream(
            "0 0 m 100 100 l S /Fm1 Do",
            " /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /XObject << /Fm1 5 0 R >> >>"));
        return pdf.write(1);
    };
    return all;
}

// Replaces an existing file. The folder must already exist: nothing here creates it, and a failed
// open makes the result false.
bool writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// A readable document behind a user password ("secret").
bool writeEncrypted(const std::string &path)
{
    // QPDF reads from this buffer without copying it, so the string must outlive `pdf`; being
    // declared first, it is destroyed last.
    const std::string plain = onePage().write(1);
    QPDF pdf;
    pdf.processMemoryFile("plain.pdf", plain.data(), plain.size());
    QPDFWriter writer(pdf, path.c_str());
    // The user password comes first, then the owner password. All permissions are granted, so
    // needing a password is the only thing that sets this document apart.
    writer.setR6EncryptionParameters("secret", "owner-secret", true, true, true, true, true, true,
                                     qpdf_r3p_full, true);
    writer.write();
    return true;
}

} // namespace

// Returns 2 for wrong arguments and 1 at the first file that cannot be written, leaving earlier
// files in place. The encrypted document is handled apart from the makers because QPDFWriter
// writes to a path itself and does not return bytes.
int main(int argc, char *argv[])
{
    if (argc != 3 || std::strcmp(argv[1], "--output") != 0) {
        std::fprintf(stderr, "usage: hostile_pdfs --output DIR\n");
        return 2;
    }
    const std::string dir = argv[2];
    for (const auto &[name, make] : makers()) {
        if (!writeFile(dir + "/" + name, make())) {
            std::fprintf(stderr, "hostile_pdfs: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    if (!writeEncrypted(dir + "/encrypted.pdf"))
        return 1;
    return 0;
}
