#include "pdf/pdf_reading_place_keeper.h"

#include "foundation/async.h"
#include "models/pdf_download_manifest.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "services/cache_file_operations.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace quillmere {

namespace {

// The page whose leading edge comes first among the pages in view (the left one of a double
// page row), or the controller's page when none overlaps the view.
std::optional<int> leadingPageIndex(const PdfViewerController &controller)
{
    const QList<QRectF> rects = controller.pageRects();
    const QRectF visible = controller.visibleRect();
    const bool horizontal = controller.pageAnchor() == PdfPageAnchor::left;
    std::optional<int> best;
    double bestLead = 0;
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF overlap = rects.at(i).intersected(visible);
        if (overlap.width() <= 0 || overlap.height() <= 0)
            continue;
        const double lead = horizontal ? rects.at(i).left() : rects.at(i).top();
        if (!best || lead < bestLead - 1e-9) {
            best = i;
            bestLead = lead;
        }
    }
    if (best)
        return best;
    if (const std::optional<int> page = controller.pageNumber())
        return *page - 1;
    return std::nullopt;
}

} // namespace

PdfReadingPlaceKeeper::PdfReadingPlaceKeeper(PdfDocumentType type, SharedPdfViewerControllerHolder &holder,
                                             PreferenceStore &store, std::function<bool()> reopenEnabled,
                                             std::chrono::milliseconds saveDelay, QObject *parent)
    : QObject(parent)
    , m_config(PdfDocumentConfig::forType(type))
    , m_holder(holder)
    , m_store(store)
    , m_reopenEnabled(std::move(reopenEnabled))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this,
            [this] { startDetached(save(), QStringLiteral("while saving the reading place")); });
    // The holder lives for the process: the connections go with this object.
    connect(&holder, &SharedPdfViewerControllerHolder::opening, this, &PdfReadingPlaceKeeper::handleOpening);
    connect(&holder.controller(), &PdfViewerController::changed, this,
            &PdfReadingPlaceKeeper::handleControllerChanged);
}

PdfReadingPlaceKeeper::~PdfReadingPlaceKeeper() = default;

QString PdfReadingPlaceKeeper::preferenceKey(PdfDocumentType type)
{
    return type == PdfDocumentType::handbook ? prefkeys::handbookReadingPlace
                                             : prefkeys::userManualReadingPlace;
}

std::optional<QString> PdfReadingPlaceKeeper::cachedSha256(const PdfDocumentConfig &config,
                                                           const QString &filePath)
{
    const std::optional<QString> text =
        cachefiles::readSmallTextFile(QFileInfo(filePath).absoluteDir().filePath(config.manifestFileName));
    const std::optional<PdfDownloadManifest> manifest =
        text ? PdfDownloadManifest::fromJson(*text) : std::nullopt;
    if (!manifest || !manifest->isValid())
        return std::nullopt;
    return manifest->sha256;
}

void PdfReadingPlaceKeeper::handleOpening(const QString &filePath)
{
    // Every version opened is the one the place is saved for.
    m_sha256 = cachedSha256(m_config, filePath);
    if (m_stage != Stage::beforeFirstOpen)
        return;
    if (!m_reopenEnabled || !m_reopenEnabled())
        return finishOpening(QStringLiteral("not reopened where it was left (turned off)"));
    if (m_holder.isPlaceRequested())
        return finishOpening(QStringLiteral("opens at the place asked for"));
    QString whyNot;
    m_pending = reopenablePdfReadingPlace(m_store.getString(preferenceKey(m_config.type)), m_config.type,
                                          m_sha256.value_or(QString()), &whyNot);
    if (!m_pending)
        return finishOpening(QStringLiteral("opens at page 1: %1").arg(whyNot));
    // Before the viewer opens, so that it lays the pages out this way from the start.
    PdfNavigationSessionState::of(m_config.type).rememberPageDistribution(m_pending->distribution);
    m_stage = Stage::waitingForViewer;
}

void PdfReadingPlaceKeeper::handleControllerChanged()
{
    const PdfViewerController &controller = m_holder.controller();
    if (!controller.isReady())
        return;
    if (m_stage == Stage::following) {
        m_saveTimer.start();
    } else if (m_stage == Stage::waitingForViewer) {
        m_stage = Stage::restoring;
        // After the viewer's own first fit, which would otherwise put the first page back.
        QTimer::singleShot(0, this, &PdfReadingPlaceKeeper::restorePlace);
    }
}

void PdfReadingPlaceKeeper::restorePlace()
{
    if (m_stage != Stage::restoring || !m_pending)
        return;
    const PdfReadingPlace place = *m_pending;
    m_pending.reset();
    if (m_holder.isPlaceRequested())
        return finishOpening(QStringLiteral("opens at the place asked for"));
    const QPointer<PdfReadingPlaceKeeper> self(this);
    SharedPdfViewerControllerHolder &holder = m_holder;
    // A named action: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    std::function<QCoro::Task<>()> action = [self, &holder, place]() -> QCoro::Task<> {
        PdfViewerController &controller = holder.controller();
        const int page = std::clamp(place.page, 1, std::max(1, controller.pageCount()));
        const QSizeF points = controller.pageSizes().value(page - 1);
        // The offset in page points from the top-left corner; PDF heights count from the bottom.
        controller.goToDestination(PdfDestination{
            page,
            PdfDestinationKind::xyz,
            {place.offset.x() * points.width(), points.height() * (1 - place.offset.y()), place.zoom}});
        holder.notifyPageSettled();
        if (!self)
            co_return;
        self->finishOpening(QStringLiteral("reopened at page %1").arg(page));
        // Another version's place is stored for this one even when the reader does not move.
        self->m_saveTimer.start();
    };
    startDetached(holder.runSerializedNavigation(std::move(action)),
                  QStringLiteral("while reopening the document where it was left"));
    // The action runs at once unless another navigation is under way: that one wins then.
    if (self && m_stage == Stage::restoring)
        finishOpening(QStringLiteral("opens where another navigation took it"));
}

void PdfReadingPlaceKeeper::finishOpening(const QString &logLine)
{
    if (m_stage == Stage::following)
        return;
    m_stage = Stage::following;
    qDebug().noquote() << QStringLiteral("Reading place: %1 %2").arg(m_config.pdfFileName, logLine);
    Q_EMIT opened();
}

std::optional<PdfReadingPlace> PdfReadingPlaceKeeper::currentPlace() const
{
    const PdfViewerController &controller = m_holder.controller();
    if (!controller.isReady() || !m_sha256)
        return std::nullopt;
    const std::optional<int> index = leadingPageIndex(controller);
    const QList<QRectF> rects = controller.pageRects();
    if (!index || *index < 0 || *index >= rects.size() || rects.at(*index).isEmpty())
        return std::nullopt;
    const QRectF page = rects.at(*index);
    const QRectF visible = controller.visibleRect();
    PdfReadingPlace place;
    place.document = m_config.type;
    place.sha256 = *m_sha256;
    place.page = *index + 1;
    place.offset = QPointF(std::clamp((visible.left() - page.left()) / page.width(), -1.0, 1.0),
                           std::clamp((visible.top() - page.top()) / page.height(), -1.0, 1.0));
    place.zoom = controller.zoom();
    place.distribution = PdfNavigationSessionState::of(m_config.type).pageDistribution();
    return place;
}

QCoro::Task<> PdfReadingPlaceKeeper::save()
{
    m_saveTimer.stop();
    const std::optional<PdfReadingPlace> place = currentPlace();
    if (!place)
        co_return;
    const QString value = place->toJson();
    const QString key = preferenceKey(m_config.type);
    if (m_store.getString(key) == value)
        co_return;
    // The value is in the store before the first await: a quit right after this call keeps it.
    QPointer<PdfReadingPlaceKeeper> self(this);
    co_await m_store.setString(key, value);
    if (self)
        Q_EMIT self->saved();
}

QCoro::Task<> PdfReadingPlaceKeeper::flushPendingSave()
{
    if (!m_saveTimer.isActive())
        co_return;
    co_await save();
}

} // namespace quillmere
