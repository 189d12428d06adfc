/*
 * Decides the page colours for a widget from the target theme and the dark pages setting, and
 * reports when they change. A follower object attached to the widget listens to whichever theme
 * and settings objects are in reach above it. Each signal, and each show or reparenting,
 * recomputes the colours and compares them with the last ones. The callback runs only when they
 * differ.
 */
#include "pdf/pdf_page_look.h"

#include "theme/theme_notifier.h"
#include "views/settings_scopes.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace quillmere {

namespace {

// Listens to the theme and the setting above one widget; follows the widget when it moves.
class PageColorsFollower : public QObject
{
public:
    // Being the widget's child, the follower is deleted with it. The starting colours are recorded
    // without a call, so a caller applies the first ones itself.
    PageColorsFollower(QWidget *widget, std::function<void(const PdfPageColors &)> apply)
        : QObject(widget)
        , m_widget(widget)
        , m_apply(std::move(apply))
        , m_colors(pdfPageColorsFor(widget))
    {
        widget->installEventFilter(this);
        connectSources();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The parent change event goes only to the widget that was moved itself; after a move of
        // one of its ancestors, the next show event brings the sources up to date.
        if (watched == m_widget && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
            connectSources();
            // The new sources may already give other colours, and they won't signal that by
            // themselves.
            check();
        }
        return false;
    }

private:
    void connectSources()
    {
        ThemeNotifier *theme = AppThemeScope.maybeOf(m_widget);
        PdfNavigationSettingsController *settings = PdfNavigationSettingsScope.maybeOf(m_widget);
        // Same sources as before: returning here keeps each signal connected once.
        if (theme == m_theme && settings == m_settings)
            return;
        if (m_theme)
            disconnect(m_theme, nullptr, this, nullptr);
        if (m_settings)
            disconnect(m_settings, nullptr, this, nullptr);
        m_theme = theme;
        m_settings = settings;
        // The theme tells every step of its blend; only a change of target matters here.
        if (m_theme)
            connect(m_theme, &Observable::changed, this, [this] { check(); });
        if (m_settings)
            connect(m_settings, &Observable::changed, this, [this] { check(); });
    }

    void check()
    {
        const PdfPageColors colors = pdfPageColorsFor(m_widget);
        if (colors == m_colors)
            return;
        // Stored before the callback, so a check set off from within it compares with the new
        // colours.
        m_colors = colors;
        m_apply(colors);
    }

    QWidget *m_widget;
    std::function<void(const PdfPageColors &)> m_apply;
    PdfPageColors m_colors;
    QPointer<ThemeNotifier> m_theme;
    QPointer<PdfNavigationSettingsController> m_settings;
};

} // namespace

PdfPageColors pdfPageColorsFor(const QWidget *widget)
{
    // The target scheme, not the blend on its way there: pages render once per switch.
    const ThemeNotifier *notifier = AppThemeScope.maybeOf(widget);
    const AppTheme &theme = notifier ? notifier->targetTheme() : appTheme(widget);
    const PdfNavigationSettingsController *settings = PdfNavigationSettingsScope.maybeOf(widget);
    // Without a settings object in reach, the factory value decides.
    const bool darkPages =
        settings ? settings->darkPages() : PdfNavigationSettingsController::kFactoryDarkPages;
    // Default colours mean as printed; both the dark scheme and the setting are needed for
    // anything else.
    if (!theme.isDark() || !darkPages)
        return {};
    return PdfPageColors{theme.colors.surface, theme.colors.onSurface};
}

void followPdfPageColors(QWidget *widget, std::function<void(const PdfPageColors &)> apply)
{
    new PageColorsFollower(widget, std::move(apply));
}

} // namespace quillmere
