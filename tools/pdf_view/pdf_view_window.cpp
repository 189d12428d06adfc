/*
 * Builds a main window around the PDF viewer and connects its toolbar, outline, thumbnails and
 * search field to one shared controller. The constructor sets up the widgets and callbacks and
 * then opens the file; the rest waits for the viewer's ready callback, which creates the searcher,
 * fills both docks and applies what prepare() stored. Until then m_search is null, and the code
 * that uses it has to check. Signals from the controller and the searcher lead back to
 * refreshStatus(), which rewrites the page and match labels from their current state.
 */
#include "pdf_view_window.h"

#include "navigation/pdf_navigation_session_state.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "platform/core/link_scheme_policy.h"
#include "views/popover/zoom_popover.h"

#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_image_cache_budget.h"
#include "pdfviewer/pdf_page_image_view.h"
#include "pdfviewer/pdf_text_search_service.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// The parameters are taken by value because they live in the coroutine's frame: the shared pointer
// keeps the document alive across the suspension, and the QPointer turns null if the window is
// deleted meanwhile.
QCoro::Task<> loadOutline(QPointer<PdfViewWindow> window, std::shared_ptr<PdfDocument> document,
                          std::function<void(QList<PdfOutlineNode>)> done)
{
    QList<PdfOutlineNode> outline;
    try {
        // An outline that cannot be read is treated like an empty one: the list stays as it was
        // declared, and the caller shows its placeholder.
        outline = co_await document->loadOutline();
    } catch (const std::exception &) {
    }
    // The callback captures the window as a raw pointer, so it may be called only while the window
    // still exists.
    if (window)
        done(outline);
}

} // namespace

// Members are initialized in the order of their declaration, and m_holder has to stay declared
// before m_controller, which is taken from it.
PdfViewWindow::PdfViewWindow(const QString &filePath, QWidget *parent)
    : QMainWindow(parent)
    , m_filePath(filePath)
    , m_budget(std::make_shared<PdfImageCacheBudget>(240 * kMiB))
    , m_holder(new SharedPdfViewerControllerHolder(this))
    , m_controller(&m_holder->controller())
    , m_viewer(new PdfViewer(this))
    , m_outline(new QTreeWidget(this))
    , m_thumbnails(new QWidget)
    , m_query(new QLineEdit(this))
    , m_page(new QLabel(this))
    , m_matches(new QLabel(this))
{
    setWindowTitle(QStringLiteral("pdfview — %1").arg(filePath));
    setCentralWidget(m_viewer);

    QToolBar *bar = addToolBar(QStringLiteral("View"));
    bar->addAction(QStringLiteral("Zoom −"), this, [this] { m_controller->zoomDown(); });
    bar->addAction(QStringLiteral("Zoom +"), this, [this] { m_controller->zoomUp(); });
    // Passing the current centre along with the new scale keeps the same spot in view while the
    // zoom changes.
    bar->addAction(QStringLiteral("Fit width"), this, [this] {
        m_controller->setZoom(m_controller->centerPosition(), m_controller->coverScale());
    });
    // The application's zoom popover over this viewer, with the fits of a vertical document.
    QAction *zoomPopover = bar->addAction(QStringLiteral("Zoom…"));
    // The button is looked up when the action fires, so a click and openZoomPopover() both place
    // the popover at the same widget.
    connect(zoomPopover, &QAction::triggered, this, [this, bar, zoomPopover] {
        openPdfZoomPopover(bar->widgetForAction(zoomPopover), *m_controller,
                           PdfNavigationSessionState::of(PdfDocumentType::handbook));
    });
    m_zoomPopover = zoomPopover;
    // The page number is empty while no page is shown, and the button then does nothing.
    bar->addAction(QStringLiteral("◀"), this, [this] {
        if (auto page = m_controller->pageNumber())
            m_controller->goToPage(*page - 1);
    });
    bar->addAction(QStringLiteral("▶"), this, [this] {
        if (auto page = m_controller->pageNumber())
            m_controller->goToPage(*page + 1);
    });
    bar->addWidget(m_page);
    bar->addSeparator();
    m_query->setPlaceholderText(QStringLiteral("Search"));
    m_query->setClearButtonEnabled(true);
    m_query->setMaximumWidth(240);
    bar->addWidget(m_query);
    bar->addAction(QStringLiteral("↑"), this, [this] { goToMatch(-1); });
    bar->addAction(QStringLiteral("↓"), this, [this] { goToMatch(1); });
    bar->addWidget(m_matches);
    // Any change of the text starts a search, also one made by the clear button or by setText() in
    // handleReady().
    connect(m_query, &QLineEdit::textChanged, this, &PdfViewWindow::search);
    connect(m_query, &QLineEdit::returnPressed, this, [this] { goToMatch(1); });

    m_outline->header()->hide();
    auto *outlineDock = new QDockWidget(QStringLiteral("Outline"), this);
    outlineDock->setWidget(m_outline);
    addDockWidget(Qt::LeftDockWidgetArea, outlineDock);
    auto *scroll = new QScrollArea(this);
    // The thumbnails are added later, when the document is ready; a resizable widget lets the
    // scroll area follow the layout as it grows. setWidget() also gives the parentless
    // m_thumbnails its owner.
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_thumbnails);
    auto *thumbnailDock = new QDockWidget(QStringLiteral("Thumbnails"), this);
    thumbnailDock->setWidget(scroll);
    addDockWidget(Qt::LeftDockWidgetArea, thumbnailDock);
    tabifyDockWidget(outlineDock, thumbnailDock);
    outlineDock->raise();

    connect(m_controller, &PdfViewerController::changed, this, &PdfViewWindow::refreshStatus);

    PdfViewerParams params;
    params.imageCacheBudget = m_budget;
    params.maxImageBytesCachedOnMemory = 140 * kMiB;
    // An alpha of 31 out of 255 is about 12 percent, so the text under a link stays readable.
    params.linkColor = QColor(201, 168, 76, 31);
    params.onLinkTap = [this](const PdfLink &link) { handleLink(link); };
    params.onViewerReady = [this](const std::shared_ptr<PdfDocument> &document, PdfViewerController *) {
        handleReady(document);
    };
    // The path is copied into the callback, since the constructor's reference may be gone when an
    // error is reported.
    params.errorBannerBuilder = [filePath](const QString &error, const QString &) {
        auto *label = new QLabel(QStringLiteral("Cannot open %1:\n%2").arg(filePath, error));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    params.loadingBannerBuilder = [](qint64, std::optional<qint64> total) {
        return new QLabel(QStringLiteral("Loading %1 bytes…").arg(total.value_or(0)));
    };
    // Pages can be painted before the searcher exists, hence the test. The pointer is read at each
    // paint, so the searcher created later is picked up without registering again.
    params.pagePaintCallbacks.append([this](QPainter &painter, const QRectF &rect, int page) {
        if (m_search)
            m_search->paintPageMatches(painter, rect, page);
    });
    // Comes after the parameters are complete, because they are handed over with this call.
    m_viewer->open(filePath, m_controller, params);
    m_viewer->setFocus();
}

PdfViewWindow::~PdfViewWindow() = default;

// Has an effect only if called before the document is ready, since handleReady() is where the two
// values are read.
void PdfViewWindow::prepare(int pageNumber, const QString &query)
{
    m_initialPage = pageNumber;
    m_initialQuery = query;
}

// Expects to run once per window, as a widget takes a single layout. The searcher is created first
// because the initial query at the end needs it.
void PdfViewWindow::handleReady(const std::shared_ptr<PdfDocument> &document)
{
    // The application's searcher: its pattern, start page, first jump and serialized jumps.
    m_search = new ViewerTextSearcher(new PdfTextSearchService(m_controller), *m_holder);
    m_holder->replaceTextSearcher(m_search);
    // The highlights are drawn by the page paint callback, so new matches become visible only with
    // a repaint of the viewport.
    connect(m_search, &ViewerTextSearcher::changed, this, [this] {
        refreshStatus();
        m_viewer->viewport()->update();
    });

    auto *layout = new QVBoxLayout(m_thumbnails);
    for (int page = 1; page <= document->pageCount(); ++page) {
        auto *image = new PdfPageImageView(document, page, m_thumbnails);
        image->setImageHeight(160);
        image->setToolTip(QString::number(page));
        connect(image, &PdfPageImageView::clicked, this,
                [this](int number) { m_controller->goToPage(number); });
        layout->addWidget(image);
    }

    (void)loadOutline(this, document, [this](QList<PdfOutlineNode> outline) {
        fillOutline(nullptr, outline);
        // The placeholder carries no destination, so activating it does nothing.
        if (outline.isEmpty())
            m_outline->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("(no outline)")}));
    });
    connect(m_outline, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // Entries without a destination have no data under this role and give an invalid QVariant.
        const QVariant destination = item->data(0, Qt::UserRole);
        if (destination.isValid())
            m_controller->goToDestination(destination.value<PdfDestination>());
    });
    if (m_initialPage > 0)
        m_controller->goToPage(m_initialPage);
    // setText() emits textChanged, which runs search(); no separate call is needed. The page jump
    // comes first, so the search starts after it was requested.
    if (!m_initialQuery.isEmpty())
        m_query->setText(m_initialQuery);
    refreshStatus();
}

// Walks the tree depth first and keeps the order of the nodes. A null parent puts the items at the
// top level; the tree widget owns them either way.
void PdfViewWindow::fillOutline(QTreeWidgetItem *parent, const QList<PdfOutlineNode> &nodes)
{
    for (const PdfOutlineNode &node : nodes) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_outline);
        item->setText(0, node.title);
        if (node.destination)
            item->setData(0, Qt::UserRole, QVariant::fromValue(*node.destination));
        fillOutline(item, node.children);
    }
}

// A destination inside the document wins over an address. An address is opened only in the form
// launchableLinkAddress() returns; an empty result is reported in the status bar and nothing is
// launched.
void PdfViewWindow::handleLink(const PdfLink &link)
{
    if (link.destination) {
        m_controller->goToDestination(*link.destination);
        return;
    }
    if (const std::optional<QUrl> url = launchableLinkAddress(QUrl(link.address))) {
        if (!QDesktopServices::openUrl(*url))
            statusBar()->showMessage(QStringLiteral("No application opened %1").arg(link.address), 4000);
    } else {
        statusBar()->showMessage(QStringLiteral("Refused link %1 (unsupported scheme)").arg(link.address),
                                 4000);
    }
}

void PdfViewWindow::search()
{
    if (!m_search)
        return;
    m_search->startTextSearch(m_query->text());
}

// Steps through the matches and wraps around at both ends. Without matches it returns early, which
// also keeps the count in the modulo above zero.
void PdfViewWindow::goToMatch(int delta)
{
    if (!m_search || m_search->matches().isEmpty())
        return;
    const int count = int(m_search->matches().size());
    // With no current match the start lies just outside the list. For 5 matches, forward gives (-1
    // + 1 + 5) % 5 = 0, the first, and backward gives (5 - 1 + 5) % 5 = 4, the last. Adding the
    // count keeps the left side of % from going negative.
    const int current = m_search->currentIndex().value_or(delta > 0 ? -1 : count);
    (void)m_search->goToMatchOfIndex((current + delta + count) % count);
}

void PdfViewWindow::refreshStatus()
{
    const auto page = m_controller->pageNumber();
    m_page->setText(page ? QStringLiteral(" %1 / %2  %3% ")
                               .arg(*page)
                               .arg(m_controller->pageCount())
                               .arg(qRound(m_controller->zoom() * 100))
                         : QString());
    // The label stays empty when no search runs and nothing was found; a running search shows its
    // count even at 0.
    if (!m_search || (!m_search->isSearching() && !m_search->hasMatches())) {
        m_matches->setText(QString());
        return;
    }
    const auto current = m_search->currentIndex();
    const auto searching = m_search->service().searchingPageNumber();
    // Indexes count from 0 and the label from 1: index 2 of 12 matches while page 7 is searched
    // reads "3 of 12 matches, searching page 7".
    m_matches->setText(
        QStringLiteral(" %1%2 matches%3")
            .arg(current ? QStringLiteral("%1 of ").arg(*current + 1) : QString())
            .arg(m_search->matches().size())
            .arg(searching ? QStringLiteral(", searching page %1").arg(*searching) : QString()));
}

// Goes through the action, so it takes the same path as a click on the button.
void PdfViewWindow::openZoomPopover()
{
    m_zoomPopover->trigger();
}

} // namespace quillmere
