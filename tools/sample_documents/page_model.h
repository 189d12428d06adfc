#pragma once

#include <QHash>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>

namespace quillmere::samples {

// Page geometry in PDF points, origin at the top left (the writer works at 72 dpi).
inline constexpr QSizeF kPortraitPage{595, 842};
inline constexpr QSizeF kLandscapePage{842, 595};

enum class FontRole {
    body,
    bodyItalic,
    bodyBold,
    title,
    subtitle,
    heading1,
    heading2,
    heading3,
    running,
    table,
    bodySans,
    mono
};

// Where a link goes: an address, a place in this document (by anchor), or a named destination.
struct LinkTarget
{
    enum class Kind { uri, anchor, namedDestination };
    Kind kind = Kind::uri;
    QString value;
};

// How an outline entry or link shows its target: the PDF destination types.
enum class DestinationFit { xyz, fitH, fitR, fit };

struct TextItem
{
    TextItem(QPointF baselineAt, QString content, FontRole role, bool isMuted = false, bool isLink = false,
             QString pageNumberOfAnchor = {})
        : baseline(baselineAt)
        , text(std::move(content))
        , font(role)
        , muted(isMuted)
        , link(isLink)
        , pageNumberOf(std::move(pageNumberOfAnchor))
    {}

    QPointF baseline;
    QString text;
    FontRole font = FontRole::body;
    bool muted = false;
    bool link = false;
    // When set, the text is the page number of this anchor, right-aligned at baseline.x().
    QString pageNumberOf;
};

struct RuleItem
{
    QLineF line;
    qreal width = 0.5;
};

struct BoxItem
{
    QRectF rect;
    bool ellipse = false;
    bool filled = false;
    qreal strokeWidth = 0.75;
};

struct LinkItem
{
    QRectF rect;
    LinkTarget target;
};

struct PageModel
{
    bool landscape = false;
    QList<TextItem> texts;
    QList<RuleItem> rules;
    QList<BoxItem> boxes;
    QList<LinkItem> links;

    QSizeF size() const { return landscape ? kLandscapePage : kPortraitPage; }
};

// A place in the document: its page and the area it covers.
struct Anchor
{
    int page = -1;
    QRectF rect;
};

struct OutlineEntry
{
    int level = 1;
    QString title;
    QString anchor;
    DestinationFit fit = DestinationFit::xyz;
    // When set, the entry points at this named destination instead of an explicit one.
    QString namedDestination;
};

struct DocumentModel
{
    QString title;
    QString subject;
    QList<PageModel> pages;
    QHash<QString, Anchor> anchors;
    QList<OutlineEntry> outline;
    // Named destination -> anchor, written into the catalogue's name tree.
    QHash<QString, QString> namedDestinations;
};

} // namespace quillmere::samples
