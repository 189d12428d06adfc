/*
 * Shows the application's icon, title and version above two brand cards, all placed by hand
 * instead of by a Qt layout. The constructor creates the child widgets, lays them out once and
 * starts a detached coroutine that fills in the version later. Each resize recomputes one scale
 * factor from the page's size, and that factor drives the child geometry, the text sizes and the
 * painting inside the cards. The height sum and the placement steps use the same measurements, so
 * a change to one has to be made in the other.
 */
#include "pages/home_page.h"

#include "foundation/async.h"
#include "theme/theme_notifier.h"
#include "views/first_paint.h"
#include "views/material/bundled_image.h"
#include "views/material/image_view.h"
#include "views/material/text_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quillmere {

namespace {

// Design measurements, in logical pixels before scaling.
constexpr qreal kIconSize = 144;
constexpr qreal kIconPadding = 32;
constexpr qreal kVersionGap = 8;
constexpr qreal kBrandRowPadding = 32;
constexpr QSizeF kBrandBoxSize(320, 160);
constexpr qreal kBrandGap = 32;
constexpr qreal kBrandPaddingX = 16;
constexpr qreal kBrandPaddingY = 8;
constexpr qreal kEmblemHeight = 86.4;
constexpr qreal kEmblemCaptionGap = 8;
constexpr qreal kCaptionSize = 16;
constexpr qreal kBrandCornerRadius = 16;

const QString kVelloranImage = QStringLiteral(":/assets/images/eagle.png");
const QString kTorvaneImage = QStringLiteral(":/assets/images/eagle_emblem.png");

// Used for both the "..." shown while loading and the real version, so the prefix stays the same
// when the text is replaced.
QString versionLine(const QString &versionWithBuild)
{
    return QStringLiteral("Ver. ") + versionWithBuild;
}

} // namespace

// One of the maker's brands: an emblem above its caption, drawn at the page's scale.
class BrandBox : public QWidget
{
public:
    BrandBox(const QString &imagePath, const QString &caption, bool singleColour, QWidget *parent)
        : QWidget(parent)
        , m_image(bundledImage(imagePath))
        , m_caption(caption)
        , m_singleColour(singleColour)
    {
        setAccessibleName(caption);
        setToolTip(QString());
    }

    void setScale(qreal scale)
    {
        // The widget's geometry is set separately by the page; this value only scales the
        // painting, so both have to use the same factor.
        m_scale = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Everything below is drawn in unscaled units. At scale 0.5 the widget is about 160 by 80
        // pixels, and the 320 by 160 box still fills it.
        painter.scale(m_scale, m_scale);

        const QRectF box(QPointF(0, 0), kBrandBoxSize);
        QPainterPath card;
        // The half-unit inset keeps the 1-unit outline inside the box: a line centred on 0.5
        // covers 0 to 1, where one centred on 0 would lose its outer half to clipping.
        card.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kBrandCornerRadius, kBrandCornerRadius);
        painter.fillPath(card, theme.color(&color::ColorScheme::surfaceContainerLow));
        painter.setPen(QPen(theme.color(&color::ColorScheme::outlineVariant), 1));
        painter.drawPath(card);

        const QRectF inner = box.adjusted(kBrandPaddingX, kBrandPaddingY, -kBrandPaddingX, -kBrandPaddingY);
        const TextStyle caption = theme.text.labelMedium.withPixelSize(kCaptionSize);
        const qreal contentHeight = kEmblemHeight + kEmblemCaptionGap + caption.lineHeight;
        // Centres emblem, gap and caption as one block in the inner area, which is 288 by 144
        // after the padding.
        const qreal top = inner.top() + (inner.height() - contentHeight) / 2;

        // An image that is not single-coloured is passed an invalid QColor in place of a tint.
        paintFittedImage(painter, QRectF(inner.left(), top, inner.width(), kEmblemHeight), m_image,
                         m_singleColour ? silhouetteColour(theme) : QColor());

        painter.setFont(caption.font);
        painter.setPen(theme.color(&color::ColorScheme::onSurface));
        const QRectF captionBox(inner.left(), top + kEmblemHeight + kEmblemCaptionGap, inner.width(),
                                caption.lineHeight);
        painter.drawText(captionBox, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }

private:
    // Dark theme: the colour of text buttons (primary). Light theme: the dark scheme's surface,
    // a near-black from the same seed.
    static QColor silhouetteColour(const AppTheme &theme)
    {
        if (theme.isDark())
            return theme.color(&color::ColorScheme::primary);
        // Built once, on the first light-theme paint, and then kept, so later paints do not
        // construct a whole theme for one colour.
        static const QColor darkSurface = buildAppTheme(Brightness::dark).color(&color::ColorScheme::surface);
        return darkSurface;
    }

    QImage m_image;
    QString m_caption;
    bool m_singleColour;
    qreal m_scale = 1.0;
};

HomePage::HomePage(const QString &title, PackageInfoReader readPackageInfo, QWidget *parent)
    : QWidget(parent)
    , m_icon(new ImageView(appIconPath(), this))
    , m_title(new TextView(title, TextRole::headlineMedium, this))
    , m_version(new TextView(versionLine(QStringLiteral("...")), TextRole::bodySmall, this))
    , m_velloran(new BrandBox(kVelloranImage, QStringLiteral("Velloran"), true, this))
    , m_torvane(new BrandBox(kTorvaneImage, QStringLiteral("Torvane"), false, this))
{
    setObjectName(QStringLiteral("HomePage"));
    m_icon->setAccessibleName(title);
    for (TextView *label : {m_title, m_version})
        label->setAlignment(Qt::AlignCenter);
    // Selectable from the first frame on: the selection's text document is not made before it.
    runAfterFirstPaint(
        this, [version = m_version] { version->setTextInteractionFlags(Qt::TextSelectableByMouse); });
    relayout();
    // The constructor does not wait for the reader; until it delivers, the label reads "Ver. ...".
    startDetached(loadVersion(std::move(readPackageInfo)),
                  QStringLiteral("while reading the package information"));
}

QString HomePage::versionText() const
{
    return m_version->text();
}

QSize HomePage::sizeHint() const
{
    // Rounded up so that a page given exactly this size is not scaled down for a missing fraction
    // of a pixel.
    return QSize(qCeil(kContentWidth), qCeil(contentHeight()));
}

QSize HomePage::minimumSizeHint() const
{
    // Lets a parent layout shrink the page below its full size; relayout() then scales the content
    // to fit.
    return {0, 0};
}

// The reader is taken by value so that it lives in the coroutine's frame for as long as the read
// is pending.
QCoro::Task<> HomePage::loadVersion(PackageInfoReader reader)
{
    // The page may be destroyed during the await, so the guarded pointer is checked before any
    // member is touched again.
    QPointer<HomePage> self(this);
    const PackageInfo info = co_await reader();
    if (!self)
        co_return;
    m_version->setText(versionLine(info.versionWithBuild()));
}

void HomePage::resizeEvent(QResizeEvent *)
{
    relayout();
}

qreal HomePage::contentHeight() const
{
    const TypeScale &text = appTheme(this).text;
    // Adds up to 440 plus the two text line heights; the icon padding and the brand row padding
    // each count once above and once below.
    return kIconPadding * 2 + kIconSize + text.headlineMedium.lineHeight + kVersionGap +
           text.bodySmall.lineHeight + kBrandRowPadding * 2 + kBrandBoxSize.height();
}

void HomePage::relayout()
{
    const TypeScale &text = appTheme(this).text;
    const qreal designHeight = contentHeight();
    // The tighter dimension wins and 1.0 caps the result: a page 368 wide and tall enough gives
    // 0.5, one 1472 wide still gives 1.
    m_scale = std::min({1.0, width() / kContentWidth, height() / designHeight});
    // An empty width or height would give a factor of zero and fonts of no size, so full scale is
    // used instead.
    if (m_scale <= 0)
        m_scale = 1.0;
    const qreal s = m_scale;
    // Splits the leftover space evenly, which centres the scaled content in both directions.
    const QPointF origin((width() - kContentWidth * s) / 2, (height() - designHeight * s) / 2);
    const auto place = [&](QWidget *w, qreal x, qreal y, qreal wd, qreal ht) {
        // Takes design units and rounds the scaled rectangle outwards to whole pixels, so a
        // fraction is not cut off an edge.
        w->setGeometry(QRectF(origin.x() + x * s, origin.y() + y * s, wd * s, ht * s).toAlignedRect());
    };

    qreal y = kIconPadding;
    place(m_icon, (kContentWidth - kIconSize) / 2, y, kIconSize, kIconSize);
    y += kIconSize + kIconPadding;

    // Starts from the theme's unscaled size each time, so repeated resizes do not compound the
    // factor.
    m_title->setTextStyle(text.headlineMedium.withPixelSize(text.headlineMedium.font.pixelSize() * s));
    place(m_title, 0, y, kContentWidth, text.headlineMedium.lineHeight);
    y += text.headlineMedium.lineHeight + kVersionGap;

    m_version->setTextStyle(text.bodySmall.withPixelSize(text.bodySmall.font.pixelSize() * s));
    place(m_version, 0, y, kContentWidth, text.bodySmall.lineHeight);
    y += text.bodySmall.lineHeight + kBrandRowPadding;

    // Two 320-wide boxes and the 32 gap take 672 of the 736, which leaves 32 on each side.
    const qreal rowLeft = (kContentWidth - (kBrandBoxSize.width() * 2 + kBrandGap)) / 2;
    place(m_velloran, rowLeft, y, kBrandBoxSize.width(), kBrandBoxSize.height());
    place(m_torvane, rowLeft + kBrandBoxSize.width() + kBrandGap, y, kBrandBoxSize.width(),
          kBrandBoxSize.height());
    m_velloran->setScale(s);
    m_torvane->setScale(s);
}

} // namespace quillmere
