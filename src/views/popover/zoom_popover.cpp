/*
 * Keeps a percent field, a slider and fit buttons in step with one zoom target and opens them in a
 * popover. Input goes to the target as detached coroutines; the target's changed signal comes back
 * through followTarget, which compares a fresh snapshot with the last one shown and refreshes the
 * widgets only when they differ. Text in the field counts as an edit while it differs from
 * m_lastShownText, and that decides whether a refresh may replace it. On opening, the body is
 * built without a target, gets its theme, and only then takes the target over.
 */
#include "views/popover/zoom_popover.h"

#include "foundation/async.h"
#include "navigation/zoom_arithmetic.h"
#include "pdf/pdf_zoom_target.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/editable_text.h"
#include "views/material/material_button.h"
#include "views/material/text_view.h"
#include "views/material/typing_panel_field.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/popover/zoom_percent_field.h"
#include "views/popover/zoom_slider.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <algorithm>

namespace quillmere {

namespace {

constexpr int kInsetLeft = 12;
constexpr int kInsetRight = 12;
constexpr int kInsetBottom = 8;
// With fits, the caption row adds its own 16, so the row of controls starts at 4 + 16 = 20 instead
// of 8.
constexpr int kInsetTopWithFits = 4;
constexpr int kInsetTop = 8;
constexpr int kCaptionShift = 5;

bool altHeld()
{
    return QGuiApplication::keyboardModifiers() & Qt::AltModifier;
}

Brightness opposite(Brightness brightness)
{
    return brightness == Brightness::dark ? Brightness::light : Brightness::dark;
}

} // namespace

ZoomPopoverBody::ZoomPopoverBody(ZoomTarget *target, QWidget *parent)
    : QWidget(parent)
    , m_text(new EditableText(QString(), this))
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("zoom-popover-body"));
    // The body takes its layout's size and cannot be resized otherwise, so it shrinks and grows as
    // the fits are hidden and shown.
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);

    // Both copies of the field (the typing panel's too) edit the same text.
    m_fieldPanel = new TypingPanelField([this](QWidget *host) {
        // Each copy needs its own watching, or Enter, Escape and loss of focus in that copy would
        // not reach the body.
        auto *field = new ZoomPercentField(*m_text, host);
        watchInput(field->input());
        return field;
    });
    m_slider = new ZoomSlider;
    m_slider->setApplyHandler([this](double value, bool fine) { applySliderValue(value, fine); });
    m_slider->setStepHandler([this](bool increase, bool alt) { stepZoom(increase, alt); });
    // setValueText calls this at once, before setTarget has run below, so a missing target has to
    // be handled; the range is then 1 to 1.
    m_slider->setValueText([this](double value) {
        const double minZoom = m_target ? m_target->minZoom() : 1;
        const double maxZoom = m_target ? m_target->maxZoom() : 1;
        return QString::number(zoomPercent(sliderValueToZoom(value, minZoom, maxZoom))) + QLatin1Char('%');
    });
    m_fitRow = new QWidget;
    m_fitRow->setFixedHeight(kRowHeight);
    m_fitLayout = new QHBoxLayout(m_fitRow);
    m_fitLayout->setContentsMargins(0, 0, 0, 0);
    m_fitLayout->setSpacing(0);
    m_fitCaption = new TextView(QStringLiteral("Fit"), TextRole::labelSmall);
    m_fitCaption->setColorRole(&color::ColorScheme::onSurfaceVariant);
    m_fitCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lowered by 5 towards its buttons, over the top of their row.
    m_fitCaption->setContentsMargins(0, kCaptionShift, 0, 0);
    // With its size hint ignored, the caption cannot widen the column; the fit buttons alone
    // decide that.
    m_fitCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The caption spans both rows and lies over the buttons, so clicks have to fall through to
    // them.
    m_fitCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_captionSpacer = new QWidget;
    m_captionSpacer->setFixedHeight(kCaptionHeight);

    // Adding to the grid also reparents the widgets created without a parent, which makes the body
    // their owner.
    m_grid->addWidget(m_captionSpacer, 0, 0);
    m_grid->addWidget(m_fieldPanel, 1, 0, Qt::AlignVCenter);
    m_grid->setColumnMinimumWidth(1, kGap);
    m_grid->addWidget(m_slider, 1, 2);
    m_grid->setColumnMinimumWidth(3, kGap);
    m_grid->addWidget(m_fitRow, 1, 4);
    m_grid->addWidget(m_fitCaption, 0, 4, 2, 1);
    m_grid->setRowMinimumHeight(1, kRowHeight);

    // Has to come last: it refreshes the slider, the fit row and the grid made above. A null
    // target gives the empty, disabled state.
    setTarget(target);
}

ZoomPopoverBody::~ZoomPopoverBody()
{
    // The target may be a child of the body and is then deleted only after the body's members are
    // gone. A change it reported that late would reach followTarget on a half-destroyed object.
    disconnect(m_targetChanged);
}

void ZoomPopoverBody::setTarget(ZoomTarget *target)
{
    // Unlike followTarget, a switch of target shows at once, even while hidden, and replaces a
    // percent being typed. On the first call there is no connection yet and this does nothing.
    disconnect(m_targetChanged);
    m_target = target;
    if (target)
        m_targetChanged = connect(target, &ZoomTarget::changed, this, &ZoomPopoverBody::followTarget);
    // rebuild dereferences m_shown, so the snapshot has to be stored before it runs.
    m_shown = shownStateOf();
    showZoom();
    rebuild();
}

QLineEdit *ZoomPopoverBody::percentInput() const
{
    // Null when the panel's focus target is not a line edit.
    return qobject_cast<QLineEdit *>(m_fieldPanel->focusTarget());
}

QString ZoomPopoverBody::percentText() const
{
    return m_text->text();
}

// Without a target the defaults remain: no zoom, a range of 1 to 1 and no fits. Of each fit only
// label and zoom are copied, so a change of its tooltip or action alone compares equal and
// refreshes nothing.
ZoomPopoverBody::ShownState ZoomPopoverBody::shownStateOf() const
{
    ShownState state;
    if (!m_target)
        return state;
    if (m_target->isReady())
        state.zoom = m_target->zoom();
    state.minZoom = m_target->minZoom();
    state.maxZoom = m_target->maxZoom();
    for (const ZoomFit &fit : m_target->fits())
        state.fits.append({fit.label, fit.zoom});
    return state;
}

bool ZoomPopoverBody::event(QEvent *event)
{
    // Qt marks the widget visible before it sends Show, so followTarget goes through here instead
    // of setting the flag again.
    if (event->type() == QEvent::Show && m_refreshWhenShown) {
        m_refreshWhenShown = false;
        followTarget();
    }
    return QWidget::event(event);
}

void ZoomPopoverBody::followTarget()
{
    // An empty m_shown is let through even while hidden: that is how the callback in rebuild
    // forces a refresh. It also never equals a state in the comparison below.
    if (!isVisible() && m_shown) {
        m_refreshWhenShown = true;
        return;
    }
    const ShownState state = shownStateOf();
    if (m_shown == state)
        return;
    m_shown = state;
    // A percent being typed stays; one the popover showed itself follows the zoom.
    if (m_text->text() == m_lastShownText)
        showZoom();
    rebuild();
}

void ZoomPopoverBody::showZoom()
{
    // Remembering the text marks the field as unedited: followTarget may then replace it, and
    // applyPercentText and Escape have nothing to do.
    m_lastShownText =
        m_target && m_target->isReady() ? QString::number(zoomPercent(m_target->zoom())) : QString();
    m_text->setText(m_lastShownText);
}

// Brings all widgets but the percent text in line with m_shown, which must be set. The text is
// left to the callers, as they know whether it may be replaced.
void ZoomPopoverBody::rebuild()
{
    const bool ready = m_target && m_target->isReady();
    const ShownState &state = *m_shown;
    m_fieldPanel->setEnabled(ready);
    m_slider->setEnabled(ready);
    // During a drag the handle follows the pointer; this is where it rests afterwards.
    m_slider->setValue(state.zoom ? zoomToSliderValue(*state.zoom, state.minZoom, state.maxZoom) : 0);
    const bool hasFits = !state.fits.isEmpty();
    m_grid->setContentsMargins(kInsetLeft, hasFits ? kInsetTopWithFits : kInsetTop, kInsetRight,
                               kInsetBottom);
    m_captionSpacer->setVisible(hasFits);
    m_fitCaption->setVisible(hasFits);
    m_fitRow->setVisible(hasFits);
    // A hidden widget takes no room in the grid but a column's minimum width still does, so the
    // gap before the fits is closed by hand.
    m_grid->setColumnMinimumWidth(3, hasFits ? kGap : 0);
    rebuildFitButtons();
    // Runs for kept buttons as well as new ones, since readiness can change while the labels stay
    // the same.
    for (MaterialButton *button : std::as_const(m_fitButtons))
        button->setEnabled(ready);

    // The viewer's scales change after its layout: a new window size is looked at again
    // once the frame is done.
    const QSize windowSize = window() ? window()->size() : QSize();
    // The first size is only recorded. A later one is stored before the callback is queued, so the
    // rebuild that callback causes queues no other unless the size has changed again.
    if (windowSize != m_lastWindowSize) {
        const bool first = !m_lastWindowSize.isValid();
        m_lastWindowSize = windowSize;
        if (!first) {
            runAfterFrame(this, [this] {
                m_shown.reset();
                followTarget();
            });
        }
    }
}

// Keeps the buttons while the number and order of labels match. A fit whose zoom alone changed
// needs no new button, because a click looks the fit up again by position.
void ZoomPopoverBody::rebuildFitButtons()
{
    const QList<std::pair<QString, double>> &fits = m_shown->fits;
    bool same = fits.size() == m_fitButtons.size();
    // Starting from the size test, the loop is skipped when the counts differ, so the index is
    // valid in both lists.
    for (qsizetype i = 0; same && i < fits.size(); ++i)
        same = m_fitButtons.at(i)->text() == fits.at(i).first;
    if (same)
        return;
    qDeleteAll(m_fitButtons);
    m_fitButtons.clear();
    const QList<ZoomFit> targetFits = m_target ? m_target->fits() : QList<ZoomFit>();
    for (qsizetype i = 0; i < fits.size(); ++i) {
        auto *button = new MaterialButton(fits.at(i).first, ButtonVariant::text, m_fitRow);
        button->setObjectName(QStringLiteral("zoom-fit-%1").arg(i));
        // Labels come from the snapshot but tooltips from the target read just now, so the two
        // lists may differ in length.
        const QString tooltip = i < targetFits.size() ? targetFits.at(i).tooltip : QString();
        new AutoDismissTooltip(button, tooltip);
        button->setAccessibleName(fits.at(i).first);
        button->setAccessibleDescription(tooltip);
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // The fit at this position now, if there still is one.
            if (!m_target)
                return;
            const QList<ZoomFit> now = m_target->fits();
            if (i < now.size() && now.at(i).apply)
                startDetached(now.at(i).apply(), QStringLiteral("while fitting the zoom"));
        });
        m_fitLayout->addWidget(button, 0, Qt::AlignVCenter);
        m_fitButtons.append(button);
    }
}

void ZoomPopoverBody::watchInput(QLineEdit *input)
{
    input->installEventFilter(this);
    connect(input, &QLineEdit::returnPressed, this, &ZoomPopoverBody::applyPercentText);
}

bool ZoomPopoverBody::eventFilter(QObject *watched, QEvent *event)
{
    if (qobject_cast<QLineEdit *>(watched)) {
        // Not consumed: the line edit still has to see its own loss of focus.
        if (event->type() == QEvent::FocusOut) {
            applyPercentText();
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
                   m_text->text() != m_lastShownText) {
            // The first Escape drops the typed percent; the next one closes the popover.
            showZoom();
            // Both are needed: returning true keeps the key from the line edit, accepting it stops
            // it from travelling on to the parent widgets.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZoomPopoverBody::applyPercentText()
{
    const QString typed = m_text->text();
    if (typed == m_lastShownText)
        return;
    bool parsed = false;
    const int percent = typed.toInt(&parsed);
    // A cleared field does not parse either, so it gets the target's zoom back.
    if (!parsed || !m_target || !m_target->isReady()) {
        showZoom();
        return;
    }
    // Marks the text as applied before zooming starts. Leaving the field after Enter then does not
    // apply it a second time, and followTarget may replace it with the zoom the target reports.
    m_lastShownText = typed;
    // 125 asks for 1.25; 9999 asks for 99.99 and is cut to the target's maximum where that is
    // lower.
    const double zoom = std::clamp(percent / 100.0, m_target->minZoom(), m_target->maxZoom());
    startDetached(setZoomThenShow(zoom), QStringLiteral("while zooming"));
}

QCoro::Task<> ZoomPopoverBody::setZoomThenShow(double zoom)
{
    // The body and the target can both be destroyed while the coroutine is suspended, so only
    // guarded pointers are used across the wait.
    QPointer<ZoomPopoverBody> self(this);
    QPointer<ZoomTarget> target = m_target;
    if (target)
        co_await target->setZoom(zoom);
    // A clamped value is corrected in the field.
    if (self)
        self->showZoom();
}

void ZoomPopoverBody::applySliderValue(double value, bool fine)
{
    if (!m_target || !m_target->isReady())
        return;
    const double minZoom = m_target->minZoom();
    const double maxZoom = m_target->maxZoom();
    // A press on the slider reports fine as false even with Alt held, so the keyboard state is
    // asked as well.
    const double step = fine || altHeld() ? kFineStepPercent : kStepPercent;
    const double zoom = snapZoom(step, sliderValueToZoom(value, minZoom, maxZoom), minZoom, maxZoom);
    // Many pointer moves of a drag snap to the percent already set; those start no new zoom.
    if (zoomPercent(zoom) != zoomPercent(m_target->zoom()))
        startDetached(m_target->setZoom(zoom), QStringLiteral("while zooming"));
}

void ZoomPopoverBody::stepZoom(bool increase, bool alt)
{
    if (!m_target || !m_target->isReady())
        return;
    // Steps start from the target's zoom, not from the slider's position. Mind the order of the
    // bounds: steppedZoom is given the maximum first, snapZoom the minimum.
    const double step = alt ? kFineStepPercent : kStepPercent;
    startDetached(m_target->setZoom(steppedZoom(step, increase, m_target->zoom(), m_target->maxZoom(),
                                                m_target->minZoom())),
                  QStringLiteral("while zooming"));
}

PdfNavigationPopoverRoute *openZoomPopover(QWidget *anchor, ZoomTarget *target)
{
    QToolTip::hideText();
    // May be null; the brightness is then read once from the anchor's theme and the popover does
    // not follow later switches.
    ThemeNotifier *windowTheme = AppThemeScope.maybeOf(anchor);
    const Brightness windowBrightness =
        windowTheme ? windowTheme->targetBrightness() : appTheme(anchor).brightness;
    // Not the window's theme: the other brightness, so the popover stands out over the page.
    const AppTheme inverted = buildAppTheme(opposite(windowBrightness));
    const PopoverColors colors = popoverColors(inverted);
    QPointer<ZoomTarget> guard(target);
    return PdfNavigationPopoverRoute::open(
        anchor,
        [guard, windowTheme, windowBrightness](QWidget *context) -> QWidget * {
            // Left without a target at first, so the theme is installed before setTarget creates
            // the fit buttons.
            auto *body = new ZoomPopoverBody(nullptr, context);
            auto *theme = new ThemeNotifier(opposite(windowBrightness), body);
            AppThemeScope.install(body, theme);
            body->setPalette(theme->theme().palette());
            auto *frame = qobject_cast<PdfNavigationPopoverFrame *>(context);
            // The colours passed to open suit only the starting brightness, so the frame needs new
            // ones whenever the theme changes.
            QObject::connect(theme, &ThemeNotifier::changed, body, [body, theme, frame] {
                body->setPalette(theme->theme().palette());
                if (frame) {
                    const PopoverColors now = popoverColors(theme->theme());
                    frame->setColors(now.background, now.border);
                }
            });
            // The window switching brightness switches the popover the other way.
            if (windowTheme) {
                // With the popover's theme as receiver, the connection ends with the popover
                // although the window's notifier lives on.
                QObject::connect(windowTheme, &ThemeNotifier::changed, theme, [windowTheme, theme] {
                    theme->setBrightness(opposite(windowTheme->targetBrightness()));
                });
            }
            if (guard) {
                guard->setParent(body); // the target lives as long as the popover
                body->setTarget(guard);
            }
            return body;
        },
        colors.background, colors.border, PdfNavigationPopoverSide::top);
}

QCoro::Task<> showZoomPopover(QWidget *anchor, ZoomTarget *target)
{
    // A QCoro task starts running when called, so the popover is already open when the caller gets
    // the task; awaiting it waits for the close.
    PdfNavigationPopoverRoute *route = openZoomPopover(anchor, target);
    co_await pdfNavigationPopoverClosed(route);
}

PdfNavigationPopoverRoute *openPdfZoomPopover(QWidget *anchor, PdfViewerController &controller,
                                              PdfNavigationSessionState &distribution)
{
    // The new target has no parent yet; the builder in openZoomPopover makes it a child of the
    // body, which then deletes it.
    return openZoomPopover(anchor, new PdfZoomTarget(controller, distribution));
}

QCoro::Task<> showPdfZoomPopover(QWidget *anchor, PdfViewerController &controller,
                                 PdfNavigationSessionState &distribution)
{
    // A plain function that passes on the inner task, so no coroutine frame of its own holds the
    // reference parameters.
    return showZoomPopover(anchor, new PdfZoomTarget(controller, distribution));
}

} // namespace quillmere
