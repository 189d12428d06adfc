/*
 * Turns headings, paragraphs, figures and tables into positioned texts, rules, boxes, links and
 * anchors in a DocumentModel. The cursor m_y is the top of the next free space on the last page:
 * content methods reserve room, append to that page and move the cursor down. Pages are added only
 * by newPage, which also records a chapter title, so both lists share their indices. Paragraph
 * text is cut into unbreakable units, gathered into lines, hyphenated where that helps, and
 * written line by line. Once the page limit sets m_full, content is dropped until the limit is
 * lifted. Running heads are added after layout, when all pages exist.
 */
#include "typesetter.h"

#include "hyphenation.h"

#include <QFontDatabase>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace quillmere::samples {

namespace {

constexpr qreal kMarginX = 72;
// The top and bottom margins must leave room for what addRunningHeads draws in them: a rule at y
// 58 and a page number 48 above the lower edge.
constexpr qreal kMarginTop = 84;
constexpr qreal kMarginBottom = 84;
// Every paragraph line advances by this amount whatever fonts it mixes, which keeps the line
// spacing even.
constexpr qreal kBodyLineHeight = 15;
constexpr qreal kParagraphGap = 5;
constexpr qreal kIndent = 16;

QFont makeFont(const QString &family, qreal points, QFont::Weight weight, bool italic, QPaintDevice *device)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setKerning(true);
    // Design metrics, no hinting: the PDF must look the same at every zoom.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without font merging Qt doesn't borrow a glyph from another family, so each role needs a
    // font that covers its own text.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    // Binding the font to the device makes its point size resolve at that device's resolution, the
    // same one the metrics use.
    return QFont(font, device);
}

// Gives the height a heading reserves, not the height of its font. The gaps before and after it
// are added in heading().
qreal lineHeightOf(FontRole role)
{
    switch (role) {
    case FontRole::title:
        return 40;
    case FontRole::subtitle:
        return 22;
    case FontRole::heading1:
        return 30;
    case FontRole::heading2:
        return 20;
    case FontRole::heading3:
        return 17;
    default:
        return kBodyLineHeight;
    }
}

// Compares link indices, not destinations. The index -1 means no link and must not match itself.
bool sameTarget(int a, int b)
{
    return a >= 0 && a == b;
}

} // namespace

// Call registerFonts first: Qt silently substitutes another family when a name is unknown, and
// every measured width would change with it.
FontSet::FontSet(QPaintDevice *device)
{
    const QString serif = QStringLiteral("DejaVu Serif");
    const QString sans = QStringLiteral("Roboto");
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    m_fonts[size_t(FontRole::body)] = makeFont(serif, 10.5, QFont::Normal, false, device);
    m_fonts[size_t(FontRole::bodyItalic)] = makeFont(serif, 10.5, QFont::Normal, true, device);
    m_fonts[size_t(FontRole::bodyBold)] = makeFont(serif, 10.5, QFont::Bold, false, device);
    m_fonts[size_t(FontRole::title)] = makeFont(sans, 32, QFont::Bold, false, device);
    m_fonts[size_t(FontRole::subtitle)] = makeFont(sans, 16, QFont::Normal, false, device);
    m_fonts[size_t(FontRole::heading1)] = makeFont(sans, 22, QFont::Bold, false, device);
    m_fonts[size_t(FontRole::heading2)] = makeFont(sans, 14, QFont::Medium, false, device);
    m_fonts[size_t(FontRole::heading3)] = makeFont(sans, 11.5, QFont::Medium, false, device);
    m_fonts[size_t(FontRole::running)] = makeFont(sans, 8.5, QFont::Normal, false, device);
    // Small table type needs arrows and symbols that Roboto lacks.
    m_fonts[size_t(FontRole::table)] =
        makeFont(QStringLiteral("DejaVu Sans"), 8, QFont::Normal, false, device);
    m_fonts[size_t(FontRole::bodySans)] =
        makeFont(QStringLiteral("DejaVu Sans"), 9.5, QFont::Normal, false, device);
    m_fonts[size_t(FontRole::mono)] = makeFont(mono, 9.5, QFont::Normal, false, device);
    // Runs after all fonts are set, because metrics are appended in role order and looked up by
    // the same index. The array size comes from FontRole::mono, so that role must keep the highest
    // value.
    for (size_t i = 0; i < kRoles; ++i)
        m_metrics.emplace_back(m_fonts[i], device);
}

// Stops at the first file that fails and reports its path if the caller passed a pointer. Fonts
// registered before it stay registered, and on success the string is left untouched.
bool FontSet::registerFonts(QString *missing)
{
    const QStringList files{
        QStringLiteral(QUILLMERE_ASSETS_DIR "/fonts/Roboto-Regular.ttf"),
        QStringLiteral(QUILLMERE_ASSETS_DIR "/fonts/Roboto-Medium.ttf"),
        QStringLiteral(QUILLMERE_ASSETS_DIR "/fonts/Roboto-Bold.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
    };
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(file) < 0) {
            if (missing)
                *missing = file;
            return false;
        }
    }
    return true;
}

// Keeps references to the fonts and the model, so both must outlive this object. A negative limit
// means no limit.
Typesetter::Typesetter(const FontSet &fonts, DocumentModel &model, int pageLimit)
    : m_fonts(fonts)
    , m_model(model)
    , m_pageLimit(pageLimit)
{}

// Follows the size of the last page, so the result can change whenever a page is added. Fetch it
// after ensureSpace or newPage, not before.
QRectF Typesetter::contentRect() const
{
    const QSizeF size = m_model.pages.isEmpty() ? kPortraitPage : m_model.pages.last().size();
    return QRectF(kMarginX, kMarginTop, size.width() - 2 * kMarginX,
                  size.height() - kMarginTop - kMarginBottom);
}

void Typesetter::newPage(bool landscape)
{
    if (m_full)
        return;
    // Checked before the page is added: with a limit of 3, the third page is still created and the
    // fourth request sets m_full. A limit of 0 refuses even the first page.
    if (m_pageLimit >= 0 && pageCount() >= m_pageLimit) {
        m_full = true;
        return;
    }
    PageModel page;
    page.landscape = landscape;
    m_model.pages.append(page);
    // One entry per page keeps this list parallel to the model's pages, as addRunningHeads
    // expects.
    m_chapterOfPage.append(m_chapter);
    // Must follow the append, because contentRect reads the page just added.
    m_y = contentRect().top();
}

// A landscape page never takes flowing content, however much room it has left. At most one page is
// added, so something taller than a page overflows instead of looping. After a true result a
// portrait page exists and page() may be used.
bool Typesetter::ensureSpace(qreal height)
{
    if (m_full)
        return false;
    if (m_model.pages.isEmpty() || m_model.pages.last().landscape || m_y + height > contentRect().bottom())
        newPage();
    return !m_full;
}

// May push the cursor past the bottom margin; the next ensureSpace then starts a page. Before the
// first page it does nothing, since newPage resets the cursor anyway.
void Typesetter::spacing(qreal points)
{
    if (!m_full && !m_model.pages.isEmpty())
        m_y += points;
}

// Records the zero-based index of the last page, so call it after the content's page has been
// created. An empty name records nothing.
void Typesetter::setAnchor(const QString &name, const QRectF &rect)
{
    if (!name.isEmpty())
        m_model.anchors.insert(name, Anchor{pageCount() - 1, rect});
}

// Positions come from a local y and the cursor stays at the top of the page, so what follows has
// to start a page of its own.
void Typesetter::titlePage(const QString &title, const QString &subtitle, const QStringList &lines)
{
    newPage();
    if (m_full)
        return;
    const QRectF area = contentRect();
    qreal y = area.top() + 180;
    page().texts.append({{area.left(), y}, title, FontRole::title});
    // Text positions are baselines, so the rectangle starts 40 above to cover the title's letters
    // and ends 10 below for its descenders.
    setAnchor(QStringLiteral("title"), QRectF(area.left(), y - 40, area.width(), 50));
    y += 34;
    page().texts.append({{area.left(), y}, subtitle, FontRole::subtitle, true});
    y += 16;
    page().rules.append({QLineF(area.left(), y, area.right(), y), 1.0});
    y += 40;
    for (const QString &line : lines) {
        page().texts.append({{area.left(), y}, line, FontRole::body, true});
        y += kBodyLineHeight;
    }
}

void Typesetter::heading(int level, const QString &text, const QString &anchor)
{
    const FontRole role = level == 1   ? FontRole::heading1
                          : level == 2 ? FontRole::heading2
                                       : FontRole::heading3;
    const qreal height = lineHeightOf(role);
    if (level == 1) {
        // Set before newPage, which copies m_chapter into the new page's entry.
        m_chapter = text;
        newPage();
        if (m_full)
            return;
        m_chapterOfPage.last() = text;
        m_y += 36;
    } else {
        // A level 2 heading asks for 14 + 20 + 45 = 79 and a level 3 heading for 8 + 17 + 45 = 70;
        // with less room left, it moves to the next page.
        const qreal before = level == 2 ? 14 : 8;
        // Keep the heading with at least three lines of what follows.
        if (!ensureSpace(before + height + 3 * kBodyLineHeight))
            return;
        // The gap separates the heading from text above it, so it is dropped at the top of a page.
        if (m_y > contentRect().top())
            m_y += before;
    }
    const QFontMetricsF &metrics = m_fonts.metrics(role);
    const qreal baseline = m_y + metrics.ascent();
    page().texts.append({{contentRect().left(), baseline}, text, role});
    setAnchor(anchor, QRectF(contentRect().left(), m_y, contentRect().width(), height));
    m_y += height + (level == 1 ? 18 : 4);
}

// Cuts the runs at plain spaces into units that must stay together. Gluing carries over run
// borders: the runs "see ", "Chapter" and "." give the unit "see" and a second unit with the
// pieces "Chapter" and ".". Each linked run adds its target to links, and its pieces keep that
// index. Repeated, leading or trailing spaces create no empty units.
QList<Typesetter::Unit> Typesetter::unitsOf(const QList<Run> &runs, QList<LinkTarget> &links) const
{
    QList<Unit> units;
    bool glue = false; // the next piece continues the current unit
    for (const Run &run : runs) {
        int link = -1;
        if (run.link) {
            links.append(*run.link);
            link = int(links.size()) - 1;
        }
        const QFontMetricsF &metrics = m_fonts.metrics(run.font);
        QString word;
        // Ends the current word. It leaves glue set, so text that follows without a space joins
        // the same unit even when it comes from the next run.
        auto flush = [&] {
            if (word.isEmpty())
                return;
            Piece piece{word, run.font, link, metrics.horizontalAdvance(word)};
            if (glue && !units.isEmpty()) {
                units.last().pieces.append(piece);
                units.last().width += piece.width;
            } else {
                units.append(Unit{{piece}, piece.width});
            }
            word.clear();
            glue = true;
        };
        for (QChar c : run.text) {
            if (c == QLatin1Char(' ')) {
                flush();
                glue = false;
            } else {
                word += c;
            }
        }
        flush();
    }
    return units;
}

// Splits a word so that its head plus a hyphen fits into the available width; returns nothing when
// no point fits. Units of several pieces are left whole. Both halves keep the font and the link
// index, so a split link stays clickable on both lines.
std::optional<std::pair<Typesetter::Unit, Typesetter::Unit>> Typesetter::hyphenate(const Unit &unit,
                                                                                   qreal available) const
{
    if (unit.pieces.size() != 1)
        return std::nullopt;
    const Piece &piece = unit.pieces.first();
    // Punctuation around the word is stripped before the lookup, and start maps the points back.
    // For "(harmony," start is 1, so a point at 3 gives "(har-" and "mony,".
    qsizetype start = 0;
    while (start < piece.text.size() && !piece.text[start].isLetter())
        ++start;
    qsizetype end = piece.text.size();
    while (end > start && !piece.text[end - 1].isLetter())
        --end;
    const QString core = piece.text.mid(start, end - start);
    const QList<int> points = hyphenationPoints(core);
    const QFontMetricsF &metrics = m_fonts.metrics(piece.font);
    // Goes through the points backwards, so with ascending points the longest head that fits is
    // taken.
    for (auto it = points.crbegin(); it != points.crend(); ++it) {
        const QString head = piece.text.left(start + *it) + QLatin1Char('-');
        const qreal width = metrics.horizontalAdvance(head);
        if (width <= available) {
            const QString tail = piece.text.mid(start + *it);
            const qreal tailWidth = metrics.horizontalAdvance(tail);
            return std::pair{Unit{{Piece{head, piece.font, piece.link, width}}, width},
                             Unit{{Piece{tail, piece.font, piece.link, tailWidth}}, tailWidth}};
        }
    }
    return std::nullopt;
}

// Writes one line and moves the cursor. It checks for space itself, which is how a paragraph
// continues on the next page. The line must not be empty, because the gap count is its size minus
// one.
void Typesetter::emitLine(const QList<Unit> &line, qreal left, qreal width, bool justify, FontRole font,
                          const QList<LinkTarget> &links)
{
    if (!ensureSpace(kBodyLineHeight))
        return;
    const QFontMetricsF &metrics = m_fonts.metrics(font);
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    qreal natural = 0;
    for (const Unit &unit : line)
        natural += unit.width;
    natural += space * qreal(line.size() - 1);
    qreal gap = space;
    if (justify && line.size() > 1) {
        // Shares the leftover width among the gaps. With a space of 3, a natural width of 400, a
        // target of 436 and 10 units, each of the 9 gaps becomes 3 + 36 / 9 = 7. From 3.5 times
        // the space upwards, here 10.5, the plain space is kept and the line ends short.
        const qreal stretched = space + (width - natural) / qreal(line.size() - 1);
        if (stretched < space * 3.5)
            gap = stretched;
    }
    // Centres the font's height in the line. All pieces share this baseline, whatever their own
    // fonts.
    const qreal baseline = m_y + (kBodyLineHeight - metrics.height()) / 2 + metrics.ascent();
    qreal x = left;
    int lastLink = -1;
    for (const Unit &unit : line) {
        for (const Piece &piece : unit.pieces) {
            page().texts.append({{x, baseline}, piece.text, piece.font, false, piece.link >= 0});
            if (piece.link >= 0) {
                const QFontMetricsF &pm = m_fonts.metrics(piece.font);
                const QRectF rect(x, baseline - pm.ascent(), piece.width, pm.ascent() + pm.descent());
                // Neighbouring pieces of one link grow a single rectangle, which then also covers
                // the spaces between its words. As lastLink starts at -1 on each line, a link that
                // wraps gets a separate rectangle per line.
                if (sameTarget(lastLink, piece.link) && !page().links.isEmpty())
                    page().links.last().rect |= rect;
                else
                    page().links.append({rect, links[piece.link]});
            }
            lastLink = piece.link;
            x += piece.width;
        }
        x += gap;
    }
    m_y += kBodyLineHeight;
}

// Fills lines greedily at the natural word space; emitLine can only widen the gaps afterwards. An
// empty run list draws nothing but still adds the paragraph gap.
void Typesetter::paragraph(const QList<Run> &runs, bool indent)
{
    // Asks for two lines so that the first line of a longer paragraph isn't left alone at the foot
    // of a page.
    if (!ensureSpace(2 * kBodyLineHeight))
        return;
    QList<LinkTarget> links;
    QList<Unit> pending = unitsOf(runs, links);
    // Read after ensureSpace, which may have replaced a landscape page with a portrait one of a
    // different width.
    const QRectF area = contentRect();
    // Word spaces come from the paragraph's last font: lists put a short key or term first.
    const FontRole font = runs.isEmpty() ? FontRole::body : runs.last().font;
    const qreal space = m_fonts.metrics(font).horizontalAdvance(QLatin1Char(' '));

    bool firstLine = true;
    QList<Unit> line;
    qreal used = 0;
    auto lineLeft = [&] { return area.left() + (firstLine && indent ? kIndent : 0); };
    auto lineWidth = [&] { return area.width() - (firstLine && indent ? kIndent : 0); };
    // Emits before clearing firstLine, because lineLeft and lineWidth read that flag when called
    // and the first line needs its indent. The last line isn't justified.
    auto breakLine = [&](bool last) {
        emitLine(line, lineLeft(), lineWidth(), !last, font, links);
        line.clear();
        used = 0;
        firstLine = false;
    };

    // Also stops when emitLine runs into the page limit; the rest of the paragraph is then
    // dropped.
    while (!pending.isEmpty() && !m_full) {
        const Unit unit = pending.takeFirst();
        const qreal needed = (line.isEmpty() ? 0 : space) + unit.width;
        if (used + needed <= lineWidth()) {
            line.append(unit);
            used += needed;
            continue;
        }
        const qreal available = lineWidth() - used - (line.isEmpty() ? 0 : space);
        // Hyphenation is tried before the whole word moves down. The tail goes back to the front
        // of the queue and may be split again on the next line.
        if (auto split = hyphenate(unit, available)) {
            line.append(split->first);
            breakLine(false);
            pending.prepend(split->second);
            continue;
        }
        if (line.isEmpty()) {
            // Wider than a line and unbreakable: it overflows rather than looping.
            line.append(unit);
            breakLine(false);
            continue;
        }
        // The line has content here, so emitting it makes progress. The unit then meets an empty
        // line, where it fits, splits or overflows.
        breakLine(false);
        pending.prepend(unit);
    }
    if (!line.isEmpty())
        breakLine(true);
    m_y += kParagraphGap;
}

void Typesetter::contentsLine(int level, const QString &title, const QString &anchor)
{
    const FontRole role = level == 1 ? FontRole::bodyBold : FontRole::body;
    const qreal before = level == 1 ? 6 : 0;
    if (!ensureSpace(before + kBodyLineHeight))
        return;
    if (m_y > contentRect().top())
        m_y += before;
    const QRectF area = contentRect();
    const QFontMetricsF &metrics = m_fonts.metrics(role);
    const qreal baseline = m_y + (kBodyLineHeight - metrics.height()) / 2 + metrics.ascent();
    // Level 1 starts at the margin, level 2 at 18 and level 3 at 36.
    const qreal indent = (level - 1) * 18;
    page().texts.append({{area.left() + indent, baseline}, title, role});
    // The text stays empty because the anchor's page may not be laid out yet. The entry carries
    // the anchor name and the right edge, so the number can be resolved later.
    page().texts.append({{area.right(), baseline}, QString(), role, false, false, anchor});
    page().links.append({QRectF(area.left() + indent, m_y, area.width() - indent, kBodyLineHeight),
                         LinkTarget{LinkTarget::Kind::anchor, anchor}});
    m_y += kBodyLineHeight;
}

void Typesetter::staffFigure(const QString &anchor, const QString &caption, int seed)
{
    constexpr qreal kFrameHeight = 96;
    // Reserves 96 + 30 + 12 = 138, a little more than the 129 used below, so the frame and its
    // caption stay on one page.
    if (!ensureSpace(kFrameHeight + 2 * kBodyLineHeight + 12))
        return;
    const QRectF area = contentRect();
    m_y += 6;
    const QRectF frame(area.left(), m_y, area.width(), kFrameHeight);
    page().boxes.append({frame, false, false, 0.75});
    const qreal staffTop = frame.top() + 28;
    constexpr qreal kStaffGap = 7;
    for (int line = 0; line < 5; ++line) {
        const qreal y = staffTop + line * kStaffGap;
        page().rules.append({QLineF(frame.left() + 14, y, frame.right() - 14, y), 0.6});
    }
    // Bar lines and note heads placed by the seed, so each figure differs.
    quint32 state = quint32(seed) * 2654435761u + 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Drops the low bits, which repeat with short periods in a generator of this kind.
        return state >> 8;
    };
    const qreal step = (frame.width() - 60) / 16;
    for (int i = 0; i < 16; ++i) {
        const qreal x = frame.left() + 36 + i * step;
        // Puts a bar line half a step before notes 4, 8 and 12, counted from 0, which makes four
        // groups of four.
        if (i % 4 == 0 && i > 0)
            page().rules.append(
                {QLineF(x - step / 2, staffTop, x - step / 2, staffTop + 4 * kStaffGap), 0.8});
        const int position = int(next() % 9); // line or space, from the bottom line up
        // Each position is half a staff gap, 3.5. Position 0 sits on the bottom line and 8 on the
        // top line; position 3 lies 28 - 10.5 = 17.5 below the top line, in a space.
        const qreal y = staffTop + 4 * kStaffGap - position * kStaffGap / 2;
        page().boxes.append({QRectF(x - 4, y - 3, 8, 6), true, true, 0});
        // Notes below the middle line, position 4, get a stem up on the right; the others get one
        // down on the left. This keeps every stem inside the frame.
        const qreal stemX = position < 4 ? x + 3.6 : x - 3.6;
        const qreal stemEnd = position < 4 ? y - 22 : y + 22;
        page().rules.append({QLineF(stemX, y, stemX, stemEnd), 0.8});
    }
    setAnchor(anchor, frame);
    m_y = frame.bottom() + 4;
    const QFontMetricsF &metrics = m_fonts.metrics(FontRole::bodyItalic);
    page().texts.append({{area.left(), m_y + metrics.ascent()}, caption, FontRole::bodyItalic, true});
    m_y += kBodyLineHeight + 8;
}

void Typesetter::landscapeTable(const QString &title, const QString &anchor, const QStringList &header,
                                const QList<QStringList> &rows)
{
    newPage(true);
    if (m_full)
        return;
    // Changes only this page's entry. As m_chapter is untouched, the pages after the table return
    // to the running chapter title.
    m_chapterOfPage.last() = title;
    const QRectF area = contentRect();
    setAnchor(anchor, QRectF(QPointF(0, 0), kLandscapePage));
    const QFontMetricsF &headingMetrics = m_fonts.metrics(FontRole::heading2);
    page().texts.append({{area.left(), m_y + headingMetrics.ascent()}, title, FontRole::heading2});
    m_y += 32;
    // Rows shrink to the small type when the table would not fit otherwise.
    const qreal available = area.bottom() - m_y;
    // The added 1 counts the header row. Rows are at most 19 high: with 380 available and 24 rows
    // they become 380 / 25 = 15.2, which is under 17 and selects the small type.
    const qreal rowHeight = std::min<qreal>(kBodyLineHeight + 4, available / qreal(rows.size() + 1));
    const bool compact = rowHeight < kBodyLineHeight + 2;
    // Columns as wide as their widest cell, stretched to the full width.
    QList<qreal> widths(header.size(), 0);
    // Without the small type, body rows are measured in bold too, so one width serves both header
    // and rows. The header sets the number of columns: extra cells are ignored and short rows
    // leave columns blank.
    for (const QStringList &cells : QList<QStringList>{header} + rows) {
        const QFontMetricsF &metrics = m_fonts.metrics(compact ? FontRole::table : FontRole::bodyBold);
        for (qsizetype i = 0; i < cells.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], metrics.horizontalAdvance(cells[i]) + 12);
    }
    qreal total = 0;
    for (qreal width : widths)
        total += width;
    QList<qreal> lefts;
    qreal x = area.left();
    for (qreal width : widths) {
        lefts.append(x);
        // Scales the columns in proportion to fill the area: a width of 90 out of a total of 600
        // becomes 105 on an area 700 wide. The floor of 1 avoids a division by zero.
        x += width * area.width() / std::max<qreal>(total, 1);
    }
    // Draws the cells at the cursor, moves it down one row and rules the line beneath, so rows
    // must be written from top to bottom.
    auto row = [&](const QStringList &cells, FontRole role) {
        const QFontMetricsF &metrics = m_fonts.metrics(role);
        const qreal baseline = m_y + (rowHeight - metrics.height()) / 2 + metrics.ascent();
        for (qsizetype i = 0; i < cells.size() && i < lefts.size(); ++i)
            page().texts.append({{lefts[i] + 4, baseline}, cells[i], role});
        m_y += rowHeight;
        page().rules.append({QLineF(area.left(), m_y, area.right(), m_y), 0.4});
    };
    page().rules.append({QLineF(area.left(), m_y, area.right(), m_y), 1.0});
    row(header, compact ? FontRole::table : FontRole::bodyBold);
    for (const QStringList &cells : rows)
        row(cells, compact ? FontRole::table : FontRole::body);
    // What follows goes on a new portrait page.
    m_y = area.bottom() + 1;
}

// Call once, after all content is laid out: it appends to existing pages, so later pages would get
// no head and a second call would draw everything twice.
void Typesetter::addRunningHeads(DocumentModel &model, const FontSet &fonts, const QString &runningTitle,
                                 const QList<QString> &chapterOfPage)
{
    const QFontMetricsF &metrics = fonts.metrics(FontRole::running);
    for (qsizetype i = 1; i < model.pages.size(); ++i) {
        PageModel &page = model.pages[i];
        // Taken per page, so the head and the centred number also fit landscape pages.
        const QSizeF size = page.size();
        const qreal left = kMarginX;
        const qreal right = size.width() - kMarginX;
        const qreal headY = 52;
        page.texts.append({{left, headY}, runningTitle, FontRole::running, true});
        // A list shorter than the page count is accepted; pages beyond its end get no chapter
        // title.
        const QString chapter = i < chapterOfPage.size() ? chapterOfPage[i] : QString();
        if (!chapter.isEmpty())
            page.texts.append(
                {{right - metrics.horizontalAdvance(chapter), headY}, chapter, FontRole::running, true});
        page.rules.append({QLineF(left, headY + 6, right, headY + 6), 0.4});
        // Numbers count the first page although it shows none, so the second page is marked 2.
        const QString number = QString::number(i + 1);
        page.texts.append({{(size.width() - metrics.horizontalAdvance(number)) / 2, size.height() - 48},
                           number,
                           FontRole::running,
                           true});
    }
}

} // namespace quillmere::samples
