/*
 * Shows a transient message as a child widget of the anchor's window. The window itself remembers
 * its current message in a dynamic property, so showMessage() can find and dismiss the previous
 * one before it stores the next. The timer, the action button and a replacement all end in
 * dismiss(), which clears that property. place() computes the position from sizeHint() and runs
 * again whenever the window is resized.
 */
#include "views/material/snackbar.h"

#include "theme/theme_notifier.h"
#include "views/material/material_button.h"
#include "views/material/shadow.h"
#include "views/material/text_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {
constexpr char kCurrentProperty[] = "quillmere.currentSnackbar";
constexpr int kMinimumHeight = 48;
constexpr qreal kRadius = 4;
constexpr int kShadowRoom = 6;
} // namespace

Snackbar *Snackbar::showMessage(QWidget *anchor, const QString &message, std::optional<SnackbarAction> action,
                                std::optional<std::chrono::milliseconds> duration)
{
    if (!anchor)
        return nullptr;
    QWidget *host = anchor->window();
    if (Snackbar *shown = current(host))
        shown->dismiss();
    // The action has to be tested here, before the next line moves it away. Without a duration, a
    // message with an action stays 8000 ms and a plain one 4000 ms.
    const auto shownFor = duration.value_or(action ? kDurationWithAction : kDuration);
    auto *snackbar = new Snackbar(host, message, std::move(action), shownFor);
    // Stored as a QObject pointer, the same type current() asks the variant for.
    host->setProperty(kCurrentProperty, QVariant::fromValue(static_cast<QObject *>(snackbar)));
    snackbar->place();
    snackbar->QWidget::show();
    snackbar->raise();
    snackbar->m_timer.start();
    return snackbar;
}

Snackbar *Snackbar::current(const QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    const QVariant held = anchor->window()->property(kCurrentProperty);
    // A window without the property yields an invalid variant, hence a null pointer, which the
    // cast passes on.
    return qobject_cast<Snackbar *>(held.value<QObject *>());
}

Snackbar::Snackbar(QWidget *host, const QString &message, std::optional<SnackbarAction> action,
                   std::chrono::milliseconds duration)
    : QWidget(host)
    , m_host(host)
    , m_text(new TextView(message, TextRole::bodyMedium, this))
    , m_duration(duration)
{
    setObjectName(QStringLiteral("Snackbar"));
    setAccessibleName(message);
    m_text->setWordWrap(true);
    m_text->setColorRole(&color::ColorScheme::inverseOnSurface);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kShadowRoom + 16, kShadowRoom + 4, kShadowRoom + (action ? 8 : 16),
                            kShadowRoom + 4);
    row->setSpacing(8);
    row->addWidget(m_text, 1);
    if (action) {
        m_actionButton = new MaterialButton(action->label, ButtonVariant::text, this);
        m_actionButton->setLabelColorRole(&color::ColorScheme::inversePrimary);
        m_onAction = std::move(action->onPressed);
        connect(m_actionButton, &MaterialButton::clicked, this, [this] {
            // The action may show a message of its own; this one goes first.
            const auto onAction = m_onAction;
            // Deletion is deferred, so the button is still alive while its own clicked signal is
            // being delivered.
            dismiss();
            if (onAction)
                onAction();
        });
        row->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    }

    m_timer.setSingleShot(true);
    m_timer.setInterval(m_duration);
    connect(&m_timer, &QTimer::timeout, this, &Snackbar::dismiss);
    host->installEventFilter(this);
}

QString Snackbar::message() const
{
    return m_text->text();
}

std::optional<QString> Snackbar::actionLabel() const
{
    if (!m_actionButton)
        return std::nullopt;
    return m_actionButton->text();
}

// Clears the window's property only if it still names this message, so a late call on a replaced
// one leaves its successor registered. The widget vanishes at once but is deleted from the event
// loop.
void Snackbar::dismiss()
{
    m_timer.stop();
    if (m_host && current(m_host) == this)
        m_host->setProperty(kCurrentProperty, QVariant());
    hide();
    deleteLater();
}

// Both dimensions include the shadow room. In a 400 wide window, 368 remain between the margins
// and the result is 380 wide; in a 1000 wide one the maximum of 560 gives 572.
QSize Snackbar::sizeHint() const
{
    const int available = m_host ? m_host->width() - 2 * kMargin : kMaximumWidth;
    const int width = qMax(0, qMin(kMaximumWidth, available)) + 2 * kShadowRoom;
    const int height =
        layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height();
    return {width, qMax(height, kMinimumHeight + 2 * kShadowRoom)};
}

void Snackbar::place()
{
    if (!m_host)
        return;
    const QSize size = sizeHint();
    const int x = (m_host->width() - size.width()) / 2;
    // Adding the shadow room back puts the visible box, not the widget, kMargin above the bottom
    // edge. For a window 800 high and a widget 60 high, y is 730 and the box ends at 784.
    const int y = m_host->height() - kMargin - size.height() + kShadowRoom;
    setGeometry(x, y, size.width(), size.height());
}

bool Snackbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void Snackbar::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The layout margins set in the constructor include this same inset; change them together or
    // the text drifts from its box.
    const QRectF box = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    // Elevation 3.
    paintShadow(painter, shape, theme.color(&color::ColorScheme::shadow, 0.3), 2, QPointF(0, 1));
    paintShadow(painter, shape, theme.color(&color::ColorScheme::shadow, 0.15), 5, QPointF(0, 2));
    painter.fillPath(shape, theme.color(&color::ColorScheme::inverseSurface));
}

} // namespace quillmere
