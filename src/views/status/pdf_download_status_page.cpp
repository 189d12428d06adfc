/*
 * Builds two columns in one centred block, one for preparing or downloading and one for a failure,
 * and shows one at a time. rebuild() picks the column from the service's snapshot, at the end of
 * the constructor and again on each changed signal; showPreparing() and showFailure() fill in the
 * texts and set m_showsFailure. The text accessors read back from the views by that flag. Retry
 * only starts a refresh on the service; the page itself changes when the service signals.
 */
#include "views/status/pdf_download_status_page.h"

#include "foundation/async.h"
#include "services/pdf_download_service.h"
#include "views/material/linear_progress_indicator.h"
#include "views/material/material_button.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_view.h"
#include "views/status/download_size_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillmere {

namespace {

TextView *centredText(TextRole role, ColorRole color = &color::ColorScheme::onSurface)
{
    // The view has no parent yet; adding it to a column's layout gives it one, which then owns it.
    auto *text = new TextView(QString(), role);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
    text->setColorRole(color);
    return text;
}

// A column of views, only as tall as they are, in a block at most 420 wide.
QWidget *column(QVBoxLayout *&layout)
{
    auto *widget = new QWidget;
    // The new layout goes back through the reference, so the constructor's one `layout` variable
    // means the preparing column first and the failure column after the second call.
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

} // namespace

PdfDownloadStatusPage::PdfDownloadStatusPage(const PdfDocumentConfig &documentConfig,
                                             PdfDownloadService *service, QWidget *parent)
    : QScrollArea(parent)
    , m_config(documentConfig)
    , m_service(service)
{
    setObjectName(QStringLiteral("PdfDownloadStatusPage"));
    // A scrollable region the keyboard can reach, called by the document it waits for.
    setAccessibleName(documentConfig.displayName);
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size, which gives the stretches below room to centre the
    // block.
    setWidgetResizable(true);

    // The status layout: the column centred in the available space, 24 from every edge,
    // scrolling when the space is too small.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    outer->setSpacing(0);
    outer->addStretch(1);
    auto *block = new QWidget;
    block->setMaximumWidth(kMaxContentWidth);
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(0);
    // Centred by stretches rather than an alignment flag, so the block takes the full width it
    // may have and its wrapped texts get the height they need.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    // With 1000 to share out, the block stops at its maximum of 420 and the two stretches take 290
    // each.
    row->addWidget(block, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    QVBoxLayout *layout = nullptr;
    m_preparing = column(layout);
    m_progress = new LinearProgressIndicator;
    // The fixed bar makes the content at least 320 + 2 * 24 = 368 wide while it shows; in a
    // narrower viewport the page scrolls sideways.
    m_progress->setFixedWidth(kProgressWidth);
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    m_preparingTitle = centredText(TextRole::titleMedium);
    layout->addWidget(m_preparingTitle);
    m_size = centredText(TextRole::bodySmall, &color::ColorScheme::onSurfaceVariant);
    // The gap to the title is the view's own margin, so it goes away when showPreparing() hides
    // the size.
    m_size->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(m_size);
    layout->addSpacing(8);
    m_preparingBody = centredText(TextRole::bodyMedium, &color::ColorScheme::onSurfaceVariant);
    layout->addWidget(m_preparingBody);
    blockLayout->addWidget(m_preparing);

    m_failure = column(layout);
    m_failureIcon = new SymbolIconView(kCloudOffSymbol, 48);
    m_failureIcon->setColorRole(&color::ColorScheme::error);
    layout->addWidget(m_failureIcon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    m_failureTitle = centredText(TextRole::titleMedium);
    layout->addWidget(m_failureTitle);
    layout->addSpacing(8);
    m_failureBody = centredText(TextRole::bodyMedium, &color::ColorScheme::onSurfaceVariant);
    layout->addWidget(m_failureBody);
    layout->addSpacing(16);
    m_retry = new MaterialButton(QStringLiteral("Retry"), ButtonVariant::filled);
    m_retry->setAccessibleName(QStringLiteral("Retry"));
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    blockLayout->addWidget(m_failure);

    setWidget(content);
    viewport()->setAutoFillBackground(false);

    // Always enabled: a press during a refresh joins the running one.
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        // A QPointer reads null once the service is destroyed, and the press then does nothing.
        if (m_service)
            startDetached(m_service->refreshInBackground(),
                          QStringLiteral("while retrying the %1 download").arg(m_config.displayName));
    });
    if (m_service)
        connect(m_service, &Observable::changed, this, &PdfDownloadStatusPage::rebuild);
    // Both columns exist by now, which rebuild() needs: it writes into their views and hides one
    // of them.
    rebuild();
}

QString PdfDownloadStatusPage::failureText(PdfDownloadFailure failure)
{
    switch (failure) {
    case PdfDownloadFailure::noConnection:
        return QStringLiteral(
            "Quillmere could not connect to the download server. Check your internet connection, "
            "then retry.");
    case PdfDownloadFailure::certificate:
        return QStringLiteral(
            "The secure connection to the download server could not be verified. Check that the "
            "date and time of this device are correct. On a public Wi-Fi network, you may need to "
            "sign in to the network first.");
    case PdfDownloadFailure::server:
        return QStringLiteral("The download server did not respond as expected. Please retry later.");
    case PdfDownloadFailure::invalidFile:
        return QStringLiteral("The downloaded file was damaged and has been discarded. Please retry.");
    case PdfDownloadFailure::storage:
        return QStringLiteral(
            "The document could not be saved on this device. Check that there is enough free "
            "space, then retry.");
    // Has no text of its own: it leaves the switch for the general one, as does a value that
    // matches no case.
    case PdfDownloadFailure::unknown:
        break;
    }
    return QStringLiteral("The download failed. Please retry.");
}

void PdfDownloadStatusPage::rebuild()
{
    if (!m_service) {
        showPreparing(std::nullopt);
        return;
    }
    const PdfDownloadSnapshot &snapshot = m_service->snapshot();
    // A failure shows only while nothing is running. After a server failure, a retry that sets
    // isCheckingForUpdates or isDownloading brings the preparing column back, and the failure
    // returns if it is still set once both are false.
    if (!snapshot.failure || snapshot.isDownloading || snapshot.isCheckingForUpdates)
        showPreparing(snapshot);
    else
        showFailure(snapshot);
}

void PdfDownloadStatusPage::showPreparing(const std::optional<PdfDownloadSnapshot> &snapshot)
{
    m_showsFailure = false;
    // True only with a snapshot, so it also guards the dereferences below.
    const bool downloading = snapshot && snapshot->isDownloading;
    m_progress->setValue(snapshot ? snapshot->downloadProgress() : std::nullopt);
    m_preparingTitle->setText(
        (downloading ? QStringLiteral("Downloading %1…") : QStringLiteral("Preparing %1…"))
            .arg(m_config.displayName));
    if (downloading && snapshot->totalBytes) {
        // One arg() call with both values fills the two places in a single pass, so nothing in the
        // first value can be taken for a place.
        m_size->setText(QStringLiteral("%1 of %2")
                            .arg(formatDownloadSize(snapshot->downloadedBytes),
                                 formatDownloadSize(*snapshot->totalBytes)));
        m_size->show();
    } else {
        m_size->clear();
        m_size->hide();
    }
    m_preparingBody->setText(QStringLiteral("%1 will become available after the first download completes.")
                                 .arg(m_config.displayName));
    // The old column goes before the new one comes, so the two never take up room together.
    m_failure->hide();
    m_preparing->show();
}

void PdfDownloadStatusPage::showFailure(const PdfDownloadSnapshot &snapshot)
{
    m_showsFailure = true;
    m_failureTitle->setText(QStringLiteral("%1 could not be downloaded").arg(m_config.displayName));
    // rebuild() comes here only with a failure set; the fallback covers a snapshot without one.
    m_failureBody->setText(failureText(snapshot.failure.value_or(PdfDownloadFailure::unknown)));
    m_preparing->hide();
    m_failure->show();
}

QString PdfDownloadStatusPage::titleText() const
{
    // The hidden column keeps whatever text it last had, so the flag has to pick the current one.
    return m_showsFailure ? m_failureTitle->text() : m_preparingTitle->text();
}

QString PdfDownloadStatusPage::bodyText() const
{
    return m_showsFailure ? m_failureBody->text() : m_preparingBody->text();
}

std::optional<QString> PdfDownloadStatusPage::sizeText() const
{
    // isHidden() reports the hide() in showPreparing() and not whether the page is on screen, so
    // the answer is right before the page is first shown.
    if (m_showsFailure || m_size->isHidden())
        return std::nullopt;
    return m_size->text();
}

std::optional<qreal> PdfDownloadStatusPage::progressValue() const
{
    // Asks the bar whichever column shows. showFailure() leaves the bar alone, so after a failure
    // this is not reset.
    return m_progress->value();
}

QAbstractButton *PdfDownloadStatusPage::retryButton() const
{
    // Null while preparing: the button exists but sits in the hidden column.
    return m_showsFailure ? m_retry : nullptr;
}

} // namespace quillmere
