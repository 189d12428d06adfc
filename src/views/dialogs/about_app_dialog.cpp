/*
 * Builds the About dialog's content and opens it. showAboutAppDialog puts an AboutAppDialog into a
 * MaterialDialog and suspends until that closes, while a static flag keeps a second one out. The
 * constructor lays out header, tab strip and pages, then starts two detached coroutines that fill
 * in the version and the licence page; both test a shared flag after their await before touching a
 * widget. The tab strip switches the pages through a callback. The update insert belongs to no
 * layout, so placeInsert works out its geometry again on showing, resizing, a header change or a
 * slide step.
 */
#include "views/dialogs/about_app_dialog.h"

#include "constants/app_config.h"
#include "foundation/async.h"
#include "input/app_action_handlers.h"
#include "input/focus_request.h"
#include "theme/theme_notifier.h"
#include "views/dialogs/about_libraries_tab.h"
#include "views/dialogs/legal_text.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/bundled_image.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/icon_button.h"
#include "views/material/image_view.h"
#include "views/material/material_button.h"
#include "views/material/material_dialog.h"
#include "views/material/text_view.h"
#include "views/update/update_available_insert.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVariantAnimation>

#include <stdexcept>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kCloseIcon = 0xe5cd;
constexpr SymbolCodePoint kHistoryIcon = 0xe8b3;
const QSize kDialogSize(760, 680);
// The card gives way to the full window below this size, while AboutAppDialog::kCompactBelow
// switches the header at its own 600. The two have to stay equal for both changes to happen
// together.
constexpr int kFullWindowBelow = 600;
constexpr int kIconSize = 72;
constexpr int kTabStripHeight = 48;
constexpr int kTabSlideMs = 250;

bool &aboutDialogOpen()
{
    static bool open = false;
    return open;
}

// Reads from the Qt resources, hence the ":/" prefix: LICENSE is looked up as :/LICENSE. A file
// that cannot be opened throws, which keeps it distinct from an empty text.
QString readTextAsset(const QString &path)
{
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

// A rule across the tab, with room above and below.
class Rule : public QWidget
{
public:
    explicit Rule(int height, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // One pixel high in the middle: at a height of 33 the line starts at 33 / 2.0 - 0.5 = 16,
        // which leaves 16 pixels above and below it.
        painter.fillRect(QRectF(0, height() / 2.0 - 0.5, width(), 1),
                         appTheme(this).color(&color::ColorScheme::outlineVariant));
    }
};

} // namespace

// The dialog's two tabs as Material primary tabs: labels with an indicator under the selected
// one, which slides when the selection changes. Left and Right move between them.
class AboutTabStrip : public QWidget
{
public:
    explicit AboutTabStrip(QStringList labels, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_labels(std::move(labels))
    {
        setObjectName(QStringLiteral("about-tabs"));
        setAccessibleName(m_labels.join(QStringLiteral(", ")));
        // The description carries the selected label for assistive tools, so select() has to renew
        // it.
        setAccessibleDescription(m_labels.value(0));
        setFixedHeight(kTabStripHeight);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        m_slide.setDuration(kTabSlideMs);
        m_slide.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    // Called from select() once m_current has changed, for clicks, keys and selectTab() alike, but
    // not when the index stays the same or lies outside the labels. May be left empty.
    std::function<void(int)> onSelected;

    int current() const { return m_current; }

    void select(int index)
    {
        if (index == m_current || index < 0 || index >= m_labels.size())
            return;
        m_slide.stop();
        // Read before m_current is overwritten, because without a running slide
        // indicatorPosition() answers m_current. Going from tab 0 to tab 1, the slide runs from
        // 0.0 to 1.0.
        m_slide.setStartValue(indicatorPosition());
        m_slide.setEndValue(qreal(index));
        m_current = index;
        m_slide.start();
        setAccessibleDescription(m_labels.at(index));
        if (onSelected)
            onSelected(index);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal tabWidth = width() / qreal(m_labels.size());
        painter.fillRect(QRectF(0, height() - 1, width(), 1),
                         theme.color(&color::ColorScheme::surfaceVariant));
        const TextStyle &style = theme.text.titleSmall;
        painter.setFont(style.font);
        for (int i = 0; i < m_labels.size(); ++i) {
            const QRectF box(i * tabWidth, 0, tabWidth, height());
            if (i == m_hovered)
                painter.fillRect(box, theme.color(&color::ColorScheme::onSurface, 0.08));
            painter.setPen(theme.color(i == m_current ? &color::ColorScheme::primary
                                                      : &color::ColorScheme::onSurfaceVariant));
            painter.drawText(box, Qt::AlignCenter, m_labels.at(i));
            if (i == m_current && hasFocus()) {
                painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(box.adjusted(4, 6, -4, -6), 8, 8);
            }
        }
        // The indicator spans the label's width, with rounded top corners.
        const qreal position = indicatorPosition();
        // The position is rounded to pick a label, so the width changes halfway through a slide:
        // 0.4 measures label 0 and 0.6 measures label 1.
        const qreal labelWidth = QFontMetricsF(style.font).horizontalAdvance(m_labels.at(qRound(position)));
        const qreal centre = (position + 0.5) * tabWidth;
        QPainterPath indicator;
        // Six pixels high but starting three above the bottom edge, so the clip below cuts off the
        // lower half with its rounded corners.
        indicator.addRoundedRect(QRectF(centre - labelWidth / 2, height() - 3, labelWidth, 6), 3, 3);
        painter.setClipRect(rect());
        painter.fillPath(indicator, theme.color(&color::ColorScheme::primary));
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Position divided by tab width, cut to a whole index: with two tabs in 760 pixels, x =
        // 500 gives 500 / 380 = 1.3, so tab 1. The repaint is skipped while the pointer stays
        // within one tab.
        const int hovered = int(event->position().x() / (width() / qreal(m_labels.size())));
        if (hovered != m_hovered) {
            m_hovered = hovered;
            update();
        }
    }

    void leaveEvent(QEvent *) override
    {
        m_hovered = -1;
        update();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        select(int(event->position().x() / (width() / qreal(m_labels.size()))));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
            // In a right-to-left layout the arrows swap meaning: Left gives false != true, so it
            // moves forward.
            const bool forward = (event->key() == Qt::Key_Right) != rightToLeft;
            // At either end the clamp yields the current index and select() ignores it; the key
            // still counts as handled and does not reach the parent.
            select(qBound(0, m_current + (forward ? 1 : -1), int(m_labels.size()) - 1));
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent *) override { update(); }
    void focusOutEvent(QFocusEvent *) override { update(); }

private:
    // Measured in tabs, and fractional during a slide. Outside a slide m_current is what counts,
    // also before the first one, when the animation has no value yet.
    qreal indicatorPosition() const
    {
        return m_slide.state() == QAbstractAnimation::Running ? m_slide.currentValue().toReal()
                                                              : qreal(m_current);
    }

    QStringList m_labels;
    int m_current = 0;
    int m_hovered = -1;
    QVariantAnimation m_slide;
};

QString aboutVersionText(const PackageInfo &package)
{
    if (package.buildNumber.isEmpty())
        return QStringLiteral("Version ") + package.version;
    return QStringLiteral("Version ") + package.version + QStringLiteral(" (build ") + package.buildNumber +
           QLatin1Char(')');
}

QCoro::Task<LegalTexts> loadAppLegalTexts()
{
    co_return LegalTexts{readTextAsset(QStringLiteral("assets/legal/terms_of_use.md")),
                         readTextAsset(QStringLiteral("LICENSE"))};
}

AboutAppDialog::AboutAppDialog(AboutAppDependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
    , m_searchFocus(new FocusRequest(this))
{
    setObjectName(QStringLiteral("about-app-dialog"));
    setAccessibleName(QStringLiteral("About Quillmere"));
    // Empty dependencies are filled in before the loaders at the end of the constructor call them.
    // loadLicenses is passed on as it is, because AboutLibrariesTab supplies its own default.
    if (!m_dependencies.packageInfo)
        m_dependencies.packageInfo = readPackageInfo;
    if (!m_dependencies.loadLegalTexts)
        m_dependencies.loadLegalTexts = loadAppLegalTexts;
    if (!m_dependencies.launcher)
        m_dependencies.launcher = openUrlInExternalApplication;

    // Header: icon, the name and what follows it, the update insert, the buttons.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("about-header"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(24, 20, 8, 12);
    headerRow->setSpacing(0);
    auto *icon = new ImageView(appIconPath());
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setAccessibleName(QStringLiteral("Quillmere icon"));
    headerRow->addWidget(icon, 0, Qt::AlignTop);
    headerRow->addSpacing(20);

    m_textColumn = new QWidget;
    auto *column = new QVBoxLayout(m_textColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *name = new TextView(QStringLiteral("Quillmere"), TextRole::titleLarge);
    m_version = new TextView(QString(), TextRole::bodyMedium);
    m_version->setObjectName(QStringLiteral("about-version"));
    auto *credit = new TextView(QString::fromUtf8(config::kDeveloperCredit), TextRole::bodySmall);
    auto *copyright = new TextView(QString::fromUtf8(config::kCopyrightLine), TextRole::bodySmall);
    for (TextView *line : {m_version, credit, copyright})
        line->setColorRole(&color::ColorScheme::onSurfaceVariant);
    column->addWidget(name);
    column->addSpacing(4);
    column->addWidget(m_version);
    column->addSpacing(8);
    column->addWidget(credit);
    column->addWidget(copyright);
    headerRow->addWidget(m_textColumn, 0, Qt::AlignTop);
    // The insert takes the room left between the text and the buttons (placed in placeInsert).
    headerRow->addStretch(1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    m_close = new IconButton(kCloseIcon, QStringLiteral("Close"));
    m_close->setObjectName(QStringLiteral("about-close"));
    new AutoDismissTooltip(m_close, QStringLiteral("Close"));
    connect(m_close, &QAbstractButton::clicked, this, &AboutAppDialog::closeRequested);
    m_previousIcon = new IconButton(kHistoryIcon, QStringLiteral("Previous Versions"));
    m_previousIcon->setObjectName(QStringLiteral("about-previous-versions-icon"));
    new AutoDismissTooltip(m_previousIcon, QStringLiteral("Previous Versions"));
    // Wide, the labelled button sits at the bottom right; compact, an icon under Close.
    m_previousText = new MaterialButton(QStringLiteral("Previous Versions"), ButtonVariant::text);
    buttons->addWidget(m_close, 0, Qt::AlignRight);
    buttons->addWidget(m_previousIcon, 0, Qt::AlignRight);
    buttons->addStretch(1);
    buttons->addWidget(m_previousText, 0, Qt::AlignRight);
    headerRow->addLayout(buttons);

    m_previousText->setObjectName(QStringLiteral("about-previous-versions"));
    m_previousText->setIcon(kHistoryIcon);
    new AutoDismissTooltip(m_previousText, QStringLiteral("Download an earlier version of the app"));
    m_previousText->setAccessibleName(QStringLiteral("Previous Versions"));
    // Both forms of the button exist at all times and do the same; setCompact() only decides which
    // one is visible. The casts give the list a single element type.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_previousIcon), static_cast<QAbstractButton *>(m_previousText)})
        connect(button, &QAbstractButton::clicked, this, [this] {
            startDetached(openPreviousVersions(), QStringLiteral("while opening the previous versions page"));
        });

    // A child of the dialog, not of the header: taller than the header, it would be cut there.
    m_insert = new ScopedUpdateAvailableInsert(true, this);
    connect(m_insert, &ScopedUpdateAvailableInsert::slideProgressChanged, this, [this] { placeInsert(); });

    // The tabs.
    m_tabs = new AboutTabStrip({QStringLiteral("License"), QStringLiteral("Libraries")}, this);
    m_tabPages = new QStackedWidget(this);

    m_licenseTab = new QWidget;
    m_licenseTab->setObjectName(QStringLiteral("about-license-tab"));
    auto *licensePages = new QStackedLayout(m_licenseTab);
    auto *waiting = new QWidget;
    (new QVBoxLayout(waiting))->addWidget(new CircularProgressIndicator, 0, Qt::AlignCenter);
    // The first widget added becomes the current one, so the spinner shows until loadLegalTexts()
    // puts another page in front.
    licensePages->addWidget(waiting);
    m_tabPages->addWidget(m_licenseTab);

    m_libraries = new AboutLibrariesTab(m_dependencies.loadLicenses, m_searchFocus);
    m_tabPages->addWidget(m_libraries);
    m_tabs->onSelected = [this](int index) { m_tabPages->setCurrentIndex(index); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_tabs);
    layout->addWidget(m_tabPages, 1);

    // The libraries search chord, while the dialog shows.
    auto *handlers = new AppActionHandlers(
        this, {{AppAction::aboutLibrariesSearchField, [this] { focusLibrariesSearch(); }}});
    handlers->setActiveWhenHidden(false);

    setCompact(false);
    // Started last, because a coroutine runs up to its first suspension right here and may already
    // write to m_version or the licence page.
    startDetached(loadVersion(), QStringLiteral("while reading the version"));
    startDetached(loadLegalTexts(), QStringLiteral("while reading the license"));
}

// The loading coroutines hold their own reference to this flag, so it outlives the dialog and
// tells them on resuming that `this` is gone.
AboutAppDialog::~AboutAppDialog()
{
    *m_alive = false;
}

AboutAppDialog::Tab AboutAppDialog::currentTab() const
{
    return m_tabs->current() == 0 ? Tab::license : Tab::libraries;
}

void AboutAppDialog::selectTab(Tab tab)
{
    m_tabs->select(tab == Tab::license ? 0 : 1);
}

// The request is only posted here; AboutLibrariesTab takes it in consumeFocusRequest() once it is
// visible and its list has loaded. Selecting the tab first is what makes it visible and, the first
// time, starts the load.
void AboutAppDialog::focusLibrariesSearch()
{
    selectTab(Tab::libraries);
    m_searchFocus->request();
}

// Also decides what previousVersionsButton() answers. The insert is placed last because the room
// for it depends on which button is visible.
void AboutAppDialog::setCompact(bool compact)
{
    m_compact = compact;
    m_previousIcon->setVisible(compact);
    m_previousText->setVisible(!compact);
    placeInsert();
}

QString AboutAppDialog::versionText() const
{
    return m_version->text();
}

QAbstractButton *AboutAppDialog::previousVersionsButton() const
{
    return m_compact ? static_cast<QAbstractButton *>(m_previousIcon) : m_previousText;
}

QAbstractButton *AboutAppDialog::closeButton() const
{
    return m_close;
}

void AboutAppDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // In its place under the dialog now, the insert finds the notice.
    m_insert->findController();
    // Until the dialog is shown, isVisible() is false for its children, so the constructor's
    // placement took no account of the labelled button.
    placeInsert();
}

void AboutAppDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The compact header goes with the dialog's full-window form.
    const QWidget *shown = window() && window() != this ? window() : this;
    // Measured on the window and not on the card, which keeps its fixed size in a large window.
    // One short side is enough: 900 x 599 is compact, 600 x 600 is not.
    setCompact(shown->width() < kCompactBelow || shown->height() < kCompactBelow);
}

// The header's geometry can be stale, for instance right after setCompact() swapped the buttons,
// so its layout is activated before measuring. The positions read are relative to the header,
// whose own origin is added at the end.
void AboutAppDialog::placeInsert()
{
    // Between the text column and the buttons, scaled down when narrow, centred and raised by
    // the header's top margin: it hangs from the dialog's top edge as it slides in.
    m_header->layout()->activate();
    const int left = m_textColumn->geometry().right() + 1;
    const int right =
        qMin(m_close->geometry().left(),
             m_previousText->isVisible() ? m_previousText->geometry().left() : m_close->geometry().left());
    const QSize hint = m_insert->sizeHint();
    // With a hint of 400 x 100 and 300 pixels of room, the width becomes 300 and the height 100 *
    // 300 / 400 = 75. At a slide progress of 0.2, hiddenBy is 75 * 0.8 = 60, so the insert starts
    // 60 pixels above the header's top; at 1 it is level with it. Without room both sides are 0,
    // and a hint of no width skips the division.
    const int width = qMax(0, qMin(hint.width(), right - left));
    const int height = hint.width() > 0 ? hint.height() * width / hint.width() : 0;
    const int hiddenBy = qRound(height * (1 - m_insert->slideProgress()));
    const QPoint headerOrigin = m_header->geometry().topLeft();
    m_insert->setGeometry(headerOrigin.x() + left + (right - left - width) / 2, headerOrigin.y() - hiddenBy,
                          width, height);
    m_insert->raise();
}

// The flag is copied into the coroutine before the await, since m_alive itself may be gone
// afterwards. A failure is swallowed and leaves the label as it was.
QCoro::Task<> AboutAppDialog::loadVersion()
{
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<QString> text;
    try {
        text = aboutVersionText(co_await m_dependencies.packageInfo());
    } catch (...) {
        text.reset();
    }
    if (*alive && text)
        m_version->setText(*text);
}

QCoro::Task<> AboutAppDialog::loadLegalTexts()
{
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<LegalTexts> texts;
    try {
        texts = co_await m_dependencies.loadLegalTexts();
    } catch (...) {
        texts.reset();
    }
    // No member may be touched before this test, as the dialog can be closed while the texts load.
    if (!*alive)
        co_return;
    auto *pages = static_cast<QStackedLayout *>(m_licenseTab->layout());
    if (!texts) {
        auto *failure = new QWidget;
        auto *failureLayout = new QVBoxLayout(failure);
        failureLayout->setContentsMargins(24, 24, 24, 24);
        auto *message = new TextView(QStringLiteral("The license could not be loaded."), TextRole::bodyLarge);
        message->setObjectName(QStringLiteral("about-license-message"));
        message->setAlignment(Qt::AlignCenter);
        failureLayout->addWidget(message, 0, Qt::AlignCenter);
        pages->addWidget(failure);
        pages->setCurrentWidget(failure);
        co_return;
    }
    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(24, 16, 24, 24);
    columnLayout->setSpacing(0);
    auto *terms = new LegalText(texts->first);
    terms->setObjectName(QStringLiteral("about-terms-of-use"));
    auto *license = new LegalText(texts->second);
    license->setObjectName(QStringLiteral("about-license"));
    columnLayout->addWidget(terms);
    columnLayout->addWidget(new Rule(33));
    columnLayout->addWidget(license);
    columnLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("about-license-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(column);
    // Has to follow setWidget(), which turns its widget's background fill on; with the fill off
    // here and on the viewport, the surface behind shows through.
    column->setAutoFillBackground(false);
    pages->addWidget(scroll);
    pages->setCurrentWidget(scroll);
}

// A false answer and an exception both end in a debug line, with nothing shown to the user. After
// the await only locals are used, so m_alive needs no test here.
QCoro::Task<> AboutAppDialog::openPreviousVersions()
{
    const QUrl page(QString::fromLatin1(config::kProductWebsiteUrl) +
                    QString::fromLatin1(config::kPreviousVersionsPath));
    QString error;
    try {
        if (!co_await m_dependencies.launcher(page))
            error = QStringLiteral("no application opened ") + page.toString();
    } catch (...) {
        error = describeException(std::current_exception());
    }
    if (!error.isEmpty())
        qDebug().noquote() << QStringLiteral("[About] previous versions page not opened: ") + error;
}

bool isAboutAppDialogOpen()
{
    return aboutDialogOpen();
}

QCoro::Task<> showAboutAppDialog(QWidget *context, AboutAppDependencies dependencies)
{
    if (aboutDialogOpen() || !context)
        co_return;
    // Set before the first suspension, so a second press while this call waits finds it taken.
    // Both ways out below clear it; left set, it would keep the dialog from opening again.
    aboutDialogOpen() = true;
    try {
        auto *content = new AboutAppDialog(std::move(dependencies));
        MaterialDialog *dialog = MaterialDialog::open(context, QString(), content);
        dialog->setAccessibleName(QStringLiteral("About Quillmere"));
        dialog->setFixedCardSize(kDialogSize, QSize(kFullWindowBelow, kFullWindowBelow));
        // The header, the tab bar and the tabs keep their own insets from the card's edges.
        dialog->setContentToEdges(true);
        QObject::connect(content, &AboutAppDialog::closeRequested, dialog, [dialog] { dialog->done(); });
        co_await dialog->result();
    } catch (...) {
        aboutDialogOpen() = false;
        throw;
    }
    aboutDialogOpen() = false;
}

} // namespace quillmere
