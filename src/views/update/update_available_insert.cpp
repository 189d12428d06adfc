/*
 * Shows a card that slides down from the top edge when an update can be offered, and opens the
 * update dialog on a click or key press. The controller's changed signal runs refresh(), which
 * aims the slide at what wantsToShow() says. Each animation value passes through setProgress(),
 * which sets the visibility and emits slideProgressChanged, and InsertPlacer moves the widget to
 * match. The widget does not place itself: without a placer, progress changes only its visibility
 * and shadow.
 */
#include "views/update/update_available_insert.h"

#include "controllers/update_notice_controller.h"
#include "foundation/async.h"
#include "theme/app_theme.h"
#include "theme/theme_notifier.h"
#include "views/dialogs/update_available_dialog.h"
#include "views/material/shadow.h"
#include "views/update/update_notice_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quillmere {

namespace {

const QString kHeadline = QStringLiteral("A new version is available");
const QString kPrompt = QStringLiteral("Click here to download it");
constexpr qreal kFontSize = 11;
constexpr qreal kLineHeight = 1.2;
constexpr qreal kPaddingX = 16;
constexpr qreal kPaddingY = 8;
// Room around the card for its shadow (none above: it hangs from the edge).
constexpr qreal kShadowRoom = 8;

QFont insertFont(bool bold)
{
    QFont font(textFontFamily());
    // Pixels rather than points, as sizeHint() and paintEvent() work out the line heights from
    // kFontSize in pixels.
    font.setPixelSize(int(kFontSize));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// The insert stands out from the window: a scheme of the other brightness, from the same gold.
const AppTheme &oppositeTheme(bool currentIsDark)
{
    // Both themes are built on the first call and kept, so the returned reference stays valid.
    static const AppTheme light = buildAppTheme(Brightness::light);
    static const AppTheme dark = buildAppTheme(Brightness::dark);
    return currentIsDark ? light : dark;
}

// Both pointers are taken by value, so the coroutine holds its own copies and not references to
// the caller's arguments. If either object is gone, no dialog opens.
QCoro::Task<> openUpdateAvailableDialog(QPointer<QWidget> context,
                                        QPointer<UpdateNoticeController> controller)
{
    if (context && controller)
        co_await showUpdateAvailableDialog(context, *controller);
}

} // namespace

ScopedUpdateAvailableInsert::ScopedUpdateAvailableInsert(bool showAlways, QWidget *parent)
    : QWidget(parent)
    , m_showAlways(showAlways)
    , m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("update-available-insert"));
    setAccessibleName(kHeadline + QStringLiteral(". ") + kPrompt);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QString());
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    // Sized when it first shows: measuring its text loads fonts nothing else may need.
    QWidget::setVisible(false);
    // Comes after the hide above, since a release already known makes it show the insert again.
    findController();
}

QSize ScopedUpdateAvailableInsert::sizeHint() const
{
    const QFontMetricsF bold(insertFont(true));
    const QFontMetricsF plain(insertFont(false));
    const qreal textWidth = qMax(bold.horizontalAdvance(kHeadline), plain.horizontalAdvance(kPrompt));
    const qreal textHeight = 2 * kFontSize * kLineHeight;
    // Two lines of 11 * 1.2 make 26.4; with 16 of padding and 8 for the shadow that is 50.4,
    // rounded to 50 and grown to 51, so rounding down cuts nothing off.
    return QSizeF(textWidth + 2 * kPaddingX + 2 * kShadowRoom, textHeight + 2 * kPaddingY + kShadowRoom)
        .toSize()
        .grownBy(QMargins(0, 0, 1, 1));
}

// Shrinks but never enlarges: a width of 200 for a natural 250 gives 0.8, while 400 gives 1.
qreal ScopedUpdateAvailableInsert::scale() const
{
    const QSize natural = sizeHint();
    return natural.width() > 0 ? qMin(1.0, width() / qreal(natural.width())) : 1.0;
}

// Has to stay in step with the translation and scaling in paintEvent(), or clicks would miss the
// card as drawn. The shadow room around the card does not count as part of it.
QRectF ScopedUpdateAvailableInsert::cardRect() const
{
    const QSizeF natural = sizeHint();
    const qreal s = scale();
    const QRectF card = QRectF(QPointF(), natural).adjusted(kShadowRoom, 0, -kShadowRoom, -kShadowRoom);
    const qreal left = (width() - natural.width() * s) / 2;
    return QRectF(left + card.left() * s, card.top() * s, card.width() * s, card.height() * s);
}

// A release is needed in either mode; m_showAlways only sets aside the skipped and dismissed
// marks.
bool ScopedUpdateAvailableInsert::wantsToShow() const
{
    if (!m_controller || !m_controller->release())
        return false;
    return m_showAlways || (!m_controller->isSkipped() && !m_controller->isDismissed());
}

void ScopedUpdateAvailableInsert::findController()
{
    UpdateNoticeController *controller = UpdateNoticeScope.maybeOf(this);
    // An unchanged controller keeps its one connection; connecting again would run refresh() twice
    // for each change.
    if (controller == m_controller)
        return;
    // Otherwise the previous controller would go on calling refresh().
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &Observable::changed, this, &ScopedUpdateAvailableInsert::refresh);
    // A release already known shows at once, without sliding (the About dialog opens with it).
    setProgress(wantsToShow() ? 1 : 0);
}

void ScopedUpdateAvailableInsert::refresh()
{
    const qreal target = wantsToShow() ? 1 : 0;
    // qFuzzyCompare() does not work against 0, hence the + 1 on both sides. A slide already
    // heading for this target goes on undisturbed instead of easing in afresh on each change.
    if (qFuzzyCompare(m_slide->endValue().toReal() + 1, target + 1) &&
        m_slide->state() == QAbstractAnimation::Running)
        return;
    // Already at the target: a slide that was set off the other way but has not moved yet is
    // stopped as well.
    if (qFuzzyCompare(m_progress + 1, target + 1)) {
        m_slide->stop();
        return;
    }
    // Back the same way from wherever it is, in the time left of a whole slide.
    m_slide->stop();
    m_slide->setStartValue(m_progress);
    m_slide->setEndValue(target);
    // Turned back at 0.4, the way to 0 takes 0.4 of kSlideMs. The minimum of 1 covers distances so
    // short that the duration would be cut to 0.
    m_slide->setDuration(qMax(1, int(kSlideMs * qAbs(target - m_progress))));
    m_slide->start();
}

void ScopedUpdateAvailableInsert::setProgress(qreal progress)
{
    m_progress = progress;
    // Hidden, it takes no clicks and no focus; sliding in, it shows from the first frame.
    QWidget::setVisible(progress > 0 || wantsToShow());
    // Emitted after the visibility change, since InsertPlacer::place() passes over a hidden
    // insert.
    Q_EMIT slideProgressChanged(progress);
    update();
}

void ScopedUpdateAvailableInsert::activate()
{
    // Any progress above 0 is enough, so a click during the slide counts too.
    if (!m_controller || m_progress <= 0)
        return;
    startDetached(openUpdateAvailableDialog(this, m_controller),
                  QStringLiteral("while showing the update dialog"));
}

bool ScopedUpdateAvailableInsert::event(QEvent *event)
{
    // The controller is looked up from this widget, so a new parent can mean a different one.
    if (event->type() == QEvent::ParentChange)
        findController();
    return QWidget::event(event);
}

void ScopedUpdateAvailableInsert::paintEvent(QPaintEvent *)
{
    // The card takes all its colours from this theme; the window's own only decides which of the
    // two it is.
    const AppTheme &theme = oppositeTheme(appTheme(this).isDark());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn at its own size, scaled down as a whole where it has less room.
    const QSizeF natural = sizeHint();
    const qreal s = scale();
    // Centred sideways only, as the card hangs from the top edge. Everything below is in natural,
    // unscaled coordinates.
    painter.translate((width() - natural.width() * s) / 2, 0);
    painter.scale(s, s);
    const QRectF card = QRectF(QPointF(), natural).adjusted(kShadowRoom, 0, -kShadowRoom, -kShadowRoom);
    // Square where it meets the edge, rounded below.
    QPainterPath shape;
    shape.moveTo(card.topLeft());
    shape.lineTo(card.topRight());
    // arcTo() adds the straight side down to the arc's start by itself. Each corner turns 90
    // degrees clockwise: from the right side to the bottom, then from the bottom to the left side.
    shape.arcTo(QRectF(card.right() - 2 * kCornerRadius, card.bottom() - 2 * kCornerRadius, 2 * kCornerRadius,
                       2 * kCornerRadius),
                0, -90);
    shape.arcTo(QRectF(card.left(), card.bottom() - 2 * kCornerRadius, 2 * kCornerRadius, 2 * kCornerRadius),
                270, -90);
    shape.closeSubpath();
    // A slight elevation while it is out.
    if (m_progress > 0)
        paintShadow(painter, shape, theme.color(&color::ColorScheme::shadow, 0.25 * m_progress), 4,
                    QPointF(0, 1));
    painter.fillPath(shape, theme.color(&color::ColorScheme::surfaceContainer));
    if (underMouse() || hasFocus() || m_pressed)
        painter.fillPath(shape, theme.color(&color::ColorScheme::onSurface, m_pressed ? 0.1 : 0.08));
    // Focus shares its tint with hovering, so the outline is what tells the two apart.
    if (hasFocus() && !m_pressed) {
        painter.setPen(QPen(theme.color(&color::ColorScheme::primary), 2));
        painter.drawPath(shape);
    }

    painter.setPen(theme.color(&color::ColorScheme::onSurface));
    // Two lines of 13.2 in a card 43 high start at (43 - 26.4) / 2 = 8.3.
    const qreal line = kFontSize * kLineHeight;
    const qreal top = card.top() + (card.height() - 2 * line) / 2;
    painter.setFont(insertFont(true));
    painter.drawText(QRectF(card.left(), top, card.width(), line), Qt::AlignCenter, kHeadline);
    painter.setFont(insertFont(false));
    painter.drawText(QRectF(card.left(), top + line, card.width(), line), Qt::AlignCenter, kPrompt);
}

void ScopedUpdateAvailableInsert::mousePressEvent(QMouseEvent *event)
{
    // Accepted outside the card too, so a press on the shadow room does not pass on to the parent.
    event->accept();
    if (event->button() == Qt::LeftButton && cardRect().contains(event->position())) {
        m_pressed = true;
        update();
    }
}

void ScopedUpdateAvailableInsert::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The press and the release must both be on the card, so dragging off it before letting go
    // cancels. The flag is cleared before activate(), so the card is not left drawn as pressed
    // when the dialog opens.
    const bool click = m_pressed && cardRect().contains(event->position());
    m_pressed = false;
    update();
    if (click)
        activate();
}

void ScopedUpdateAvailableInsert::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        return;
    }
    // QWidget ignores keys it has no use for, so they travel on to the parent.
    QWidget::keyPressEvent(event);
}

namespace {

// Keeps the insert at the top centre of its holder, as far down as its slide has come.
class InsertPlacer : public QObject
{
public:
    InsertPlacer(QWidget *holder, ScopedUpdateAvailableInsert *insert)
        : QObject(insert)
        , m_holder(holder)
        , m_insert(insert)
    {
        holder->installEventFilter(this);
        insert->installEventFilter(this);
        connect(insert, &ScopedUpdateAvailableInsert::slideProgressChanged, this, &InsertPlacer::place);
        // Needed for an insert that is already showing: its progress may not change again for a
        // long time.
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((watched == m_holder && event->type() == QEvent::Resize) ||
            (watched == m_insert && event->type() == QEvent::Show))
            place();
        // Returns false, so both widgets still handle the events watched here.
        return QObject::eventFilter(watched, event);
    }

private:
    // A hidden insert keeps its place until it shows.
    void place()
    {
        // isHidden() rather than isVisible(), so an insert meant to show is placed even before its
        // window appears. One passed over here catches up on its Show event.
        if (m_insert->isHidden())
            return;
        const QSize size = m_insert->sizeHint();
        // At progress 0.25 a height of 51 leaves round(38.25) = 38 above the edge, so the insert
        // sits at y = -38.
        const int hiddenBy = qRound(size.height() * (1 - m_insert->slideProgress()));
        m_insert->setGeometry((m_holder->width() - size.width()) / 2, -hiddenBy, size.width(), size.height());
        // Puts it above its siblings, including those added to the holder since the last placing.
        m_insert->raise();
    }

    QWidget *m_holder;
    ScopedUpdateAvailableInsert *m_insert;
};

} // namespace

ScopedUpdateAvailableInsert *installUpdateAvailableInsertOverlay(QWidget *bar)
{
    // Passing false makes this insert respect the skipped and dismissed marks. The bar owns the
    // insert and the insert owns its placer, so the caller has nothing to delete.
    auto *insert = new ScopedUpdateAvailableInsert(false, bar);
    new InsertPlacer(bar, insert);
    return insert;
}

} // namespace quillmere
