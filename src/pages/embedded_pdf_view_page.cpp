/*
 * Shows one PDF file in a viewer whose controller, document, text searcher and outline are shared
 * through a holder. The constructor either stops at an error banner, when the path is not
 * absolute, or opens the viewer with the parameters from viewerParams(), whose callbacks update
 * the holder as the document loads, becomes ready and goes away. A change of page distribution
 * rebuilds those parameters. Parent and show events lead to followVisibility(), which switches the
 * viewer on or off at once and the searcher and keyboard focus a frame later.
 */
#include "pages/embedded_pdf_view_page.h"

#include "foundation/async.h"
#include "foundation/error_report.h"
#include "foundation/stack_trace.h"
#include "input/app_action_dispatcher.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pdf/handbook_page_layouts.h"
#include "pdf/pdf_page_indicator_overlay.h"
#include "pdf/pdf_page_look.h"
#include "pdf/pdf_text_index_keeper.h"
#include "pdf/pdf_view_support.h"
#include "pdf/pdf_viewer_visibility_scope.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_viewer.h"
#include "services/app_log_service.h"
#include "theme/theme_notifier.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/snackbar.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_view.h"
#include "views/reader/pdf_bookmarks_scope.h"
#include "views/route_stack.h"

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kPdfDocumentSymbol = 0xe415;

// A centred column with a margin of 24, for the banners.
QWidget *bannerColumn(const std::function<void(QVBoxLayout &)> &fill)
{
    auto *banner = new QWidget;
    auto *outer = new QVBoxLayout(banner);
    outer->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the column in the vertical middle at whatever height
    // the banner is given.
    outer->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    fill(*column);
    outer->addLayout(column);
    outer->addStretch(1);
    return banner;
}

TextView *centredText(const QString &text, TextRole role)
{
    auto *label = new TextView(text, role);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QWidget *loadingBanner(const PdfDocumentConfig &config, qint64 loaded, std::optional<qint64> total)
{
    return bannerColumn([&](QVBoxLayout &column) {
        column.addWidget(new CircularProgressIndicator, 0, Qt::AlignHCenter);
        column.addSpacing(16);
        column.addWidget(centredText(config.loadingTitle, TextRole::titleMedium));
        column.addSpacing(8);
        column.addWidget(centredText(pdfLoadingAmountText(loaded, total), TextRole::bodyMedium));
    });
}

QWidget *errorBanner(const PdfDocumentConfig &config, const QString &filePath)
{
    return bannerColumn([&](QVBoxLayout &column) {
        auto *icon = new SymbolIconView(kPdfDocumentSymbol, 48);
        column.addWidget(icon, 0, Qt::AlignHCenter);
        column.addSpacing(16);
        column.addWidget(centredText(config.unavailableTitle, TextRole::titleMedium));
        column.addSpacing(8);
        column.addWidget(centredText(config.loadFailureMessage, TextRole::bodyMedium));
        column.addSpacing(8);
        auto *path = centredText(filePath, TextRole::bodySmall);
        // Selectable, so that the user can copy the path out of the banner.
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column.addWidget(path);
    });
}

QString directoryOf(const QString &path)
{
    // The file name is dropped: /a/b/c.pdf gives /a/b.
    return QFileInfo(path).absolutePath();
}

} // namespace

QString pdfLoadingAmountText(qint64 loadedBytes, std::optional<qint64> totalBytes)
{
    const auto megabytes = [](qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1); };
    // A missing total and one of zero or less are treated alike: only the loaded amount is shown.
    if (!totalBytes || *totalBytes < 1)
        return megabytes(loadedBytes) + QStringLiteral(" MB loaded");
    // With 2621440 of 10485760 bytes this reads "2.5 / 10.0 MB". One decimal is kept, so a total
    // below about 52,000 bytes reads as 0.0.
    return megabytes(loadedBytes) + QStringLiteral(" / ") + megabytes(*totalBytes) + QStringLiteral(" MB");
}

EmbeddedPdfViewPage::EmbeddedPdfViewPage(QString filePath, PdfDocumentConfig documentConfig,
                                         SharedPdfViewerControllerHolder &holder, QWidget *parent)
    : QWidget(parent)
    , m_filePath(std::move(filePath))
    , m_config(std::move(documentConfig))
    , m_holder(holder)
{
    setObjectName(QStringLiteral("EmbeddedPdfViewPage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    // A refused path leaves m_viewer and m_indicator null for the life of the page, which is why
    // the other methods test them. The holder is not told of an opening and no signal is
    // connected.
    if (!isAbsolutePdfFilePath(m_filePath)) {
        reportError(ErrorReport{
            QStringLiteral("Invalid argument (filePath): EmbeddedPdfViewPage requires an absolute "
                           "filesystem path.: \"%1\"")
                .arg(m_filePath),
            captureStackTrace(), QStringLiteral("while preparing PDF file ") + m_filePath});
        m_errorBanner = errorBanner(m_config, m_filePath);
        m_errorBanner->setParent(this);
        return;
    }

    qDebug().noquote() << QStringLiteral("[PdfDownload] Opening %1 from %2")
                              .arg(m_config.pdfFileName, directoryOf(m_filePath));

    m_viewer = new PdfViewer(this);
    // Before the distribution is read: the place the document reopens at may bring its own.
    m_holder.notifyOpening(m_filePath);
    // The navigation state is looked up by document type, not by path.
    PdfNavigationSessionState &state = PdfNavigationSessionState::of(m_config.type);
    // m_isVisible still has its initial value of true here, so the viewer opens active; the first
    // parent or show event brings the flag in line with the tab.
    m_viewer->open(m_filePath, &m_holder.controller(), viewerParams(state.pageDistribution()));
    // The guarded pointer turns a colour change that arrives after the viewer is gone into a
    // no-op.
    followPdfPageColors(this, [viewer = QPointer<PdfViewer>(m_viewer)](const PdfPageColors &colors) {
        if (viewer)
            viewer->setPageColors(colors);
    });
    // Made after the viewer, so that as the later sibling it is stacked above it.
    m_indicator = new HandbookPageIndicatorOverlay(m_holder, this);
    m_indicator->setInsetArea(m_viewer->viewport());

    connect(&state, &PdfNavigationSessionState::pageDistributionChanged, this,
            &EmbeddedPdfViewPage::applyDistribution);
    // A searcher is replaced whenever a viewer becomes ready, and the new one does not know
    // whether this page is on screen, so it is given the page's state here. The handle is null
    // when the searcher was only removed.
    connect(&m_holder, &SharedPdfViewerControllerHolder::textSearcherChanged, this, [this] {
        if (PdfTextSearcherHandle *searcher = m_holder.textSearcher())
            searcher->setActive(m_isVisible);
    });
}

// Left to itself, Qt would drop the connection only in the QObject destructor, which runs after
// the members of this class are destroyed and the child widgets deleted.
EmbeddedPdfViewPage::~EmbeddedPdfViewPage()
{
    // The viewer, destroyed with the children after this, clears the holder's searcher: the
    // holder must not call back into a page that is no longer one.
    disconnect(&m_holder, nullptr, this, nullptr);
}

// Builds the complete parameter set on each call, from the given distribution and the page's
// current visibility and theme. The callbacks stay with the viewer, so they capture the holder or
// copies of values; only the link handler needs the page, and it holds a guarded pointer. The
// holder is captured as a plain pointer and must therefore outlive the viewer.
PdfViewerParams EmbeddedPdfViewPage::viewerParams(PdfPageDistribution distribution)
{
    PdfViewerParams params;
    params.active = m_isVisible;
    params.margin = 8;
    params.backgroundColor = QColor(158, 158, 158);
    const bool horizontal = distribution == PdfPageDistribution::horizontalSingle;
    // Distributions other than these two leave layoutPages as PdfViewerParams initialises it.
    if (distribution == PdfPageDistribution::verticalDouble)
        params.layoutPages = &handbookVerticalDoublePageLayout;
    else if (horizontal)
        params.layoutPages = &handbookHorizontalPageLayout;
    // The anchors follow the reading direction: left and right edges when pages run sideways, top
    // and bottom otherwise. The mouse wheel is turned sideways in the same case.
    params.pageAnchor = horizontal ? PdfPageAnchor::left : PdfPageAnchor::top;
    params.pageAnchorEnd = horizontal ? PdfPageAnchor::right : PdfPageAnchor::bottom;
    params.scrollHorizontallyByMouseWheel = horizontal;
    // An opacity of 0.54 becomes an alpha of 138 out of 255.
    params.pageDropShadow = PdfPageDropShadow{QColor(0, 0, 0, qRound(0.54 * 255)), QPointF(2, 2), 4, 2};
    params.panAxis = PdfPanAxis::free;
    params.renderAnnotations = true;
    params.pageColors = pdfPageColorsFor(this);
    params.maxImageBytesCachedOnMemory = pdfViewerImageCacheBytes();
    params.imageCacheBudget = sharedPdfImageCacheBudget();
    params.linkColor = pdfLinkColor(appTheme(this));
    // Page texts kept between runs, per verified version of the document.
    params.textIndexPath = pdfTextIndexPathFor(m_config, m_filePath).value_or(QString());

    QPointer<EmbeddedPdfViewPage> self(this);
    // Following a link runs as a detached task that can outlast the page, so the page is tested
    // when the link is tapped and again when a failure comes back.
    params.onLinkTap = [self](const PdfLink &link) {
        if (!self)
            return;
        // The failure message is only for a page whose tab is on screen at that moment.
        auto onFailure = [self] {
            if (self)
                self->showTransientFailure();
        };
        startDetached(followPdfLink(link, self->m_holder, onFailure, self->m_launcher),
                      QStringLiteral("while following a PDF link"));
    };
    // Copies, because the viewer is a child widget: while the page is being destroyed its own
    // members go first, and the viewer with these callbacks only afterwards.
    const PdfDocumentConfig config = m_config;
    const QString path = m_filePath;
    params.loadingBannerBuilder = [config](qint64 loaded, std::optional<qint64> total) {
        return loadingBanner(config, loaded, total);
    };
    params.errorBannerBuilder = [config, path](const QString &error, const QString &stackTrace) {
        // The viewer reports a failed load without a trace of its own; the report still
        // carries one, taken where the failure arrives.
        reportError(ErrorReport{error, stackTrace.isEmpty() ? captureStackTrace() : stackTrace,
                                QStringLiteral("while rendering PDF file ") + path});
        return errorBanner(config, path);
    };
    // Captured in place of the page for the same reason: the callbacks below can still run when
    // the page's members are gone.
    SharedPdfViewerControllerHolder *holder = &m_holder;
    params.onViewerReady = [holder](const std::shared_ptr<PdfDocument> &document,
                                    PdfViewerController *controller) {
        // A new searcher over this viewer; the holder disposes the one it replaces.
        holder->replaceTextSearcher(new ViewerTextSearcher(
            new PdfTextSearchService(controller, PdfTextSearchService::kDefaultContextLength), *holder));
        // A weak pointer, so that a waiting outline load does not keep a closed document alive.
        // Once the load has begun, the locked pointer holds the document until the outline is
        // read.
        std::weak_ptr<PdfDocument> weak = document;
        startDetached(loadPdfOutlineSafely(*holder,
                                           [weak]() -> QCoro::Task<QList<PdfOutlineNode>> {
                                               const std::shared_ptr<PdfDocument> doc = weak.lock();
                                               if (!doc)
                                                   throw std::runtime_error("the document was closed");
                                               co_return co_await doc->loadOutline();
                                           }),
                      QStringLiteral("while loading the PDF outline"));
    };
    // Success hands the document to the holder. Failure is logged and reported, and leaves the
    // holder's document reference as it was.
    params.onDocumentLoadFinished = [holder, config, path](const std::shared_ptr<PdfDocument> &document,
                                                           bool succeeded) {
        if (succeeded) {
            holder->replaceDocumentRef(document);
            return;
        }
        qDebug().noquote() << QStringLiteral(
                                  "[PdfDownload] PdfDownload error: viewer load failed for %1 from %2")
                                  .arg(config.pdfFileName, directoryOf(path));
        reportError(ErrorReport{QStringLiteral("PDF load finished unsuccessfully for %1.").arg(path),
                                captureStackTrace(), QStringLiteral("while loading PDF file ") + path});
    };
    // Only the loss of the document matters here, since a new one is handed over when its load
    // finishes. The document, the searcher and the outline are cleared together, so that none of
    // them stays behind for a document that is gone.
    params.onDocumentChanged = [holder](const std::shared_ptr<PdfDocument> &document) {
        if (document)
            return;
        holder->replaceDocumentRef(nullptr);
        holder->replaceTextSearcher(nullptr);
        holder->replaceOutline(std::nullopt);
    };
    params.onKeyEvent = [holder](QKeyEvent *event) {
        const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
        // An empty result means that the key was not a page key, and is passed on as not handled.
        return handlePdfViewerPageKey(*holder, event->key(), shift).value_or(false);
    };
    // The searcher is looked up at each paint instead of being captured, because the holder
    // replaces it during the life of the viewer. Without a searcher nothing is drawn over the
    // page.
    params.pagePaintCallbacks = {[holder](QPainter &painter, const QRectF &pageRect, int pageNumber) {
        if (PdfTextSearcherHandle *searcher = holder->textSearcher())
            searcher->paintPageMatches(painter, pageRect, pageNumber);
    }};
    return params;
}

// Runs on the navigation state's signal. The whole parameter set is replaced, because the layout,
// the anchors and the wheel direction all depend on the distribution.
void EmbeddedPdfViewPage::applyDistribution(PdfPageDistribution distribution)
{
    if (!m_viewer)
        return;
    m_viewer->setParams(viewerParams(distribution));
    // The new layout is in place after this event; fit it then, if the page is still here.
    runAfterFrame(this, [this] {
        startDetached(fitPdfToCurrentDistribution(m_holder.controller()),
                      QStringLiteral("while fitting the PDF to its page distribution"));
    });
}

bool EmbeddedPdfViewPage::event(QEvent *event)
{
    // The visibility and bookmark scopes are looked up from the page's place in the widget tree,
    // so they are looked up again when the page gets another parent or is shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        followVisibility();
        // The bookmarks are published above the page; the indicator marks the bookmarked pages.
        if (m_indicator) {
            PdfBookmarksController *bookmarks = PdfBookmarksScope.maybeOf(this);
            // Null when no bookmark scope is found, so that the indicator does not keep the list
            // of a former place.
            m_indicator->setBookmarks(bookmarks ? &bookmarks->bookmarks(m_config.type) : nullptr);
        }
    }
    // Only the first show asks for the focus here; later returns get it from followVisibility()
    // when the visibility changes. That method has already run above, so m_isVisible is current
    // and a page first shown in a hidden tab asks for nothing.
    if (event->type() == QEvent::Show && !m_everShown) {
        m_everShown = true;
        if (m_isVisible)
            runAfterFrame(this, [this] { takeKeyboardFocus(); });
    }
    // The base class still gets the event in every case, since the page only watches it.
    return QWidget::event(event);
}

// Both callers defer this by a frame, so each condition is tested at the moment of the call: the
// page may have been hidden or covered since it was scheduled.
void EmbeddedPdfViewPage::takeKeyboardFocus()
{
    // Page keys work at once after a chord, the rail or the history brought the document up,
    // unless the user is typing in a field or a popover or dialog holds the keys.
    if (!m_viewer || !m_isVisible || !m_viewer->isVisible() || m_viewer->hasFocus())
        return;
    if (AppActionDispatcher::focusIsInEditableText())
        return;
    if (const RouteStack *routes = RouteStackScope.maybeOf(this); routes && routes->isCovered(this))
        return;
    m_viewer->setFocus(Qt::OtherFocusReason);
}

// Serves both the widget events and the visibility object's own change signal. It subscribes again
// only when a different object is found; connecting to the same one twice would run it twice for
// each change.
void EmbeddedPdfViewPage::followVisibility()
{
    PdfViewerVisibility *visibility = PdfViewerVisibilityScope.maybeOf(this);
    if (visibility != m_visibility) {
        // The guarded pointer is null if the former object was destroyed, and its connections went
        // with it.
        if (m_visibility)
            disconnect(m_visibility, nullptr, this, nullptr);
        m_visibility = visibility;
        if (visibility)
            connect(visibility, &Observable::changed, this, &EmbeddedPdfViewPage::followVisibility);
    }
    const bool visible = isPdfViewerVisibleOf(this);
    // Reached on many events that change nothing; stopping here avoids switching the viewer and
    // taking the focus again.
    if (visible == m_isVisible)
        return;
    m_isVisible = visible;
    if (m_viewer)
        m_viewer->setActive(visible);
    // The deferred steps read m_isVisible when they run, so if the tab is hidden and shown within
    // one frame, both calls apply the final state.
    runAfterFrame(this, [this] {
        applySearcherActivity();
        takeKeyboardFocus();
    });
}

// There is no searcher until the viewer is ready. One that arrives later gets the same state from
// the textSearcherChanged handler in the constructor.
void EmbeddedPdfViewPage::applySearcherActivity()
{
    if (PdfTextSearcherHandle *searcher = m_holder.textSearcher())
        searcher->setActive(m_isVisible);
}

void EmbeddedPdfViewPage::showTransientFailure()
{
    // The failure can arrive long after the tap, so the tab's visibility is asked for afresh
    // instead of being taken from m_isVisible.
    if (isPdfViewerVisibleOf(this) && isVisible())
        Snackbar::showMessage(this, QStringLiteral("Unable to open the link on this device."));
}

// The page has no layout, so its children get their size here. The viewer and the error banner
// never exist together, and the indicator is placed last, once the viewer has its new geometry.
void EmbeddedPdfViewPage::resizeEvent(QResizeEvent *)
{
    if (m_viewer)
        m_viewer->setGeometry(rect());
    if (m_errorBanner)
        m_errorBanner->setGeometry(rect());
    if (m_indicator)
        m_indicator->reposition();
}

} // namespace quillmere
