#pragma once

#include "page_model.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QPaintDevice;

namespace quillmere::samples {

// The fonts of the sample documents, measured on the device that will draw them, so that the
// layout and the written PDF agree to the point.
class FontSet
{
public:
    explicit FontSet(QPaintDevice *device);

    const QFont &font(FontRole role) const { return m_fonts[size_t(role)]; }
    const QFontMetricsF &metrics(FontRole role) const { return m_metrics[size_t(role)]; }

    // Registers the bundled and system fonts; false when one is missing.
    static bool registerFonts(QString *missing);

private:
    static constexpr size_t kRoles = size_t(FontRole::mono) + 1;
    std::array<QFont, kRoles> m_fonts;
    std::vector<QFontMetricsF> m_metrics;
};

// One stretch of a paragraph in one font, optionally a link.
struct Run
{
    QString text;
    std::optional<LinkTarget> link{};
    FontRole font = FontRole::body;
};

// Lays text out onto pages: justified paragraphs with dictionary hyphenation at line ends,
// headings that keep with what follows, figures, a landscape table page. It only builds the
// page model; PdfPainter draws it. With a page limit, content past the last allowed page is
// dropped, so a document can be cut to an exact length.
class Typesetter
{
public:
    Typesetter(const FontSet &fonts, DocumentModel &model, int pageLimit = -1);

    void titlePage(const QString &title, const QString &subtitle, const QStringList &lines);
    // Level 1 starts a page. The anchor covers the heading.
    void heading(int level, const QString &text, const QString &anchor);
    void paragraph(const QList<Run> &runs, bool indent = true);
    // A line of a table of contents: linked title, right-aligned page number of `anchor`.
    void contentsLine(int level, const QString &title, const QString &anchor);
    // A staff with notes in a frame; the anchor covers the frame (for a FitR destination).
    void staffFigure(const QString &anchor, const QString &caption, int seed);
    // A table alone on a landscape page; the anchor covers the page (for a Fit destination).
    void landscapeTable(const QString &title, const QString &anchor, const QStringList &header,
                        const QList<QStringList> &rows);
    void newPage(bool landscape = false);
    void spacing(qreal points);

    // Lets content continue past the page limit (the pages reserved for the end matter).
    void liftPageLimit()
    {
        m_pageLimit = -1;
        m_full = false;
    }

    // The page limit was reached: everything added from now on is dropped.
    bool full() const { return m_full; }
    int pageCount() const { return int(m_model.pages.size()); }

    // Running heads and page numbers on every page but the first.
    static void addRunningHeads(DocumentModel &model, const FontSet &fonts, const QString &runningTitle,
                                const QList<QString> &chapterOfPage);
    // The chapter title in force on each page, for the running heads.
    const QList<QString> &chapterOfPage() const { return m_chapterOfPage; }

private:
    struct Piece
    {
        QString text;
        FontRole font = FontRole::body;
        int link = -1;
        qreal width = 0;
    };
    // Pieces glued together without a space: a line may only break between units.
    struct Unit
    {
        QList<Piece> pieces;
        qreal width = 0;
    };

    QRectF contentRect() const;
    bool ensureSpace(qreal height);
    QList<Unit> unitsOf(const QList<Run> &runs, QList<LinkTarget> &links) const;
    std::optional<std::pair<Unit, Unit>> hyphenate(const Unit &unit, qreal available) const;
    void emitLine(const QList<Unit> &line, qreal left, qreal width, bool justify, FontRole font,
                  const QList<LinkTarget> &links);
    void setAnchor(const QString &name, const QRectF &rect);
    PageModel &page() { return m_model.pages.last(); }

    const FontSet &m_fonts;
    DocumentModel &m_model;
    int m_pageLimit;
    bool m_full = false;
    qreal m_y = 0;
    QString m_chapter;
    QList<QString> m_chapterOfPage;
};

} // namespace quillmere::samples
