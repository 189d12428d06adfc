/*
 * Lists the libraries the application uses and, for a chosen one, shows its licence texts.
 * AboutLibrariesTab switches a stacked layout between a spinner, a message, the searchable list
 * and a PackageLicensesView made on demand. The first showing starts one detached load, which
 * groups the entries by package; m_loaded then opens the way for the list and for focus requests.
 * A change of the search text rebuilds the rows from m_licenses. A row's click opens the package's
 * page, and its back signal leads through clearSelection to the list at its former scroll
 * position.
 */
#include "views/dialogs/about_libraries_tab.h"

#include "foundation/async.h"
#include "input/focus_request.h"
#include "theme/theme_notifier.h"
#include "views/material/app_search_field.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/editable_text.h"
#include "views/material/highlighted_text.h"
#include "views/material/icon_button.h"
#include "views/material/material_button_base.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_folding.h"
#include "views/material/text_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kChevron = 0xe5cc;
constexpr SymbolCodePoint kBackArrow = 0xe5c4;

// A thin rule across the list, in the middle of its height.
class Divider : public QWidget
{
public:
    explicit Divider(int height, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() / 2.0 - 0.5, width(), 1),
                         appTheme(this).color(&color::ColorScheme::outlineVariant));
    }
};

// One library of the list: its name with the search's matches marked, how many licences it
// has, and a chevron.
class LibraryRow : public MaterialButtonBase
{
public:
    LibraryRow(const QString &name, int count, const QString &query, QWidget *parent = nullptr)
        : MaterialButtonBase(parent)
    {
        setObjectName(QStringLiteral("about-library-row"));
        const QString subtitle =
            count == 1 ? QStringLiteral("1 license") : QString::number(count) + QStringLiteral(" licenses");
        setAccessibleName(name + QStringLiteral(", ") + subtitle);
        setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        m_name = new HighlightedText(name, query, TextRole::bodyLarge);
        // Lets clicks and hovering over the text pass through to the row, which is the button.
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *count_ = new TextView(subtitle, TextRole::bodyMedium);
        count_->setColorRole(&color::ColorScheme::onSurfaceVariant);
        count_->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_name);
        column->addWidget(count_);
        auto *row = new QHBoxLayout(this);
        // The 48 on the right keeps the texts clear of the chevron, which paintEvent draws without
        // a widget: in a row 760 wide the texts end at 712 and the chevron spans 720 to 744.
        row->setContentsMargins(16, 8, 48, 8);
        row->addLayout(column, 1);
        setMinimumHeight(64);
    }

    QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QSize(0, 64)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const qreal opacity = stateLayerOpacity(); opacity > 0)
            painter.fillRect(rect(), theme.color(&color::ColorScheme::onSurface, opacity));
        if (isFocusVisible()) {
            painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
            painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        paintSymbol(painter, QRectF(width() - 40, 0, 24, height()), kChevron, 24,
                    theme.color(&color::ColorScheme::onSurfaceVariant), false, mirrorFor(this, true));
    }

private:
    HighlightedText *m_name;
};

// Font and colour are written into each paragraph, so the result fits only the theme it was made
// with. An indent of 2 becomes a left margin of 32 pixels; kCentred is tested first because it
// stands for centring and not for a depth.
QString paragraphsHtml(const QList<LicenseParagraph> &paragraphs, const AppTheme &theme)
{
    const TextStyle &style = theme.text.bodyMedium;
    const QString font = QStringLiteral("font-family:'%1'; font-size:%2px; color:%3;")
                             .arg(style.font.family())
                             .arg(style.font.pixelSize())
                             .arg(theme.color(&color::ColorScheme::onSurface).name(QColor::HexRgb));
    QString html;
    for (const LicenseParagraph &paragraph : paragraphs) {
        // Licence texts can hold angle brackets, as in "<year>", which rich text would take for
        // tags. Below, the text is filled in last or together with the font, so a percent sign
        // followed by a digit in it is not taken for a place marker.
        const QString text = paragraph.text.toHtmlEscaped();
        if (paragraph.indent == LicenseParagraph::kCentred)
            html +=
                QStringLiteral("<p align=\"center\" style=\"%1 font-weight:700; margin-bottom:8px;\">%2</p>")
                    .arg(font, text);
        else
            html += QStringLiteral("<p style=\"%1 margin-left:%2px; margin-bottom:8px;\">%3</p>")
                        .arg(font)
                        .arg(16 * paragraph.indent)
                        .arg(text);
    }
    return html;
}

// One licence's paragraphs as a selectable text, set in the theme it finds above itself.
class LicenseParagraphsLabel : public QLabel
{
public:
    explicit LicenseParagraphsLabel(QList<LicenseParagraph> paragraphs)
        : m_paragraphs(std::move(paragraphs))
    {
        setObjectName(QStringLiteral("about-license-text"));
        setTextFormat(Qt::RichText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        rebuild();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // The HTML has font and colour baked in, so a new palette or a new parent needs new HTML.
        // The first build, in the constructor, runs before the label has a parent.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            rebuild();
    }

private:
    void rebuild() { setText(paragraphsHtml(m_paragraphs, appTheme(this))); }

    QList<LicenseParagraph> m_paragraphs;
};

QScrollArea *scrollingColumn(QWidget *parent, QWidget *column)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(column);
    // setWidget() switches the column's background fill on, so this has to come after it.
    column->setAutoFillBackground(false);
    return scroll;
}

} // namespace

PackageLicensesView::PackageLicensesView(const QString &packageName, const QList<LicenseEntry> &entries,
                                         QWidget *parent)
    : QWidget(parent)
    , m_packageName(packageName)
{
    setObjectName(QStringLiteral("about-package-licenses"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 16, 0);
    header->setSpacing(8);
    auto *back = new IconButton(kBackArrow, QStringLiteral("Back to Libraries"));
    back->setObjectName(QStringLiteral("about-package-back"));
    back->setMirrorInRightToLeft(true);
    new AutoDismissTooltip(back, QStringLiteral("Back to Libraries"));
    connect(back, &QAbstractButton::clicked, this, &PackageLicensesView::backRequested);
    auto *title = new TextView(packageName, TextRole::titleMedium);
    header->addWidget(back);
    header->addWidget(title, 1);
    layout->addLayout(header);

    auto *column = new QWidget;
    auto *texts = new QVBoxLayout(column);
    texts->setContentsMargins(24, 8, 24, 24);
    texts->setSpacing(0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            texts->addWidget(new Divider(32));
        const QList<LicenseParagraph> paragraphs = entries.at(i).paragraphs();
        m_paragraphs += paragraphs;
        texts->addWidget(new LicenseParagraphsLabel(paragraphs));
    }
    // The scroll area stretches the column to at least its own height; this keeps a short licence
    // at the top.
    texts->addStretch(1);
    layout->addWidget(scrollingColumn(this, column), 1);
}

AboutLibrariesTab::AboutLibrariesTab(LicenseLoader loadLicenses, FocusRequest *searchFocus, QWidget *parent)
    : QWidget(parent)
    , m_loader(std::move(loadLicenses))
    , m_searchFocus(searchFocus)
    , m_pages(new QStackedLayout(this))
    , m_query(new EditableText(QString(), this))
{
    setObjectName(QStringLiteral("about-libraries-tab"));
    if (!m_loader)
        m_loader = loadAppLicenses;

    // While loading: a centred spinner.
    auto *waiting = new QWidget;
    auto *waitingLayout = new QVBoxLayout(waiting);
    m_spinner = new CircularProgressIndicator;
    waitingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(waiting);

    // A message in place of the list.
    auto *messagePage = new QWidget;
    auto *messageLayout = new QVBoxLayout(messagePage);
    messageLayout->setContentsMargins(24, 24, 24, 24);
    m_message = new TextView(QString(), TextRole::bodyLarge);
    m_message->setObjectName(QStringLiteral("about-libraries-message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    messageLayout->addWidget(m_message, 0, Qt::AlignCenter);
    // Page 1, after the spinner: showMessage() and message() address it by this index, so the
    // order of these addWidget() calls matters.
    m_pages->addWidget(messagePage);

    // The list with its search field.
    m_listPage = new QWidget;
    auto *listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_search = new AppSearchField(m_query, QStringLiteral("Search libraries"));
    m_search->setObjectName(QStringLiteral("about-libraries-search"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 16, 16, 8);
    searchRow->addWidget(m_search);
    listLayout->addLayout(searchRow);
    m_list = new QWidget;
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_listScroll = scrollingColumn(m_listPage, m_list);
    m_listScroll->setObjectName(QStringLiteral("about-libraries-list"));
    listLayout->addWidget(m_listScroll, 1);
    m_noMatch = new TextView(QStringLiteral("No library matches your search."), TextRole::bodyLarge);
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setColorRole(&color::ColorScheme::onSurfaceVariant);
    m_noMatch->hide();
    listLayout->addWidget(m_noMatch, 1);
    m_pages->addWidget(m_listPage);
    connect(m_query, &EditableText::textChanged, this, [this] { rebuildList(); });

    if (m_searchFocus)
        connect(m_searchFocus, &Observable::changed, this, &AboutLibrariesTab::consumeFocusRequest);
}

AboutLibrariesTab::~AboutLibrariesTab()
{
    *m_alive = false;
}

// The load waits for the first showing, so a dialog that stays on License does not read the
// libraries. A focus request posted while the tab was hidden is picked up here.
void AboutLibrariesTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
    consumeFocusRequest();
}

// Runs once per tab: the flag is set before the coroutine starts and is not cleared on failure.
void AboutLibrariesTab::load()
{
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    startDetached(loadLicenses(), QStringLiteral("while loading the library licenses"));
}

// An exception from the loader or from the grouping counts as one failure. The result stays in
// locals until the shared flag has been tested, since the tab can be gone when the await returns.
QCoro::Task<> AboutLibrariesTab::loadLicenses()
{
    const std::shared_ptr<bool> alive = m_alive;
    QList<PackageLicenses> grouped;
    bool failed = false;
    try {
        const QList<LicenseEntry> entries = co_await m_loader();
        grouped = groupLicensesByPackage(entries, QStringLiteral("quillmere"));
    } catch (...) {
        failed = true;
    }
    if (!*alive)
        co_return;
    m_failed = failed;
    // After a failure m_loaded is false, and rebuildList(), clearSelection() and
    // consumeFocusRequest() test it, so none of them replaces the message with the list.
    m_loaded = !failed;
    m_licenses = grouped;
    if (failed) {
        showMessage(QStringLiteral("The library licenses could not be loaded."));
    } else {
        m_pages->setCurrentWidget(m_listPage);
        rebuildList();
    }
    // Emitted once the state and the page are in place, so a slot can read message() or
    // visiblePackages() at once.
    Q_EMIT loadedChanged();
    consumeFocusRequest();
}

void AboutLibrariesTab::showMessage(const QString &text)
{
    m_message->setText(text);
    m_pages->setCurrentIndex(1);
}

// Answers the text standing in place of the rows, or an empty string while loading, with rows
// listed or with a package open. isVisibleTo(this) is needed because isVisible() would be false
// whenever the tab itself is hidden.
QString AboutLibrariesTab::message() const
{
    if (m_pages->currentIndex() == 1)
        return m_message->text();
    if (m_pages->currentWidget() == m_listPage && m_noMatch->isVisibleTo(this))
        return m_noMatch->text();
    return QString();
}

QString AboutLibrariesTab::searchText() const
{
    return m_query->text();
}

QStringList AboutLibrariesTab::allPackages() const
{
    QStringList names;
    for (const PackageLicenses &package : m_licenses)
        names.append(package.first);
    return names;
}

QStringList AboutLibrariesTab::visiblePackages() const
{
    QStringList names;
    for (const PackageLicenses &package : m_licenses) {
        if (searchTextMatches(package.first, m_query->text()))
            names.append(package.first);
    }
    return names;
}

// Throws the old rows away and makes new ones for the matching packages, with the current query
// marked in them. The rows are deleted at once and not later, so this must not run from a row's
// own click.
void AboutLibrariesTab::rebuildList()
{
    if (!m_loaded)
        return;
    const QString query = m_query->text();
    // takeAt() hands over the item, and deleting that does not delete its widget, so both are
    // deleted. For the stretch at the end widget() is null and the first delete does nothing.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int count = 0;
    for (const PackageLicenses &package : m_licenses) {
        if (!searchTextMatches(package.first, query))
            continue;
        ++count;
        auto *row = new LibraryRow(package.first, int(package.second.size()), query, m_list);
        const QString name = package.first;
        connect(row, &QAbstractButton::clicked, this, [this, name] { selectPackage(name); });
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
    // An empty or blank query reports no count at all, which differs from a query that matches
    // nothing and reports 0.
    m_search->setResultCount(query.trimmed().isEmpty() ? std::nullopt : std::optional<int>(count));
    m_listScroll->setVisible(count > 0);
    m_noMatch->setVisible(count == 0);
}

void AboutLibrariesTab::selectPackage(const QString &package)
{
    const auto it = std::find_if(m_licenses.cbegin(), m_licenses.cend(),
                                 [&](const PackageLicenses &entry) { return entry.first == package; });
    if (it == m_licenses.cend())
        return;
    clearSelection();
    // The list's place is kept for the way back.
    m_listScrollPosition = m_listScroll->verticalScrollBar()->value();
    m_selected = package;
    m_packageView = new PackageLicensesView(it->first, it->second);
    connect(m_packageView, &PackageLicensesView::backRequested, this, [this] {
        clearSelection();
        runAfterFrame(this, [this] { m_search->input()->setFocus(Qt::OtherFocusReason); });
    });
    m_pages->addWidget(m_packageView);
    m_pages->setCurrentWidget(m_packageView);
    m_packageView->setFocus(Qt::OtherFocusReason);
}

void AboutLibrariesTab::clearSelection()
{
    m_selected.reset();
    if (m_packageView) {
        m_pages->removeWidget(m_packageView);
        // When the view's own backRequested leads here, the view is still on the call stack, so it
        // cannot be deleted directly.
        m_packageView->deleteLater();
        m_packageView = nullptr;
    }
    if (m_loaded) {
        m_pages->setCurrentWidget(m_listPage);
        // Copied now, as selectPackage() overwrites the member right after this call. A scroll bar
        // clamps a value to its range, which may not be up to date until the list has been laid
        // out, hence the delay.
        const int position = m_listScrollPosition;
        runAfterFrame(this, [this, position] { m_listScroll->verticalScrollBar()->setValue(position); });
    }
}

// Reached from the request's signal, from showEvent() and from the end of the load, so the request
// is met whichever of these comes last. consume() stands last in the condition so that a request
// is not used up while the tab cannot yet answer it.
void AboutLibrariesTab::consumeFocusRequest()
{
    // A request made while the list is still loading waits for it.
    if (!m_searchFocus || !isVisible() || !m_loaded || !m_searchFocus->consume())
        return;
    if (m_selected)
        clearSelection();
    runAfterFrame(this, [this] {
        // Tested again at this point because another tab or a package may have been opened in
        // between.
        if (m_search->isVisible())
            m_search->input()->setFocus(Qt::ShortcutFocusReason);
    });
}

} // namespace quillmere
