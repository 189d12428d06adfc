/*
 * Shows the application's settings as searchable cards grouped in sections, and keeps their
 * controls in step with the settings controllers. A user's click starts a detached write to a
 * controller found through a scope; the controller's change signal then leads to refreshValues(),
 * which copies the stored values back into the controls. Searching takes a separate path:
 * setQuery() stores the text and applyQuery() hides cards and section titles that don't match. The
 * page can be built before it has a place in the shell, so the controllers are connected later,
 * once they can be found from its parents. Item labels double as lookup keys between building and
 * refreshing.
 */
#include "pages/settings_page.h"

#include "foundation/async.h"
#include "input/app_action_handlers.h"
#include "platform/ui/embedded_web_view_backend.h"
#include "shell/active_root_destination_scope.h"
#include "theme/theme_notifier.h"
#include "views/centered_column.h"
#include "views/dialogs/keyboard_shortcuts_dialog.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/app_search_field.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/card_view.h"
#include "views/material/editable_text.h"
#include "views/material/highlighted_text.h"
#include "views/material/icon_button.h"
#include "views/material/material_button.h"
#include "views/material/material_switch.h"
#include "views/material/snackbar.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_folding.h"
#include "views/material/text_view.h"
#include "views/settings_resetter_scope.h"
#include "views/settings_scopes.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kResetIcon = 0xe8ba;
constexpr SymbolCodePoint kRestartIcon = 0xf053;
// Both notes reach the search as well as the screen, through RestartBadge::text().
const QString kRequiresRestart = QStringLiteral("Requires restart");
const QString kRestartPending = QStringLiteral("Restart Quillmere to apply this change.");

// Supplies the drop-down's choices. A tab without a case here would get an empty label.
QString tabLabel(PdfNavigationTabId tab)
{
    switch (tab) {
    case PdfNavigationTabId::search:
        return QStringLiteral("Search");
    case PdfNavigationTabId::tableOfContent:
        return QStringLiteral("Table of Content");
    case PdfNavigationTabId::thumbnails:
        return QStringLiteral("Thumbnails");
    case PdfNavigationTabId::bookmarks:
        return QStringLiteral("Bookmarks");
    }
    return {};
}

// The note under a setting that applies only at the next start: outlined while nothing waits
// for a restart, filled once the value differs from the one the application started with.
class RestartBadge : public QWidget
{
public:
    static constexpr qreal kRadius = 8;
    static constexpr int kIconSize = 16;
    static constexpr int kPaddingH = 8;
    static constexpr int kPaddingV = 4;
    static constexpr int kGap = 4;

    explicit RestartBadge(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // A fixed policy makes the layout use sizeHint() as it is, so the box hugs its text
        // instead of stretching across the card.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(text());
    }

    // The one source for the painted text, the measured width, the accessible name and the search,
    // so these can't disagree.
    QString text() const { return m_pending ? kRestartPending : kRequiresRestart; }

    void setPending(bool pending)
    {
        if (pending == m_pending)
            return;
        m_pending = pending;
        setAccessibleName(text());
        // The two notes differ in length and weight, so the layout has to ask for the size again;
        // a repaint alone would draw the new text in the old width.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // Measured with the font that paintEvent() uses, or the text could be cut off. For a text
        // 100 wide and 14 high the result is 8 + 16 + 4 + 100 + 8 = 136 by max(16, 14) + 2 * 4 =
        // 24.
        const QFontMetrics metrics(textFont());
        const int height = std::max(kIconSize, metrics.height()) + 2 * kPaddingV;
        return {kPaddingH + kIconSize + kGap + metrics.horizontalAdvance(text()) + kPaddingH, height};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moving the edges in by half a pixel centers the 1-pixel outline on whole pixels; on the
        // bare rectangle half of the line would fall outside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, kRadius, kRadius);
        QColor foreground;
        if (m_pending) {
            painter.fillPath(shape, theme.color(&color::ColorScheme::tertiaryContainer));
            foreground = theme.color(&color::ColorScheme::onTertiaryContainer);
        } else {
            painter.setPen(QPen(theme.color(&color::ColorScheme::outline), 1));
            painter.drawPath(shape);
            foreground = theme.color(&color::ColorScheme::onSurfaceVariant);
        }
        const QRectF iconBox(kPaddingH, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
        paintSymbol(painter, iconBox, kRestartIcon, kIconSize, foreground);
        painter.setFont(textFont());
        painter.setPen(foreground);
        // The text starts at 8 + 16 + 4 = 28, right after the icon and its gap, matching the sum
        // in sizeHint().
        const QRect textBox = rect().adjusted(kPaddingH + kIconSize + kGap, 0, -kPaddingH, 0);
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QFont textFont() const
    {
        // Looked up from the theme on each call rather than stored, so measuring and painting
        // follow the current text style.
        const TextStyle &style = appTheme(this).text.style(TextRole::labelMedium);
        return m_pending ? style.withWeight(QFont::DemiBold).font : style.font;
    }

    bool m_pending = false;
};

// Returns a box without a parent; addItem() gives it to its card. Callers fill the choices in the
// order of a constant list, because the chosen index is used as a position in that list.
QComboBox *dropDown(const QStringList &choices, const QString &label)
{
    auto *box = new QComboBox;
    box->addItems(choices);
    box->setAccessibleName(label);
    // Unlike the default policy of a combo box, this one doesn't take the focus on a wheel turn,
    // so scrolling the page with the pointer over a box leaves the focus where it was.
    box->setFocusPolicy(Qt::StrongFocus);
    box->setMinimumHeight(40);
    return box;
}

MaterialSwitch *settingSwitch(const QString &label)
{
    auto *toggle = new MaterialSwitch;
    // The visible label is a separate widget, so the switch itself would have no name for
    // assistive technology.
    toggle->setAccessibleName(label);
    return toggle;
}

// Walks up the parent chain, starting at the widget itself, so a widget counts as its own
// descendant. A null widget gives false.
bool isDescendant(const QWidget *widget, const QWidget *ancestor)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == ancestor)
            return true;
    }
    return false;
}

} // namespace

// One card. The pointers refer to widgets owned by the Qt parent tree, so copying or destroying an
// Item leaves the widgets alone.
struct SettingsPage::Item
{
    SettingsGroup group = SettingsGroup::general;
    QString label;
    QString description;
    bool requiresRestart = false;
    CardView *card = nullptr;
    HighlightedText *labelView = nullptr;
    HighlightedText *descriptionView = nullptr;
    // Set exactly when `requiresRestart` is true, otherwise null.
    RestartBadge *badge = nullptr;
    QWidget *control = nullptr;
};

// Allocated on the heap and listed by pointer, so the reference addSection() returns stays valid
// while further sections are added.
struct SettingsPage::Section
{
    SettingsGroup group = SettingsGroup::general;
    QWidget *titleRow = nullptr;
    IconButton *reset = nullptr;
    QList<Item> items;
    // The result of the last applyQuery(), read by shownSections().
    bool shown = true;
};

// The order of the steps matters. Widgets enter the column from top to bottom; m_handlers has to
// exist before attachControllers(), which may enable or disable it; and applyQuery() needs the
// search field, the sections and the no-match text. The explicit refreshValues() covers a page
// that has no controllers yet, where it disables the reset buttons.
SettingsPage::SettingsPage(QWidget *parent)
    : QScrollArea(parent)
    , m_searchText(new EditableText(QString(), this))
{
    setObjectName(QStringLiteral("SettingsPage"));
    setAccessibleName(QStringLiteral("Settings"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);

    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    QVBoxLayout *layout = centeredColumn(m_content, kPadding, kMaxContentWidth);

    m_searchField = new AppSearchField(m_searchText, QStringLiteral("Search settings"));
    m_searchField->setObjectName(QStringLiteral("SettingsSearchField"));
    m_searchField->setOnChanged([this](const QString &text) { setQuery(text); });
    m_searchField->setOnCleared([this] {
        if (!m_query.isEmpty())
            setQuery(QString());
    });
    layout->addWidget(m_searchField);
    layout->addSpacing(8);

    buildSections(layout);

    m_noMatch = new TextView(QStringLiteral("No settings match your search."), TextRole::bodyLarge);
    m_noMatch->setObjectName(QStringLiteral("SettingsNoMatch"));
    m_noMatch->setColorRole(&color::ColorScheme::onSurfaceVariant);
    m_noMatch->setAlignment(Qt::AlignHCenter);
    m_noMatch->setContentsMargins(0, 32, 0, 0);
    m_noMatch->hide();
    layout->addWidget(m_noMatch);
    layout->addStretch(1);
    setWidget(m_content);

    m_handlers =
        new AppActionHandlers(this, {{AppAction::settingsSearchField, [this] { focusSearchField(); }}});

    // Whatever gets the focus by Tab is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal covers the whole application, so focus changes in other windows and in the
        // shell are filtered out here. `now` is null when the focus leaves the application.
        if (now && isDescendant(now, m_content))
            ensureWidgetVisible(now, 16, 16);
    });

    attachControllers();
    refreshValues();
    applyQuery();
}

SettingsPage::~SettingsPage()
{
    // Sections are plain structs outside the Qt object tree, so nothing else deletes them. Their
    // widgets are deleted with the page by the base destructor.
    qDeleteAll(m_sections);
}

// Adds the cards in display order. The controls report through clicked and activated, which Qt
// emits for user actions but not for setChecked() or setCurrentIndex(); that keeps refreshValues()
// from writing back what it has just read. A label given to addItem() has to match the one used in
// refreshValues() exactly, or the control stops following its setting.
void SettingsPage::buildSections(QVBoxLayout *layout)
{
    {
        Section &section = addSection(layout, SettingsGroup::general);
        MaterialSwitch *dark = settingSwitch(QStringLiteral("Dark Mode"));
        // `on` is the state after the click. The write runs detached, and the controller is looked
        // up at click time because the page may not have had one when it was built.
        connect(dark, &QAbstractButton::clicked, this, [this](bool on) {
            startDetached(ThemeControllerScope.of(this).setDarkMode(on),
                          QStringLiteral("while switching dark mode"));
        });
        addItem(section, layout, QStringLiteral("Dark Mode"),
                QStringLiteral("Switch to a darker color scheme to reduce eye strain."), 0xe51c, dark);
    }
    {
        Section &section = addSection(layout, SettingsGroup::pdfNavigation);
        QStringList tabs;
        for (PdfNavigationTabId tab : kPdfNavigationTabIds)
            tabs.append(tabLabel(tab));
        QComboBox *tab = dropDown(tabs, QStringLiteral("Default Selected Tab"));
        // The index is a position in kPdfNavigationTabIds, which also supplied the choices above;
        // refreshValues() does the reverse lookup.
        connect(tab, &QComboBox::activated, this, [this](int index) {
            startDetached(PdfNavigationSettingsScope.of(this).setDefaultTab(kPdfNavigationTabIds.at(index)),
                          QStringLiteral("while changing the default tab"));
        });
        addItem(section, layout, QStringLiteral("Default Selected Tab"),
                QStringLiteral("Which tab the PDF Navigation popover initially opens on."), 0xe8d8, tab);

        QStringList distributions;
        for (PdfPageDistribution distribution : kPdfPageDistributions)
            distributions.append(pdfPageDistributionLabel(distribution));
        QComboBox *distribution =
            dropDown(distributions, QStringLiteral("Default Selected Page Distribution"));
        // Works like the tab choice above, with kPdfPageDistributions as the shared order.
        connect(distribution, &QComboBox::activated, this, [this](int index) {
            startDetached(PdfNavigationSettingsScope.of(this).setDefaultPageDistribution(
                              kPdfPageDistributions.at(index)),
                          QStringLiteral("while changing the default page distribution"));
        });
        addItem(
            section, layout, QStringLiteral("Default Selected Page Distribution"),
            QStringLiteral("Which page-distribution mode the PDF Navigation popover initially opens with."),
            0xe8e9, distribution);

        MaterialSwitch *overlay = settingSwitch(QStringLiteral("Page Number Overlay"));
        connect(overlay, &QAbstractButton::clicked, this, [this](bool on) {
            startDetached(PdfNavigationSettingsScope.of(this).setPageNumberOverlayVisible(on),
                          QStringLiteral("while changing the page number overlay"));
        });
        addItem(section, layout, QStringLiteral("Page Number Overlay"),
                QStringLiteral("Show the current page number on top of the PDF viewer."), 0xf045, overlay);

        MaterialSwitch *reopen = settingSwitch(QStringLiteral("Reopen Documents Where You Left Off"));
        connect(reopen, &QAbstractButton::clicked, this, [this](bool on) {
            startDetached(PdfNavigationSettingsScope.of(this).setReopenWhereLeftOff(on),
                          QStringLiteral("while changing where documents reopen"));
        });
        addItem(section, layout, QStringLiteral("Reopen Documents Where You Left Off"),
                QStringLiteral("Open each document at the page you were reading when you left it."), 0xe866,
                reopen);
        MaterialSwitch *darkPages = settingSwitch(QStringLiteral("Dark Pages in Dark Mode"));
        connect(darkPages, &QAbstractButton::clicked, this, [this](bool on) {
            startDetached(PdfNavigationSettingsScope.of(this).setDarkPages(on),
                          QStringLiteral("while changing dark pages"));
        });
        addItem(
            section, layout, QStringLiteral("Dark Pages in Dark Mode"),
            QStringLiteral("Show document pages in the dark color scheme, with pictures kept as they are."),
            0xe3ab, darkPages);
    }
    // Full-screen videos concern the embedded web view only; without one the section is not
    // listed, though its group still resets with the others.
    if (canBuildEmbeddedWebViewController()) {
        Section &section = addSection(layout, SettingsGroup::webResources);
        MaterialSwitch *fullScreen = settingSwitch(QStringLiteral("Play Videos in Full Screen"));
        connect(fullScreen, &QAbstractButton::clicked, this, [this](bool on) {
            startDetached(WebResourcesSettingsScope.of(this).setPlayVideosInFullScreen(on),
                          QStringLiteral("while changing full-screen videos"));
        });
        // The final `true` adds the restart badge, which refreshValues() switches between its two
        // notes.
        addItem(section, layout, QStringLiteral("Play Videos in Full Screen"),
                QStringLiteral("Let videos in web resources fill the whole screen when they ask to."), 0xe5d0,
                fullScreen, true);
    }
    {
        Section &section = addSection(layout, SettingsGroup::resourcesMenu);
        MaterialSwitch *logs = settingSwitch(QStringLiteral("Show Open Logs Folder"));
        connect(logs, &QAbstractButton::clicked, this, [this](bool on) {
            startDetached(ResourcesMenuSettingsScope.of(this).setShowOpenLogsFolder(on),
                          QStringLiteral("while changing the Resources menu"));
        });
        addItem(section, layout, QStringLiteral("Show Open Logs Folder"),
                QStringLiteral("Show the Open Logs Folder entry in the side menu of Resources."), 0xeeef,
                logs);
    }
    {
        Section &section = addSection(layout, SettingsGroup::keyboard);
        // This card holds a command rather than a value, so refreshValues() sets nothing on it.
        // Its section still has a reset button like the others.
        auto *shortcuts = new MaterialButton(QStringLiteral("Shortcuts…"), ButtonVariant::outlined);
        connect(shortcuts, &QAbstractButton::clicked, this, [this] {
            startDetached(showKeyboardShortcutsDialog(this),
                          QStringLiteral("while showing the keyboard shortcuts"));
        });
        addItem(section, layout, QStringLiteral("Keyboard Shortcuts"),
                QStringLiteral("Show and change the keyboard shortcuts of every action."), 0xe312, shortcuts);
    }
}

// Registers the section and puts its title row into the column; the cards that follow are added to
// the same column, not to a section widget. That is why applyQuery() has to hide title and cards
// one by one.
SettingsPage::Section &SettingsPage::addSection(QVBoxLayout *layout, SettingsGroup group)
{
    auto *section = new Section;
    section->group = group;
    m_sections.append(section);
    const QString label = settingsGroupLabel(group);

    section->titleRow = new QWidget;
    auto *row = new QHBoxLayout(section->titleRow);
    row->setContentsMargins(4, 16, 0, 4);
    row->setSpacing(8);
    auto *title = new TextView(label, TextRole::titleSmall);
    title->setTextStyle(appTheme(this).text.style(TextRole::titleSmall).withWeight(QFont::Bold));
    title->setColorRole(&color::ColorScheme::primary);
    row->addWidget(title, 1, Qt::AlignVCenter);
    const QString tooltip = QStringLiteral("Reset ") + label + QStringLiteral(" Settings");
    section->reset = new IconButton(kResetIcon, tooltip);
    section->reset->setObjectName(QStringLiteral("settings-reset-") + label);
    new AutoDismissTooltip(section->reset, tooltip);
    // The group is captured by value, so the handler doesn't depend on the Section or on its place
    // in the list.
    connect(section->reset, &QAbstractButton::clicked, this,
            [this, group] { startDetached(resetGroup(group), QStringLiteral("while resetting settings")); });
    row->addWidget(section->reset, 0, Qt::AlignVCenter);
    layout->addWidget(section->titleRow);
    return *section;
}

// Builds the card as icon, texts and control in one row. The card becomes the parent of `control`
// and deletes it with itself. The returned reference points into the section's list and is good
// only until the next item is appended there.
SettingsPage::Item &SettingsPage::addItem(Section &section, QVBoxLayout *layout, const QString &label,
                                          const QString &description, uint icon, QWidget *control,
                                          bool requiresRestart)
{
    Item item;
    item.group = section.group;
    item.label = label;
    item.description = description;
    item.requiresRestart = requiresRestart;
    item.card = new CardView;
    item.card->setRadius(16);
    auto *row = new QHBoxLayout(item.card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    auto *glyph = new SymbolIconView(icon, 24);
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Both texts are highlighting views, so applyQuery() can mark the hits without rebuilding the
    // card.
    item.labelView = new HighlightedText(label, m_query, TextRole::titleMedium);
    item.labelView->setWordWrap(true);
    texts->addWidget(item.labelView);
    item.descriptionView = new HighlightedText(description, m_query, TextRole::bodyMedium);
    item.descriptionView->setWordWrap(true);
    item.descriptionView->setColorRole(&color::ColorScheme::onSurfaceVariant);
    texts->addWidget(item.descriptionView);
    if (requiresRestart) {
        item.badge = new RestartBadge;
        texts->addSpacing(6);
        texts->addWidget(item.badge, 0, Qt::AlignLeft);
    }
    // The stretch gives the spare width to the texts and pushes the control to the right edge.
    row->addLayout(texts, 1);
    item.control = control;
    control->setParent(item.card);
    row->addWidget(control, 0, Qt::AlignVCenter);
    layout->addWidget(item.card);
    layout->addSpacing(8);
    section.items.append(item);
    return section.items.last();
}

bool SettingsPage::event(QEvent *event)
{
    // Built before the shell puts it in place: the controllers are found once it is.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        attachControllers();
    return QScrollArea::event(event);
}

void SettingsPage::resizeEvent(QResizeEvent *event)
{
    // The viewport's width counts rather than the page's, because a visible scroll bar takes some
    // of it. The margins are set before the base class handles the resize.
    const int padding = viewport()->width() < kCompactBelowWidth ? kCompactPadding : kPadding;
    m_content->layout()->setContentsMargins(padding, padding, padding, padding);
    QScrollArea::resizeEvent(event);
}

// Connects the page to its controllers once. If no resetter can be found yet it returns without
// setting m_attached, so a later event tries again; without that flag each Show would add another
// set of connections.
void SettingsPage::attachControllers()
{
    if (m_attached || !maybeSettingsResetterOf(this))
        return;
    m_attached = true;
    for (Observable *controller : settingsResetterControllers(this))
        connect(controller, &Observable::changed, this, &SettingsPage::refreshValues);
    // "Dark Mode" shows what the desktop chose while the mode follows it.
    if (ThemeNotifier *theme = AppThemeScope.maybeOf(this))
        connect(theme, &Observable::changed, this, &SettingsPage::refreshValues);
    if (ActiveRootDestination *active = ActiveRootDestinationScope.maybeOf(this)) {
        const auto follow = [this, active] {
            // Keeps the search-field shortcut from acting while another root destination is in
            // front.
            m_handlers->setEnabled(active->index() == RootDestination::settings);
        };
        connect(active, &Observable::changed, this, follow);
        // The signal announces later changes only, so the present state has to be applied by hand.
        follow();
    }
    refreshValues();
}

// Copies the stored values into the controls and updates the reset buttons and the restart badge.
// It is the single slot for all the controllers, so any change refreshes the whole page. A
// controller that isn't there is skipped and its controls keep what they show.
void SettingsPage::refreshValues()
{
    const std::optional<SettingsResetter> resetter = maybeSettingsResetterOf(this);
    // A reset button is off when there is no resetter, and also when its group already has the
    // factory defaults and a reset would change nothing.
    for (Section *section : std::as_const(m_sections))
        section->reset->setEnabled(resetter && !resetter->isAtFactoryDefaults(section->group));

    // Finds the switch by its label. An absent card, such as the full-screen one without an
    // embedded web view, gives a null control and is passed over.
    const auto setChecked = [this](const QString &label, bool on) {
        if (auto *toggle = qobject_cast<QAbstractButton *>(itemControl(label));
            toggle && toggle->isChecked() != on)
            toggle->setChecked(on);
    };
    const auto setIndex = [this](const QString &label, int index) {
        if (auto *box = qobject_cast<QComboBox *>(itemControl(label)))
            box->setCurrentIndex(index);
    };
    if (const ThemeController *theme = ThemeControllerScope.maybeOf(this)) {
        // The switch has two positions for three modes. In the system mode it shows the brightness
        // the notifier is heading for, or that of the theme in use if there is no notifier; with
        // the desktop on dark it is on although the mode isn't dark.
        bool dark = theme->mode() == ThemeMode::dark;
        if (theme->mode() == ThemeMode::system) {
            const ThemeNotifier *notifier = AppThemeScope.maybeOf(this);
            dark = notifier ? notifier->targetBrightness() == Brightness::dark : appTheme(this).isDark();
        }
        setChecked(QStringLiteral("Dark Mode"), dark);
    }
    if (const PdfNavigationSettingsController *pdf = PdfNavigationSettingsScope.maybeOf(this)) {
        // The distance from the start of the list is the row in the box: the third tab gives 2.
        setIndex(
            QStringLiteral("Default Selected Tab"),
            int(std::ranges::find(kPdfNavigationTabIds, pdf->defaultTab()) - kPdfNavigationTabIds.begin()));
        setIndex(QStringLiteral("Default Selected Page Distribution"),
                 int(std::ranges::find(kPdfPageDistributions, pdf->defaultPageDistribution()) -
                     kPdfPageDistributions.begin()));
        setChecked(QStringLiteral("Page Number Overlay"), pdf->pageNumberOverlayVisible());
        setChecked(QStringLiteral("Reopen Documents Where You Left Off"), pdf->reopenWhereLeftOff());
        setChecked(QStringLiteral("Dark Pages in Dark Mode"), pdf->darkPages());
    }
    if (const WebResourcesSettingsController *web = WebResourcesSettingsScope.maybeOf(this)) {
        setChecked(QStringLiteral("Play Videos in Full Screen"), web->playVideosInFullScreen());
        for (Section *section : std::as_const(m_sections)) {
            for (Item &item : section->items) {
                // Compares with the value the application started with, not with the previous one.
                // Started on and switched off, the badge is pending; switched on again, it returns
                // to the plain note, since no restart is needed any more.
                if (item.group == SettingsGroup::webResources && item.badge)
                    item.badge->setPending(web->playVideosInFullScreen() !=
                                           web->launchPlayVideosInFullScreen());
            }
        }
    }
    if (const ResourcesMenuSettingsController *menu = ResourcesMenuSettingsScope.maybeOf(this))
        setChecked(QStringLiteral("Show Open Logs Folder"), menu->showOpenLogsFolder());
    // The restart note's text is searched too.
    if (!m_query.isEmpty())
        applyQuery();
}

// The entry point for typing, clearing and setting a search from code.
void SettingsPage::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Stored before the field's text is changed, so that if the edit is reported back through
    // setOnChanged, the nested call finds an equal query and stops.
    m_query = query;
    if (m_searchText->text() != query)
        m_searchText->setText(query);
    applyQuery();
}

// A query of nothing but spaces matches everything. The badge is searched by its current note, so
// a word found only in the pending note matches only while a restart is pending.
bool SettingsPage::matches(const Item &item) const
{
    if (m_query.trimmed().isEmpty())
        return true;
    return searchTextMatches(item.label, m_query) || searchTextMatches(item.description, m_query) ||
           (item.requiresRestart && item.badge && searchTextMatches(item.badge->text(), m_query));
}

// Decides card by card what is shown, then derives the titles, the no-match text and the count. If
// two cards of one section match and no others do, that section keeps its title, the other titles
// vanish with their reset buttons, and the count is 2.
void SettingsPage::applyQuery()
{
    int count = 0;
    bool anySection = false;
    for (Section *section : std::as_const(m_sections)) {
        int shownItems = 0;
        for (Item &item : section->items) {
            const bool shown = matches(item);
            // Sets the explicit hidden flag, which the query methods below can read even while the
            // page itself isn't on screen.
            item.card->setHidden(!shown);
            // Cleared or updated on hidden cards too, so a card that returns doesn't carry the
            // marks of an older query.
            item.labelView->setQuery(m_query);
            item.descriptionView->setQuery(m_query);
            shownItems += shown ? 1 : 0;
        }
        section->shown = shownItems > 0;
        section->titleRow->setHidden(!section->shown);
        count += shownItems;
        anySection = anySection || section->shown;
    }
    m_noMatch->setHidden(anySection);
    // An absent count means that no search is under way, which differs from a search with 0 hits.
    m_searchField->setResultCount(m_query.isEmpty() ? std::nullopt : std::optional<int>(count));
}

// Counts from the hidden flags. isVisible() would be false for every card while the page isn't
// shown, and the count would drop to 0.
int SettingsPage::resultCount() const
{
    int count = 0;
    for (const Section *section : m_sections) {
        for (const Item &item : section->items)
            count += item.card->isHidden() ? 0 : 1;
    }
    return count;
}

// Lists the groups in the order they were built, leaving out those whose cards are all filtered
// away.
QList<SettingsGroup> SettingsPage::shownSections() const
{
    QList<SettingsGroup> groups;
    for (const Section *section : m_sections) {
        if (section->shown)
            groups.append(section->group);
    }
    return groups;
}

QStringList SettingsPage::shownItemLabels() const
{
    QStringList labels;
    for (const Section *section : m_sections) {
        for (const Item &item : section->items) {
            if (!item.card->isHidden())
                labels.append(item.label);
        }
    }
    return labels;
}

bool SettingsPage::isNoMatchTextShown() const
{
    return !m_noMatch->isHidden();
}

// Null if the group has no section on this page, as for webResources when no embedded web view can
// be built.
IconButton *SettingsPage::sectionResetButton(SettingsGroup group) const
{
    for (const Section *section : m_sections) {
        if (section->group == group)
            return section->reset;
    }
    return nullptr;
}

// Compares the whole label, case included, and returns the first hit, so labels have to be unique
// across sections. The pointer leads into a section's list and must not be kept while items are
// still being added.
const SettingsPage::Item *SettingsPage::findItem(const QString &label) const
{
    for (const Section *section : m_sections) {
        for (const Item &item : section->items) {
            if (item.label == label)
                return &item;
        }
    }
    return nullptr;
}

QWidget *SettingsPage::itemControl(const QString &label) const
{
    const Item *item = findItem(label);
    return item ? item->control : nullptr;
}

// Empty both for an unknown label and for a setting without a restart badge.
QString SettingsPage::restartBadgeText(const QString &label) const
{
    const Item *item = findItem(label);
    return item && item->badge ? item->badge->text() : QString();
}

void SettingsPage::focusSearchField()
{
    // The field scrolls away with the content, so it is brought back into view before it takes the
    // focus.
    ensureWidgetVisible(m_searchField);
    if (QLineEdit *input = m_searchField->input()) {
        input->setFocus(Qt::ShortcutFocusReason);
        // With the old query selected, the next keystroke replaces it.
        input->selectAll();
    }
}

// Resets one group, waits for the write and then offers to undo it. It is started detached by the
// section's reset button, which is enabled only when a resetter has been found.
QCoro::Task<> SettingsPage::resetGroup(SettingsGroup group)
{
    const QPointer<SettingsPage> self(this);
    // Named: the resetter lives in this frame while the write is under way.
    const SettingsResetter resetter = settingsResetterOf(this);
    const SettingsResetter::Undo undo = co_await resetter.reset(group);
    // The page can be destroyed while the coroutine is suspended. From here on `this` may be used
    // only because the guard still holds; otherwise the reset stands and no message appears.
    if (!self)
        co_return;
    if (Snackbar *message = Snackbar::current(this))
        message->dismiss();
    // The undo action holds its own copy of `undo` and doesn't capture the page, so it doesn't
    // rely on the page still being alive when it is pressed.
    Snackbar::showMessage(
        this, settingsGroupLabel(group) + QStringLiteral(" settings were reset to their default values."),
        SnackbarAction{QStringLiteral("Undo"),
                       [undo] { startDetached(undo(), QStringLiteral("while undoing a settings reset")); }});
}

} // namespace quillmere
