/*
 * Builds a support request form, keeps its values in members of the page and hands them to the
 * support email service when the user prepares the message. Edits go through setters that store
 * the value, signal the text fields that show it and call refresh(), which brings the buttons,
 * switch and progress ring in line with the stored state. send() runs as a coroutine: it may first
 * ask about log files, then awaits the service, then opens a dialog chosen by the result's status.
 * Because the page can be destroyed during those waits, the coroutines hold a QPointer and test it
 * before touching members again.
 */
#include "pages/support_page.h"

#include "foundation/async.h"
#include "foundation/stack_trace.h"
#include "services/app_log_service.h"
#include "theme/theme_notifier.h"
#include "views/centered_column.h"
#include "views/material/card_view.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/icon_button.h"
#include "views/material/material_button.h"
#include "views/material/material_dialog.h"
#include "views/material/material_switch.h"
#include "views/material/segmented_button_segment.h"
#include "views/material/snackbar.h"
#include "views/material/text_view.h"
#include "views/material/typing_panel_field.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <chrono>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kFileIcon = 0xe2c8;
constexpr SymbolCodePoint kCopyIcon = 0xe14d;
constexpr int kRowGap = 16;
// The description field's height is clamped between these two line counts, and beyond the upper
// one it scrolls.
constexpr int kDescriptionMinLines = 6;
constexpr int kDescriptionMaxLines = 12;
constexpr int kFallbackContentWidth = 480;
constexpr std::chrono::milliseconds kRevealFailureDuration{4000};

const QString kLogPrefix = QStringLiteral("SupportPage: ");

// Both fields stay usable above an on-screen keyboard: the panel's copy of a field is made by
// the same builder and edits the same text.
QWidget *typingPanelField(const std::function<QWidget *(QWidget *)> &builder)
{
    return new TypingPanelField(builder);
}

using SupportTypeSegment = SegmentedButtonSegment;

TextView *bodyText(const QString &text, ColorRole color = &color::ColorScheme::onSurfaceVariant)
{
    auto *view = new TextView(text, TextRole::bodyMedium);
    view->setWordWrap(true);
    view->setColorRole(color);
    return view;
}

// The width and alignment set here are only the starting state; applyCompactLayout() overwrites
// both for each form row.
TextView *rowLabel(const QString &text)
{
    auto *label = new TextView(text, TextRole::titleSmall);
    label->setColorRole(&color::ColorScheme::onSurface);
    label->setFixedWidth(SupportPage::kLabelWidth);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Selectable text on a filled rounded box, for the fallback panel's copy rows.
class CopyBox : public QWidget
{
public:
    explicit CopyBox(const QString &text)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        m_text = new TextView(text, TextRole::bodyMedium);
        m_text->setWordWrap(true);
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_text->setColorRole(&color::ColorScheme::onSurface);
        layout->addWidget(m_text);
    }

    TextView *text() const { return m_text; }

protected:
    // The fill colour is looked up on each paint instead of being stored, so a repaint uses the
    // theme current at that moment.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, appTheme(this).color(&color::ColorScheme::surfaceContainerHighest));
    }

private:
    TextView *m_text;
};

} // namespace

// m_service is chosen from m_arguments, not from the moved-from parameter, so m_arguments has to
// be declared before m_service in the class: members are initialised in declaration order. Without
// a service in the arguments the page uses SupportEmailService::instance().
SupportPage::SupportPage(Arguments arguments, QWidget *parent)
    : QScrollArea(parent)
    , m_arguments(std::move(arguments))
    , m_service(m_arguments.service ? *m_arguments.service : SupportEmailService::instance())
{
    setObjectName(QStringLiteral("SupportPage"));
    // The form's scrollable region, as the rail names the place.
    setAccessibleName(QStringLiteral("Support"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    QVBoxLayout *layout = centeredColumn(content, kPadding, kMaxContentWidth);

    auto *title = new TextView(QStringLiteral("Contact Support"), TextRole::headlineSmall);
    title->setColorRole(&color::ColorScheme::onSurface);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(bodyText(QStringLiteral(
        "Use this form to prepare a bug report, feature request, or any other support message. "
        "Fill in Summary and Description, choose the Support Type, and prepare your request for the "
        "support team.")));
    layout->addSpacing(24);

    auto *card = new CardView;
    card->setRadius(16);
    auto *cardLayout = new QVBoxLayout(card);
    m_cardLayout = cardLayout;
    cardLayout->setContentsMargins(24, 24, 24, 24);
    cardLayout->setSpacing(0);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(kRowGap);
    cardLayout->addLayout(rows);
    layout->addWidget(card);
    // The stretch takes up spare height, so the card stays at the top in a tall window.
    layout->addStretch(1);
    // A label in the 120 wide column, 16 apart from its control.
    const auto addRow = [this, rows](const QString &label, QWidget *control, bool controlLeft = false,
                                     bool labelOnFirstLine = false) {
        auto *row = new QBoxLayout(QBoxLayout::LeftToRight);
        TextView *text = rowLabel(label);
        row->addWidget(text, 0, labelOnFirstLine ? Qt::AlignTop : Qt::Alignment());
        row->addWidget(control, 1, controlLeft ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment());
        rows->addLayout(row);
        // applyCompactLayout() restyles exactly the rows recorded here. A row added after the
        // constructor's call to it would keep its initial style until the layout next switches.
        m_formRows.append({row, text, labelOnFirstLine});
    };

    // Send To
    auto *address = new TextView(m_service.supportAddress(), TextRole::bodyLarge);
    address->setObjectName(QStringLiteral("SupportAddress"));
    address->setColorRole(&color::ColorScheme::onSurface);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(QStringLiteral("Send To:"), address);

    // Support Type
    auto *segmentBox = new QWidget;
    auto *segments = new QHBoxLayout(segmentBox);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // The order is significant: refresh() and supportTypeButton() use int(type) as the index into
    // m_typeButtons, and the focus code addresses the buttons as 0, 1 and 2. A new type needs its
    // place here to match its enum value, and the tab order and eventFilter() extended.
    const std::pair<SupportRequestType, SupportTypeSegment::Position> types[] = {
        {SupportRequestType::bugReport, SupportTypeSegment::Position::first},
        {SupportRequestType::featureRequest, SupportTypeSegment::Position::middle},
        {SupportRequestType::other, SupportTypeSegment::Position::last},
    };
    for (const auto &[type, position] : types) {
        auto *segment = new SupportTypeSegment(supportRequestTypeLabel(type), position);
        // The init-capture copies the value out of the structured binding, so the lambda does not
        // depend on the loop's variables.
        connect(segment, &QAbstractButton::clicked, this, [this, type = type] { setSupportType(type); });
        segments->addWidget(segment);
        m_typeButtons.append(segment);
    }
    segments->addStretch(1);
    addRow(QStringLiteral("Support Type:"), segmentBox);

    // Include Log Files
    m_includeLogsSwitch = new MaterialSwitch;
    m_includeLogsSwitch->setAccessibleName(QStringLiteral("Include Log Files"));
    // Checked before the signal is connected, so this first change cannot reach setIncludeLogs()
    // and from there refresh(), which uses m_send and the ring, both created further down.
    m_includeLogsSwitch->setChecked(true);
    connect(m_includeLogsSwitch, &QAbstractButton::toggled, this, &SupportPage::setIncludeLogs);
    addRow(QStringLiteral("Include Log Files:"), m_includeLogsSwitch, true);

    addRow(QStringLiteral("Summary:"), typingPanelField([this](QWidget *p) { return buildSummaryField(p); }));
    // The description's label sits level with the field's first line.
    addRow(QStringLiteral("Description:"),
           typingPanelField([this](QWidget *p) { return buildDescriptionField(p); }), false, true);
    // The cast relies on centeredColumn() having installed a box layout on the content widget.
    m_outerLayout = static_cast<QBoxLayout *>(content->layout()); // the column's frame
    // Has to come after both layouts are stored and all rows are added. The page starts wide, and
    // resizeEvent() switches it if the viewport turns out to be narrow.
    applyCompactLayout(false);

    // Prepare Message
    m_send = new MaterialButton(QStringLiteral("Prepare Message"), ButtonVariant::filled);
    m_send->setToolTip(QStringLiteral("Prepare the message to be shared with the support team."));
    // Fixes the minimum at the width of the full label, so the button does not shrink when
    // refresh() empties its text while a request is being prepared.
    m_send->setMinimumWidth(m_send->sizeHint().width());
    // The ring is a child of the button but in no layout; refresh() positions it by hand.
    m_sendingIndicator = new CircularProgressIndicator(m_send);
    m_sendingIndicator->setMetrics(16, 2);
    m_sendingIndicator->hide();
    connect(m_send, &QAbstractButton::clicked, this,
            [this] { startDetached(send(), QStringLiteral("while preparing a support request")); });
    cardLayout->addSpacing(kRowGap);
    cardLayout->addWidget(m_send, 0, Qt::AlignRight);

    // Ordered traversal: summary, description, Prepare Message, the three types, the switch.
    QWidget::setTabOrder(m_summaryInput, m_descriptionInput);
    QWidget::setTabOrder(m_descriptionInput, m_send);
    QWidget::setTabOrder(m_send, m_typeButtons.at(0));
    QWidget::setTabOrder(m_typeButtons.at(0), m_typeButtons.at(1));
    QWidget::setTabOrder(m_typeButtons.at(1), m_typeButtons.at(2));
    QWidget::setTabOrder(m_typeButtons.at(2), m_includeLogsSwitch);
    // The two text fields get no filter: they keep the default Tab handling and follow the order
    // set above.
    for (QWidget *w : {static_cast<QWidget *>(m_send), static_cast<QWidget *>(m_includeLogsSwitch)})
        w->installEventFilter(this);
    for (MaterialButtonBase *segment : m_typeButtons)
        segment->installEventFilter(this);

    // The scroll area takes ownership of the content, which already has its layout, as QScrollArea
    // requires for the widget to be sized properly.
    setWidget(content);
    refresh();
    scheduleSummaryFocus();
}

SupportPage::~SupportPage() = default;

// Can run more than once, and each field it makes stays in step through the page: typing calls
// setSummary(), which emits summaryChanged() to every copy. textEdited fires only for the user's
// edits, so the setText() below does not come back as another edit. The comparison leaves the
// field being typed in alone, which keeps its cursor where it is.
QWidget *SupportPage::buildSummaryField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setAccessibleName(QStringLiteral("Support request summary"));
    field->setText(m_summary);
    field->setMinimumHeight(40);
    field->setTextMargins(8, 0, 8, 0);
    connect(field, &QLineEdit::textEdited, this, &SupportPage::setSummary);
    connect(this, &SupportPage::summaryChanged, field, [field](const QString &text) {
        if (field->text() != text)
            field->setText(text);
    });
    // Input action "next": Return goes on to the description.
    connect(field, &QLineEdit::returnPressed, this, [this] {
        if (m_descriptionInput)
            m_descriptionInput->setFocus(Qt::TabFocusReason);
    });
    // Only the first field built is remembered, so focus and tab order stay with it when the
    // builder runs again for the typing panel.
    if (!m_summaryInput)
        m_summaryInput = field;
    return field;
}

QWidget *SupportPage::buildDescriptionField(QWidget *parent)
{
    auto *field = new QPlainTextEdit(parent);
    field->setAccessibleName(QStringLiteral("Support request description"));
    // The text is set before textChanged is connected, so filling a new copy does not report a
    // change.
    field->setPlainText(m_description);
    // Tab leaves the field instead of inserting a tab character, which the page's tab order
    // depends on.
    field->setTabChangesFocus(true);
    field->document()->setDocumentMargin(8);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Six lines at first, growing with the text up to twelve, then scrolling.
    const auto fit = [field] {
        const int lineHeight = field->fontMetrics().lineSpacing();
        // A plain text document's layout reports its height in lines, not pixels, so it can be
        // clamped directly: 3 lines give 6, 9 stay 9 and 20 give 12.
        const int lines =
            qBound(kDescriptionMinLines, qCeil(field->document()->documentLayout()->documentSize().height()),
                   kDescriptionMaxLines);
        // The frame is not part of the contents margins; one pixel more keeps the last line clear of
        // the scroll bar's threshold.
        const QMargins margins = field->contentsMargins();
        // With a line spacing of 20, no contents margins, a frame of 1 and a document margin of 8,
        // six lines come to 120 + 2 + 16 + 1 = 139 pixels.
        field->setFixedHeight(lines * lineHeight + margins.top() + margins.bottom() +
                              2 * field->frameWidth() + 2 * int(field->document()->documentMargin()) + 1);
    };
    fit();
    // Following the layout's size instead of textChanged also catches lines that wrap differently
    // after a change of width.
    connect(field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, field,
            [fit](const QSizeF &) { fit(); });
    // Unlike textEdited, textChanged also fires for setPlainText(). When one copy is typed in, the
    // other is updated and reports back here, but setDescription() already holds that text and
    // returns, which ends the loop.
    connect(field, &QPlainTextEdit::textChanged, this,
            [this, field] { setDescription(field->toPlainText()); });
    connect(this, &SupportPage::descriptionChanged, field, [field](const QString &text) {
        if (field->toPlainText() != text)
            field->setPlainText(text);
    });
    if (!m_descriptionInput)
        m_descriptionInput = field;
    return field;
}

void SupportPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The viewport's width is used, so space taken by a vertical scroll bar counts as lost. A
    // width exactly equal to the limit is still wide.
    const bool compact = viewport()->width() < kCompactBelowWidth;
    if (compact != m_compact)
        applyCompactLayout(compact);
}

void SupportPage::applyCompactLayout(bool compact)
{
    m_compact = compact;
    // Narrow: every label above its control and less padding, so the form fits beside the
    // hub's rail in a small window.
    const int padding = compact ? kCompactPadding : kPadding;
    m_outerLayout->setContentsMargins(padding, padding, padding, padding);
    m_cardLayout->setContentsMargins(padding, padding, padding, padding);
    for (const FormRow &row : std::as_const(m_formRows)) {
        row.layout->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        row.layout->setSpacing(compact ? 4 : 16);
        if (compact) {
            // The wide layout's setFixedWidth() set both the minimum and the maximum, so both have
            // to be released before the label can span the row.
            row.label->setMinimumWidth(0);
            row.label->setMaximumWidth(QWIDGETSIZE_MAX);
            row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            row.label->setContentsMargins(0, 0, 0, 0);
        } else {
            row.label->setFixedWidth(kLabelWidth);
            row.label->setAlignment(Qt::AlignRight | (row.onFirstLine ? Qt::AlignTop : Qt::AlignVCenter));
            // The 8 pixels match the description document's margin, so the label starts level with
            // the text inside the field and not with its frame.
            row.label->setContentsMargins(0, row.onFirstLine ? 8 : 0, 0, 0);
        }
    }
}

// Only a change has an effect, so repeated calls with true do not pull the focus back to the
// summary.
void SupportPage::setActive(bool active)
{
    if (active == m_arguments.isActive)
        return;
    m_arguments.isActive = active;
    if (active)
        scheduleSummaryFocus();
}

// Text made only of whitespace counts as empty. Since m_isSending is part of the test, this also
// keeps send() from starting another request while the service is working on one.
bool SupportPage::canSend() const
{
    return !m_summary.trimmed().isEmpty() && !m_description.trimmed().isEmpty() && !m_isSending;
}

void SupportPage::setSummary(const QString &text)
{
    if (text == m_summary)
        return;
    // Stored before the signal goes out, so a setter call that comes back from a listener with the
    // same text stops at the check above.
    m_summary = text;
    Q_EMIT summaryChanged(text);
    refresh();
}

void SupportPage::setDescription(const QString &text)
{
    if (text == m_description)
        return;
    m_description = text;
    Q_EMIT descriptionChanged(text);
    refresh();
}

// There is no early return for an unchanged type: if clicking the chosen segment toggled it off,
// refresh() has to check it again.
void SupportPage::setSupportType(SupportRequestType type)
{
    m_supportType = type;
    refresh();
}

void SupportPage::setIncludeLogs(bool include)
{
    // Also ends the round trip in which refresh() sets the switch and its toggled signal calls
    // back here with the value already stored.
    if (include == m_includeLogs)
        return;
    m_includeLogs = include;
    refresh();
}

MaterialButtonBase *SupportPage::supportTypeButton(SupportRequestType type) const
{
    // value() gives null for an index outside the list, where at() would assert.
    return m_typeButtons.value(int(type));
}

// Derives the controls from the members, never the other way round, so a member may be changed
// directly as long as this runs afterwards. It needs every control to exist, which is why the
// constructor calls it near its end.
void SupportPage::refresh()
{
    for (qsizetype i = 0; i < m_typeButtons.size(); ++i)
        m_typeButtons.at(i)->setChecked(int(m_supportType) == i);
    if (m_includeLogsSwitch->isChecked() != m_includeLogs)
        m_includeLogsSwitch->setChecked(m_includeLogs);
    m_send->setEnabled(canSend());
    // While preparing, the ring stands in for the label.
    m_send->setText(m_isSending ? QString() : QStringLiteral("Prepare Message"));
    m_sendingIndicator->setVisible(m_isSending);
    // Centred by the size hint, because the ring is resized only afterwards: in a button 160 wide,
    // a hint 16 wide gives x = (160 - 16) / 2 = 72.
    m_sendingIndicator->move((m_send->width() - m_sendingIndicator->sizeHint().width()) / 2,
                             (m_send->height() - m_sendingIndicator->sizeHint().height()) / 2);
    m_sendingIndicator->resize(m_sendingIndicator->sizeHint());
    // Emitted on every refresh, even if no value differs from before.
    Q_EMIT formChanged();
}

void SupportPage::scheduleSummaryFocus()
{
    // After the frame, and once more a frame later if something took the focus meanwhile.
    runAfterFrame(this, [this] {
        focusSummaryIfActive();
        runAfterFrame(this, [this] {
            if (m_summaryInput && !m_summaryInput->hasFocus())
                focusSummaryIfActive();
        });
    });
}

// The active flag is read when this runs, not when it was scheduled, so a page left in the
// meantime does not take the focus.
void SupportPage::focusSummaryIfActive()
{
    if (m_arguments.isActive && m_summaryInput)
        m_summaryInput->setFocus(Qt::OtherFocusReason);
}

void SupportPage::resetFormToInitialState()
{
    // The texts go through their setters so that every copy of the fields is cleared by the
    // signals. The type and the log choice have no such signal and are written directly; the
    // refresh() below carries them to the controls.
    setSummary(QString());
    setDescription(QString());
    m_supportType = SupportRequestType::bugReport;
    m_includeLogs = true;
    refresh();
    focusSummaryIfActive();
}

// Steers Tab and Shift+Tab among Prepare Message, the three type buttons and the switch. A handled
// key returns true, so the widget never sees it; everything else goes to the base class.
bool SupportPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QScrollArea::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with Shift held is accepted as well.
    const bool backward = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && !forward);
    // Repeats from a held key are left to the default handling, so one press moves the focus here
    // by one step.
    if ((!forward && !backward) || key->isAutoRepeat())
        return QScrollArea::eventFilter(watched, event);

    QWidget *target = nullptr;
    QWidget *bug = m_typeButtons.at(0);
    QWidget *feature = m_typeButtons.at(1);
    QWidget *other = m_typeButtons.at(2);
    if (watched == m_send) {
        // Going back from the button sets no target, so the default traversal leads to the
        // description.
        target = forward ? bug : nullptr;
    } else if (watched == bug) {
        target = forward ? feature : static_cast<QWidget *>(m_send);
    } else if (watched == feature) {
        target = forward ? other : bug;
    } else if (watched == other) {
        target = forward ? static_cast<QWidget *>(m_includeLogsSwitch) : feature;
    } else if (watched == m_includeLogsSwitch) {
        // Past the switch the focus leaves the page through the callback, and its answer decides
        // whether the key is used up. With no callback, or if it returns false, the switch gets
        // the key as usual.
        if (forward)
            return m_arguments.focusSupportMenuButton && m_arguments.focusSupportMenuButton();
        target = other;
    }
    // A disabled "Prepare Message" cannot take the focus: the default traversal goes on.
    if (!target || !target->isEnabled())
        return QScrollArea::eventFilter(watched, event);
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// "what" completes the message: "message body" shows "Copied message body".
void SupportPage::copyToClipboard(const QString &text, const QString &what)
{
    QApplication::clipboard()->setText(text);
    Snackbar::showMessage(this, QStringLiteral("Copied ") + what);
}

// The path is taken by value because the coroutine's frame must own it while suspended; a
// reference could outlive the caller's string.
QCoro::Task<> SupportPage::revealOrShareAttachment(QString path)
{
    const QPointer<SupportPage> self(this);
    // The origin is the page's rectangle in global coordinates. A page without a size gives a
    // small non-empty one instead: QRect's corners are inclusive, so (0, 0) to (1, 1) is 2 by 2.
    const QRect origin =
        size().isEmpty() ? QRect(QPoint(0, 0), QPoint(1, 1)) : QRect(mapToGlobal(QPoint()), size());
    const bool shown = co_await m_service.revealOrShareAttachment(path, origin);
    if (!shown && self)
        Snackbar::showMessage(self, QStringLiteral("Could not open the log file."), {},
                              kRevealFailureDuration);
}

// Cuts after the last slash, then after the last backslash, so paths of either style work:
// "/tmp/a.zip" gives "a.zip", as does "C:\tmp\a.zip". Without a separator lastIndexOf() returns
// -1, the cut starts at 0 and the whole string remains.
QString SupportPage::attachmentFileName(const QString &path)
{
    const QString afterSlash = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return afterSlash.mid(afterSlash.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString SupportPage::attachmentActionLabel(const QString &path)
{
    return QStringLiteral("Show ") + attachmentFileName(path);
}

QCoro::Task<> SupportPage::send()
{
    if (!canSend())
        co_return;
    const QPointer<SupportPage> self(this);
    if (m_includeLogs) {
        MaterialDialog *ask = MaterialDialog::open(
            this, QStringLiteral("Attach log files?"),
            bodyText(
                QStringLiteral("Log files may include technical details about your session. Do you want to "
                               "include them?")));
        ask->setObjectName(QStringLiteral("AttachLogsDialog"));
        ask->addCloseAction(QStringLiteral("Cancel"), ButtonVariant::text, false);
        ask->addCloseAction(QStringLiteral("Include Logs"), ButtonVariant::filled, true);
        // Only "Include Logs" yields true. Any other answer drops the whole request; it does not
        // go on without the logs.
        const QVariant answer = co_await ask->result();
        if (!self || answer != QVariant(true))
            co_return;
        // The form may have changed while the question was open.
        if (!canSend())
            co_return;
    }

    // Set before the service is awaited, so canSend() is false and the button disabled for the
    // whole wait.
    m_isSending = true;
    refresh();
    // Copied into the coroutine's frame, so edits made during the wait do not alter this request,
    // and the failure path below can use the values without the page.
    const SupportRequestType type = m_supportType;
    const QString summary = m_summary;
    const QString description = m_description;
    const bool includeLogs = m_includeLogs;
    // The page may be gone when the request ends; the service is not.
    SupportEmailService &service = m_service;
    SupportComposeResult result;
    bool failed = false;
    try {
        result = co_await service.composeSupportEmail(type, summary, description, includeLogs);
    } catch (...) {
        failed = true;
        // A failure while logging is swallowed here. If it escaped, the coroutine would end before
        // m_isSending is cleared, and the button would stay disabled.
        try {
            startDetached(AppLogService::instance().log(kLogPrefix +
                                                            QStringLiteral("unexpected composeSupportEmail "
                                                                           "error: ") +
                                                            describeException(std::current_exception()),
                                                        captureStackTrace()),
                          QStringLiteral("while logging a support request"));
        } catch (...) {
        }
    }
    if (failed) {
        // The same text as the service would have made, without anything it could not tell.
        result = SupportComposeResult{
            SupportComposeStatus::fallback, SupportEmailService::buildSubject(type, summary.trimmed()),
            SupportEmailService::buildBody(type, service.supportAddress(), summary.trimmed(),
                                           description.trimmed(), {}, includeLogs),
            std::nullopt};
    }
    if (!self)
        co_return;
    // Cleared before the dialog opens, so the form behind it is back to normal whichever outcome
    // is shown.
    m_isSending = false;
    refresh();

    showOutcome(result);
}

// Opens one dialog for the result and returns it without waiting for it to close. The result may
// be gone by the time a button is clicked, so the handlers keep their own copy of what they need.
MaterialDialog *SupportPage::showOutcome(const SupportComposeResult &result)
{
    const QString address = m_service.supportAddress();
    const std::optional<QString> attachment = result.attachmentPath;
    MaterialDialog *dialog = nullptr;
    switch (result.status) {
    case SupportComposeStatus::prepared: {
        dialog = MaterialDialog::open(
            this, QString(),
            bodyText(QStringLiteral("Support request was prepared for ") + address + QLatin1Char('.')));
        dialog->setObjectName(QStringLiteral("PreparedDialog"));
        dialog->addCloseAction(QStringLiteral("Close"), ButtonVariant::text);
        // The dialog pointer is captured by value, which works because it was assigned above. It
        // is closed first, since the reset ends by putting the focus in the summary field.
        dialog->addAction(QStringLiteral("Close and Clear"), ButtonVariant::filled, [this, dialog] {
            dialog->done();
            resetFormToInitialState();
        });
        return dialog;
    }
    case SupportComposeStatus::composerLaunchedVerifyAttachment:
    case SupportComposeStatus::mailtoManualAttach: {
        // Decides only the wording. Whether there is a file to show depends on the attachment
        // path, which can be missing with either status.
        const bool attachmentRequested =
            result.status == SupportComposeStatus::composerLaunchedVerifyAttachment;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(bodyText(
            attachmentRequested
                ? QStringLiteral(
                      "A pre-filled email message should have opened in your default email app with the "
                      "log file attached. Some email apps drop attachments, so please check that it is "
                      "there; if not, attach it manually:")
                : QStringLiteral(
                      "A pre-filled email message should have opened in your default email app. Please "
                      "attach the log file manually:")));
        if (!attachment) {
            layout->addWidget(
                bodyText(QStringLiteral("No log archive could be prepared, so there is no file to "
                                        "attach. You can still send the email manually.")));
        } else {
            auto *name = new TextView(attachmentFileName(*attachment), TextRole::titleMedium);
            name->setObjectName(QStringLiteral("AttachmentFileName"));
            name->setColorRole(&color::ColorScheme::onSurface);
            layout->addWidget(name);
            layout->addWidget(
                bodyText(QStringLiteral("Tap \u201cShow Log File\u201d to reveal it in your file manager.")));
            layout->addWidget(bodyText(QStringLiteral(
                "Send the email before quitting Quillmere: the log file is deleted when the app quits.")));
        }
        dialog = MaterialDialog::open(this, QStringLiteral("Email app opened"), content);
        dialog->setObjectName(QStringLiteral("ManualAttachDialog"));
        dialog->addCloseAction(QStringLiteral("Close"), ButtonVariant::text);
        // The same condition as in the text above, so the button is present exactly when the text
        // mentions it.
        if (attachment) {
            MaterialButton *show = dialog->addAction(
                QStringLiteral("Show Log File"), ButtonVariant::filled, [this, path = *attachment] {
                    startDetached(revealOrShareAttachment(path),
                                  QStringLiteral("while showing the log file"));
                });
            show->setIcon(kFileIcon);
        }
        return dialog;
    }
    // Leaves the switch for the fallback dialog below, the only path that does not return from
    // inside it.
    case SupportComposeStatus::fallback:
        break;
    }
    QWidget *content = fallbackContent(result);
    dialog = MaterialDialog::open(this, QStringLiteral("Unable to open email composer"), content);
    dialog->setContentWidth(kFallbackContentWidth);
    dialog->setObjectName(QStringLiteral("FallbackDialog"));
    dialog->addCloseAction(QStringLiteral("Close"), ButtonVariant::text);
    return dialog;
}

QWidget *SupportPage::fallbackContent(const SupportComposeResult &result)
{
    const QString address = m_service.supportAddress();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(bodyText(
        QStringLiteral("No email app could be opened automatically. Send the following information to:")));

    // Makes a text box with a copy button beside it. The strings are captured by value because the
    // click comes long after this function has returned, and the page is the connection's context,
    // so no click reaches a destroyed page.
    const auto copyRow = [this](const QString &text, const QString &tooltip, const QString &what,
                                const QString &name) {
        auto *row = new QWidget;
        row->setObjectName(name);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(new CopyBox(text), 1);
        auto *copy = new IconButton(kCopyIcon, tooltip);
        connect(copy, &QAbstractButton::clicked, this, [this, text, what] { copyToClipboard(text, what); });
        rowLayout->addWidget(copy, 0, Qt::AlignTop);
        return row;
    };
    layout->addWidget(copyRow(address, QStringLiteral("Copy ") + address, QStringLiteral("support address"),
                              QStringLiteral("AddressCopyRow")));
    auto *bodyLabel = new TextView(QStringLiteral("Message body:"), TextRole::titleSmall);
    bodyLabel->setColorRole(&color::ColorScheme::onSurface);
    layout->addWidget(bodyLabel);
    layout->addWidget(copyRow(result.body, QStringLiteral("Copy message body"),
                              QStringLiteral("message body"), QStringLiteral("BodyCopyRow")));
    if (result.attachmentPath) {
        auto *show = new MaterialButton(attachmentActionLabel(*result.attachmentPath), ButtonVariant::filled);
        show->setObjectName(QStringLiteral("FallbackShowAttachment"));
        show->setIcon(kFileIcon);
        // The handler keeps its own copy of the path and passes it on by value to the coroutine.
        connect(show, &QAbstractButton::clicked, this, [this, path = *result.attachmentPath] {
            startDetached(revealOrShareAttachment(path), QStringLiteral("while showing the log file"));
        });
        layout->addWidget(show, 0, Qt::AlignLeft);
    }
    return content;
}

} // namespace quillmere
