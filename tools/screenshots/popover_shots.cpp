#include "popover_shots.h"

#include "shell/main_window.h"
#include "shell/my_app.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/app_bar.h"
#include "views/material/app_search_field.h"
#include "views/material/editable_text.h"
#include "views/material/highlighted_text.h"
#include "views/material/icon_button.h"
#include "views/material/text_view.h"
#include "views/navigation_popover_bottom_bar.h"
#include "views/navigation_popover_scaffold.h"
#include "views/pdf_navigation_popover.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kSignpost = 0xeb91;

QCoro::Task<> nothing()
{
    co_return;
}

// The search tab: the field with "3 / 12" over a few result rows with their matches marked.
QWidget *searchTab(EditableText *text)
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *field = new AppSearchField(text, QStringLiteral("Search the handbook"));
    field->setPreviousAction([] {});
    field->setNextAction([] {});
    field->setStopAction([] {});
    field->setResultCount(12);
    field->setCurrentIndex(2);
    column->addWidget(field);
    column->addSpacing(8);
    const struct
    {
        const char *text;
        int page;
    } rows[] = {
        {"Résumé of the first movement and its motifs", 4},
        {"The RESUME marker returns to the last rehearsal letter", 9},
        {"Resume the ostinato after the fermata", 17},
        {"Cadences that resume the opening key", 23},
    };
    for (const auto &row : rows) {
        auto *line = new QWidget;
        auto *items = new QHBoxLayout(line);
        items->setContentsMargins(12, 6, 12, 6);
        items->addWidget(new HighlightedText(QString::fromUtf8(row.text), text->text(), TextRole::bodyLarge),
                         1);
        auto *page = new TextView(QStringLiteral("Page %1").arg(row.page), TextRole::bodySmall);
        page->setColorRole(&color::ColorScheme::onSurfaceVariant);
        items->addWidget(page);
        column->addWidget(line);
    }
    column->addStretch(1);
    return tab;
}

QWidget *buildBody(EditableText *text)
{
    const auto button = [](SymbolCodePoint icon, const char *label, AppAction action) {
        return new NavigationPopoverActionButton(
            NavigationPopoverAction{icon, QString::fromLatin1(label), action}, [] { return nothing(); });
    };
    auto *zoom = new NavigationPopoverButtonGroup(
        {button(0xe900, "Zoom Out", AppAction::zoomOut), button(0xe8ff, "Zoom In", AppAction::zoomIn)});
    auto *pages = new NavigationPopoverButtonGroup({button(0xe5dc, "First Page", AppAction::firstPage),
                                                    button(0xf46b, "Previous Page", AppAction::previousPage),
                                                    button(0xf46a, "Next Page", AppAction::nextPage),
                                                    button(0xe5dd, "Last Page", AppAction::lastPage)});
    auto *spacer = new QWidget;
    spacer->setFixedWidth(24);
    auto *bar = new NavigationPopoverBottomBar({}, {zoom, spacer, pages});
    return new NavigationPopoverScaffold(
        {NavigationPopoverTab{0xe880, QStringLiteral("Search"), searchTab(text)},
         NavigationPopoverTab{0xe8de, QStringLiteral("Table of Content"), new QWidget},
         NavigationPopoverTab{0xe674, QStringLiteral("Thumbnails"), new QWidget}},
        bar, 0);
}

void write(const QPixmap &pixmap, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (pixmap.save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

} // namespace

void savePopoverShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                      const std::function<MyApp *(ThemeMode)> &makeRoot)
{
    for (const QSize size : {QSize(1280, 800), QSize(600, 700)}) {
        MainWindow window;
        MyApp *root = makeRoot(mode);
        window.setContent(root);
        window.resize(size);
        // The PDF navigation button of the bar, at the end of its actions.
        auto *signpost = new IconButton(kSignpost, QStringLiteral("PDF Navigation"));
        root->findChild<AppBar *>()->addAction(signpost);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            std::fprintf(stderr, "the window did not become active\n");
        QTest::qWait(100);
        EditableText text(QStringLiteral("resume"));
        const PopoverColors colors = popoverColors(appTheme(root));
        auto *route = PdfNavigationPopoverRoute::open(
            signpost, [&text](QWidget *) { return buildBody(&text); }, colors.background, colors.border,
            PdfNavigationPopoverSide::bottom);
        QTest::qWait(PdfNavigationPopoverMetrics::kTransitionMs + 150);
        // No focus ring or hover anywhere: the picture shows the resting look.
        QTest::mouseMove(&window, QPoint(4, window.height() - 4));
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        const QString name =
            QStringLiteral("popover-search-%1-%2x%3").arg(suffix).arg(size.width()).arg(size.height());
        write(window.grab(), dir, name);

        if (size.width() == 1280) {
            // The arrow and the panel's corner at twice the density: the outline must stay
            // one crisp stroke around the arrow and the curve.
            const QPoint tip = signpost->mapTo(&window, QPoint(signpost->width() / 2, signpost->height()));
            const QRect region = QRect(tip.x() - 200, 0, 240, 130) & window.rect();
            QPixmap hidpi(region.size() * 2);
            hidpi.setDevicePixelRatio(2);
            hidpi.fill(Qt::transparent);
            window.render(&hidpi, QPoint(), QRegion(region));
            write(hidpi, dir, QStringLiteral("popover-arrow-2x-") + suffix);
        }
        route->close();
        QTest::qWait(PdfNavigationPopoverMetrics::kTransitionMs + 50);
    }
}

} // namespace quillmere
