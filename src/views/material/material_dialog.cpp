/*
 * Builds, sizes and closes a modal dialog that is a direct child of its window and is laid out by
 * hand. open() creates it, notes the focused widget, covers web views and shows it. After that,
 * added actions, changed size settings, window resizes and layout requests from the content all
 * end in relayout(). Closing with done() and plain destruction both go through settle(), which
 * delivers the result, and m_done keeps that from happening twice. Tasks waiting in result() hold
 * a future of their own, so they can finish after the dialog is deleted.
 */
#include "views/material/material_dialog.h"

#include "services/web_view_cover.h"
#include "theme/theme_notifier.h"
#include "views/material/text_view.h"
#include "views/route_stack.h"
#include "views/scope.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace quillmere {

namespace {

// The title gap counts only when there is both a title and content, and the actions gap only when
// there is at least one action.
constexpr int kTitleGap = 16;
constexpr int kActionsGap = 24;
constexpr int kActionSpacing = 8;

// The dialog's rounded surface.
class DialogSurface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal radius = square ? 0 : MaterialDialog::kRadius;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, appTheme(this).color(&color::ColorScheme::surfaceContainerHigh));
    }

    // A press on the surface is not a press on the scrim.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

public:
    bool square = false; // covering the whole window
};

// Height the widget needs at this width. A null widget counts as 0, so callers can pass missing
// content. Widgets whose height does not depend on their width answer with their size hint.
int heightFor(const QWidget *widget, int width)
{
    if (!widget)
        return 0;
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

} // namespace

MaterialDialog::MaterialDialog(QWidget *window, const QWidget *context, const QString &title,
                               QWidget *content)
    : QWidget(window)
    , m_card(new DialogSurface(this))
    , m_title(new TextView(title, TextRole::headlineSmall, m_card))
    , m_content(content)
    , m_actionRow(nullptr)
    , m_result(std::make_shared<QPromise<QVariant>>())
{
    setObjectName(QStringLiteral("material-dialog"));
    setAccessibleName(title);
    // The views inside see what the opener sees (theme, shortcuts, action dispatch).
    inheritScopes(this, context);
    setFocusPolicy(Qt::StrongFocus);
    // The lookup starts at the dialog, so it has to come after the opener's scopes are inherited.
    if (ThemeNotifier *theme = AppThemeScope.maybeOf(this)) {
        setPalette(theme->theme().palette());
        // With the dialog as context object, the connection ends when the dialog is destroyed, so
        // the lambda cannot run on a deleted one.
        connect(theme, &ThemeNotifier::changed, this, [this, theme] {
            setPalette(theme->theme().palette());
            update();
        });
    }
    // The promise is started here and finished in settle(), so a future taken at any time in
    // between is a running one.
    m_result->start();

    m_title->setWordWrap(true);
    m_title->setColorRole(&color::ColorScheme::onSurface);

    auto *scroll = new QScrollArea(m_card);
    scroll->setObjectName(QStringLiteral("material-dialog-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is sized here, to the height its text needs at the dialog's width.
    scroll->setWidgetResizable(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from control to control, not to the scrolling frame around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    if (content) {
        scroll->setWidget(content);
        // The surface shows through (setWidget turns the fill on).
        content->setAutoFillBackground(false);
        // The scroll area does not resize its content, so a change in the content's own layout
        // would go unnoticed. eventFilter() turns its LayoutRequest into a relayout.
        content->installEventFilter(this);
    } else {
        scroll->hide();
    }

    auto *actions = new QWidget(m_card);
    actions->setObjectName(QStringLiteral("material-dialog-actions"));
    m_actionRow = new QHBoxLayout(actions);
    m_actionRow->setContentsMargins(0, 0, 0, 0);
    m_actionRow->setSpacing(kActionSpacing);
    // The stretch is the first item and buttons are appended after it, which pushes them to the
    // right end.
    m_actionRow->addStretch(1);

    // No layout manages the dialog inside the window, so it watches the window's resizes to keep
    // covering it.
    window->installEventFilter(this);
}

MaterialDialog *MaterialDialog::open(QWidget *context, const QString &title, QWidget *content)
{
    QWidget *window = context->window();
    auto *dialog = new MaterialDialog(window, context, title, content);
    // Must be read before the dialog takes the focus below, or done() would have nothing useful to
    // give it back to.
    dialog->m_previousFocus = QApplication::focusWidget();
    dialog->m_releaseWebViewCover = WebViewCover::instance().cover();
    dialog->relayout();
    dialog->show();
    dialog->raise();
    if (RouteStack *routes = RouteStackScope.maybeOf(context))
        routes->push(dialog);
    dialog->setFocus(Qt::PopupFocusReason);
    return dialog;
}

MaterialDialog::~MaterialDialog()
{
    // Covers a dialog deleted without done(), for instance along with its window: waiting tasks
    // still get an empty result and the web view cover is still released.
    if (!m_done) {
        m_done = true;
        settle({});
    }
}

MaterialButton *MaterialDialog::addAction(const QString &label, ButtonVariant variant,
                                          std::function<void()> onPressed)
{
    // Created without a parent; adding it to the row's layout hands it to the actions widget,
    // which then owns it.
    auto *button = new MaterialButton(label, variant);
    m_actionRow->addWidget(button);
    // At once, not when the layout gets round to it: Tab may reach it straight away.
    button->show();
    m_actions.append(button);
    connect(button, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
    // The first action makes room for the whole row plus its gap, so the card has to be measured
    // again.
    relayout();
    return button;
}

MaterialButton *MaterialDialog::addCloseAction(const QString &label, ButtonVariant variant, QVariant result)
{
    // The result is copied into the handler. Capturing the dialog is fine because the button is
    // its descendant and goes away with it.
    return addAction(label, variant, [this, result] { done(result); });
}

QString MaterialDialog::title() const
{
    return m_title->text();
}

MaterialDialog *MaterialDialog::openOver(const QWidget *window)
{
    const QList<MaterialDialog *> dialogs =
        window->findChildren<MaterialDialog *>(Qt::FindDirectChildrenOnly);
    // Walks backwards because raise() puts a widget last among its siblings, so the last child is
    // the topmost. Closed dialogs are skipped, since they remain children until their deferred
    // deletion runs.
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if (!(*it)->isDone())
            return *it;
    }
    return nullptr;
}

void MaterialDialog::done(const QVariant &result)
{
    if (m_done)
        return;
    // Set before anything else, so a second done() reached through the steps below returns at once
    // and the destructor does not settle again.
    m_done = true;
    hide();
    // The pointer is guarded, so a widget deleted meanwhile reads as null. Focus goes back before
    // settle() emits, so a handler that opens another dialog records the restored widget as the
    // previous focus.
    if (m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    settle(result);
    // Deferred, because done() often runs inside a click or key handler of the dialog or one of
    // its buttons.
    deleteLater();
}

void MaterialDialog::settle(const QVariant &result)
{
    // The member is emptied before the call, so the release function runs at most once.
    if (m_releaseWebViewCover)
        std::exchange(m_releaseWebViewCover, {})();
    m_result->addResult(result);
    m_result->finish();
    Q_EMIT finished(result);
}

QCoro::Task<QVariant> MaterialDialog::result()
{
    // The promise outlives the dialog: the awaiting task resumes from the event loop, never
    // from inside the dialog's destructor.
    QFuture<QVariant> ended = m_result->future();
    co_await ended;
    // The future is a local of the coroutine, so nothing of the dialog is touched after the wait.
    // A future without a result gives an empty value.
    co_return ended.resultCount() > 0 ? ended.result() : QVariant();
}

void MaterialDialog::setContentWidth(int width)
{
    m_contentWidth = width;
    relayout();
}

void MaterialDialog::setFixedCardSize(QSize size, QSize fillWindowBelow)
{
    m_fixedCardSize = size;
    m_fillWindowBelow = fillWindowBelow;
    relayout();
}

void MaterialDialog::setContentToEdges(bool toEdges)
{
    m_contentToEdges = toEdges;
    relayout();
}

// Measures from the outside in: width first, then the heights that depend on it, then the card's
// position. In an 800 by 600 window without a content width, 752 is available, the card takes 560
// and 512 is left inside the padding.
void MaterialDialog::relayout()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    setGeometry(window->rect());
    if (m_fixedCardSize.isValid()) {
        relayoutFixed(window);
        return;
    }
    auto *scroll = m_card->findChild<QScrollArea *>(QStringLiteral("material-dialog-scroll"));
    QWidget *actions = m_actionRow->parentWidget();
    const int scrollBarWidth = scroll->verticalScrollBar()->sizeHint().width();

    // Wrapped text takes the whole width a dialog may have, unless the content asks for less.
    const int available = qMax(0, window->width() - 2 * kWindowMargin);
    const int wanted = m_contentWidth > 0 ? m_contentWidth + 2 * kPadding : kMaximumWidth;
    int width = qMin(available, qMax(kMinimumWidth, wanted));
    int inner = qMax(0, width - 2 * kPadding);

    // A dialog without a title starts with its content.
    m_title->setVisible(!m_title->text().isEmpty());
    const int titleHeight = m_title->isVisible() ? heightFor(m_title, inner) : 0;
    const int titleGap = m_title->isVisible() && m_content ? kTitleGap : 0;
    const int actionsHeight = m_actions.isEmpty() ? 0 : actions->sizeHint().height();
    const int fixed = kPadding + titleHeight + titleGap +
                      (m_actions.isEmpty() ? 0 : kActionsGap + actionsHeight) + kPadding;
    // Never less than the fixed parts, so the scroll area's height, height - fixed, cannot become
    // negative even in a very low window.
    const int maximumHeight = qMax(fixed, window->height() - 2 * kWindowMargin);

    int contentWidth = inner;
    int contentHeight = heightFor(m_content, contentWidth);
    if (m_content && fixed + contentHeight > maximumHeight) {
        // It scrolls: the scroll bar takes its width from the dialog where there is room, else
        // from the content.
        if (m_contentWidth > 0 && width + scrollBarWidth <= available) {
            // With a content width of 400 and a scroll bar of 16, the card grows from 448 to 464
            // and the content keeps its 400. Without a set width the card stays at 560 and the
            // content shrinks from 512 to 496, so its height is measured again.
            width += scrollBarWidth;
            inner += scrollBarWidth;
        }
        contentWidth = inner - scrollBarWidth;
        contentHeight = heightFor(m_content, contentWidth);
    }
    const int height = qMin(fixed + contentHeight, maximumHeight);

    m_card->setGeometry((window->width() - width) / 2, (window->height() - height) / 2, width, height);
    m_title->setGeometry(kPadding, kPadding, inner, titleHeight);
    // Content deleted elsewhere reads as null here and counts as none.
    if (m_content) {
        scroll->setGeometry(kPadding, kPadding + titleHeight + titleGap, inner, height - fixed);
        m_content->resize(contentWidth, contentHeight);
    }
    actions->setVisible(!m_actions.isEmpty());
    actions->setGeometry(kPadding, height - kPadding - actionsHeight, inner, actionsHeight);
}

void MaterialDialog::relayoutFixed(QWidget *window)
{
    auto *scroll = m_card->findChild<QScrollArea *>(QStringLiteral("material-dialog-scroll"));
    QWidget *actions = m_actionRow->parentWidget();
    // Without a given limit the size is the invalid -1 by -1, which no window is smaller than, so
    // the card never fills the window.
    m_fillsWindow =
        window->width() < m_fillWindowBelow.width() || window->height() < m_fillWindowBelow.height();
    // The cast holds because the constructor always creates the card as a DialogSurface.
    static_cast<DialogSurface *>(m_card)->square = m_fillsWindow;
    const QSize card =
        m_fillsWindow
            ? window->size()
            : m_fixedCardSize.boundedTo(window->size() - QSize(2 * kWindowMargin, 2 * kWindowMargin));
    // A 640 by 560 card in a 600 by 500 window is cut to 552 by 452 and placed at 24, 24.
    const QPoint origin =
        m_fillsWindow ? QPoint()
                      : QPoint((window->width() - card.width()) / 2, (window->height() - card.height()) / 2);
    // Covering the window, the surface's edge is the window's: less room is kept free inside.
    const int padding = m_contentToEdges ? 0 : m_fillsWindow ? kPadding * 2 / 3 : kPadding;
    const int inner = qMax(0, card.width() - 2 * padding);
    m_title->setVisible(!m_title->text().isEmpty());
    const int titleHeight = m_title->isVisible() ? heightFor(m_title, inner) : 0;
    const int titleGap = m_title->isVisible() && m_content ? kTitleGap : 0;
    const int actionsHeight = m_actions.isEmpty() ? 0 : actions->sizeHint().height();
    const int actionsRoom = m_actions.isEmpty() ? 0 : kActionsGap + actionsHeight;
    const int contentHeight = qMax(0, card.height() - 2 * padding - titleHeight - titleGap - actionsRoom);

    m_card->setGeometry(QRect(origin, card));
    m_title->setGeometry(padding, padding, inner, titleHeight);
    if (m_content) {
        scroll->setGeometry(padding, padding + titleHeight + titleGap, inner, contentHeight);
        // The content gets exactly the room that is left, whatever height it would like, so it has
        // to scroll by itself.
        m_content->resize(inner, contentHeight);
    }
    actions->setVisible(!m_actions.isEmpty());
    actions->setGeometry(padding, card.height() - padding - actionsHeight, inner, actionsHeight);
    update();
}

bool MaterialDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        (watched == m_content && event->type() == QEvent::LayoutRequest))
        relayout();
    // The events are only observed; the window and the content still handle them.
    return QWidget::eventFilter(watched, event);
}

void MaterialDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done();
        return;
    }
    // Nothing below a modal dialog reacts to its keys.
    event->accept();
}

void MaterialDialog::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // The position and the card's geometry are both in the dialog's coordinates. The test uses the
    // card's full rectangle, rounded corners included.
    if (!m_card->geometry().contains(event->position().toPoint()))
        done();
}

void MaterialDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::scrim, 0.32));
}

bool MaterialDialog::focusNextPrevChild(bool next)
{
    // Tab goes round the dialog's own controls, never to the window below. They are taken in
    // the order of the widget tree (content first, then the actions): the focus chain of widgets
    // reparented into the action row does not always keep them after the dialog.
    QList<QWidget *> chain;
    for (QWidget *w : findChildren<QWidget *>()) {
        if (w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            chain.append(w);
    }
    // Returning true counts as handled, so focus stays where it is instead of moving on to the
    // window.
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype size = chain.size();
    // With three controls, Tab on index 2 gives (2 + 1) % 3 = 0, and Backtab on 0 gives (0 + 2) %
    // 3 = 2; adding size - 1 avoids a negative remainder. When focus is on none of them, such as
    // on the dialog itself, Tab starts at the first and Backtab at the last.
    const qsizetype target = at < 0 ? (next ? 0 : size - 1) : (at + (next ? 1 : size - 1)) % size;
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace quillmere
