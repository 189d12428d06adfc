/*
 * Draws the modal drawer over its host and turns row clicks into signals. The constructor builds
 * one row per entry of appDestinations(), so a row's position doubles as its RootDestination
 * value. open() and close() flip m_open and run one animation whose value lands in setProgress(),
 * which slides the panel and deepens the scrim together. The widget hides itself only when a
 * closing run finishes. An event filter on the host and on the rows keeps the geometry in step and
 * handles the keys.
 */
#include "views/rail/navigation_drawer.h"

#include "navigation/app_destination.h"
#include "theme/theme_notifier.h"
#include "views/material/navigation_drawer_row.h"
#include "views/material/text_view.h"
#include "views/rail/todo_navigation_drawer_destination.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr qreal kScrimOpacity = 0.32;
constexpr qreal kCornerRadius = 16;
constexpr int kDividerIndent = 28;

// The panel's surface: painted from the theme, with rounded end corners.
class DrawerPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        // Square at the start edge, rounded at the end edge.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The rounded rectangle reaches one radius past the start edge, so its corners there fall
        // outside the widget and are clipped. Left to right, a 360 px panel gets a shape from -16
        // to 360.
        path.addRoundedRect(r.adjusted(rtl ? 0 : -kCornerRadius, 0, rtl ? kCornerRadius : 0, 0),
                            kCornerRadius, kCornerRadius);
        painter.fillPath(path, appTheme(this).color(&color::ColorScheme::surfaceContainerLow));
    }
};

class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // 8 px of space, the 1 px line that paintEvent() draws at y = 8, and 8 px below it.
        setFixedHeight(17);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(kDividerIndent, 8, width() - 2 * kDividerIndent, 1),
                         appTheme(this).color(&color::ColorScheme::outlineVariant));
    }
};

} // namespace

NavigationDrawer::NavigationDrawer(QWidget *host)
    : QWidget(host)
    , m_panel(new DrawerPanel(this))
{
    setObjectName(QStringLiteral("NavigationDrawer"));
    setAccessibleName(QStringLiteral("Main Menu"));
    setFocusPolicy(Qt::NoFocus);
    // The filter is how the drawer learns of the host's resizes, as no layout manages it.
    host->installEventFilter(this);
    hide();

    auto *scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The rows take the keys (arrows move between them); the list itself is no tab stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto *header = new TextView(QStringLiteral("Quillmere"), TextRole::titleMedium);
    header->setTextStyle(appTheme(this).text.titleMedium.withWeight(QFont::Bold));
    header->setColorRole(&color::ColorScheme::onSurfaceVariant);
    header->setContentsMargins(16, 8, 16, 16);
    column->addWidget(header);

    const auto &rows = appDestinations();
    for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
        const AppDestination &destination = rows[static_cast<size_t>(index)];
        // The entry just past the root destinations is the quit row. When it isn't offered the
        // loop ends there, so no divider is left behind for it.
        const bool isQuit = index == kRootDestinationCount;
        if (isQuit && !isQuitDestinationOffered())
            break;
        if (destination.dividerBefore)
            column->addWidget(new Divider);
        NavigationDrawerRow *row =
            destination.isToDo
                ? new ToDoNavigationDrawerDestination(destination.icon, destination.selectedIcon,
                                                      destination.label, false)
                : new NavigationDrawerRow(destination.icon, destination.selectedIcon, destination.label);
        // The row's index is captured by value and cast back to a RootDestination, so the order of
        // appDestinations() must match the enum. The click itself doesn't close the drawer; that
        // is left to whoever receives the signal.
        connect(row, &QAbstractButton::clicked, this, [this, index, isQuit] {
            if (isQuit)
                Q_EMIT quitRequested();
            else
                Q_EMIT destinationSelected(RootDestination(index));
        });
        row->installEventFilter(this);
        m_rows.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(scroll);

    m_animation.setDuration(kAnimationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    // stop() doesn't emit finished(), so this runs only when a slide reaches its end. The check on
    // m_open keeps an opened drawer on screen and hides a closed one.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
    setSelectedIndex(RootDestination::home);
}

NavigationDrawerRow *NavigationDrawer::row(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
}

void NavigationDrawer::setSelectedIndex(RootDestination root)
{
    m_selected = root;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setSelected(i == toInt(root));
}

void NavigationDrawer::open()
{
    if (m_open)
        return;
    m_open = true;
    // This has to be read before the focus moves to a row below. The QPointer turns null if that
    // widget is destroyed while the drawer is open, and close() then leaves the focus alone.
    m_focusBeforeOpening = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    show();
    raise();
    m_animation.stop();
    // Starting from the current progress lets a drawer that is still closing turn round without a
    // jump. The duration stays 250 ms even for a partial way.
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(1.0);
    m_animation.start();
    // Keyboard users land on the selected row (or the first one).
    NavigationDrawerRow *target = row(m_selected);
    // A disabled row can't take the focus, so the first row stands in. value(0) yields null for an
    // empty list, which the next check covers.
    if (!target || !target->isEnabled())
        target = m_rows.value(0);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    Q_EMIT openChanged(true);
}

void NavigationDrawer::close()
{
    if (!m_open)
        return;
    // isOpen() is false from here on although the panel is still sliding out, and the finished
    // handler relies on this flag to hide the widget.
    m_open = false;
    m_animation.stop();
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(0.0);
    m_animation.start();
    if (m_focusBeforeOpening)
        m_focusBeforeOpening->setFocus(Qt::OtherFocusReason);
    Q_EMIT openChanged(false);
}

void NavigationDrawer::setProgress(qreal progress)
{
    m_progress = progress;
    layoutPanel();
    update();
}

void NavigationDrawer::layoutPanel()
{
    // At least 56 px of scrim stay free to click on: a 400 px host gives a 344 px panel, a 1000 px
    // host the full 360. Hosts narrower than 56 px give 0, not a negative width.
    const int width = qMin(kWidth, qMax(0, this->width() - 56));
    // The offset is the part of the panel still beyond the start edge. At progress 0.25 a 360 px
    // panel has an offset of 270, so x is -270 left to right.
    const int offset = qRound((1.0 - m_progress) * width);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? this->width() - width + offset : -offset;
    m_panel->setGeometry(x, 0, width, height());
}

bool NavigationDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden drawer skips this, because open() takes the host's size anew.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    // The rows sit in a scroll area, which would take the arrow keys for scrolling.
    if (event->type() == QEvent::KeyPress && watched != parentWidget()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            // Moves along the tab order, forwards for Down and backwards for Up. Returning true
            // keeps the key from both the row and the scroll area.
            focusNextPrevChild(key->key() == Qt::Key_Down);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NavigationDrawer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The scrim's opacity follows the slide: at half progress it is 0.16.
    painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::scrim, kScrimOpacity * m_progress));
}

void NavigationDrawer::mousePressEvent(QMouseEvent *event)
{
    // Presses that the panel's children ignore travel up to this widget too, so the position
    // decides whether it was the scrim that was hit.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void NavigationDrawer::keyPressEvent(QKeyEvent *event)
{
    // Covers Escape while the focus is on something other than a row; for rows the event filter
    // has already consumed it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillmere
