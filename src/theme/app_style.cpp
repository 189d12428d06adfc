/*
 * Changes three things about the Fusion style: tooltip timing, scroll bar size and scroll bar
 * painting. Tooltip timing has two halves, the delays in styleHint and the display time in an
 * application-wide event filter, and installAppStyle sets up both. For scroll bars, subControlRect
 * computes the geometry, and drawComplexControl paints the thumb from that same result, so what is
 * seen and what is reported as the slider agree. Everything else is passed on to the base style.
 */
#include "theme/app_style.h"

#include "theme/app_theme.h"
#include "theme/theme_notifier.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>

namespace quillmere {

namespace {

// Qt keeps a tooltip up for a time that grows with its length; ours stay a fixed while.
class TooltipTiming : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // Widgets with a duration of their own keep it; unset is -1. An empty tip is passed on
        // too, since item views, for example, show tips per item in their own handler.
        if (!widget || widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kTooltipShowMs);
        // Stops the event here; otherwise the widget's own handler would show the tip again with
        // Qt's timing.
        return true;
    }
};

} // namespace

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return kTooltipWaitMs;
    case SH_ToolTip_FallAsleepDelay:
        // With no grace period, moving to the next widget waits the full delay again.
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return kScrollBarExtent;
    case PM_ScrollBarSliderMin:
        return kThumbMinimumLength;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                               const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect track = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? track.width() : track.height();
    // Widened before subtracting, because the span between two ints may not fit in an int.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    // The thumb takes the page's share of the content: track 200, range 300 and page 100 give 200
    // * 100 / 400 = 50. The lower bound is capped at the track length because std::clamp needs low
    // <= high; a 20 pixel track gets a thumb of 20.
    const int thumbLength =
        range <= 0 ? length
                   : std::clamp(int(qint64(length) * bar->pageStep / std::max<qint64>(1, range + bar->pageStep)),
                                std::min(kThumbMinimumLength, length), length);
    // The thumb travels over what it leaves free: in that example position 150 of 300 over 150
    // pixels gives 75.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - thumbLength, bar->upsideDown);
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(track.left() + from, track.top(), size, track.height())
                          : QRect(track.left(), track.top() + from, track.width(), size);
    };
    // Page areas and thumb cover the track without gap or overlap: 75 + 50 + 75 = 200.
    switch (subControl) {
    case SC_ScrollBarSlider:
        return along(start, thumbLength);
    case SC_ScrollBarSubPage:
        return along(0, start);
    case SC_ScrollBarAddPage:
        return along(start + thumbLength, length - start - thumbLength);
    case SC_ScrollBarGroove:
        return track;
    default: // no arrow buttons, no first and last
        return {};
    }
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // With nothing to scroll no thumb is painted, though the bar keeps its extent.
    if (bar->maximum <= bar->minimum)
        return;
    const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // (12 - 6) / 2 = 3 pixels on each side centre the thumb across the bar; its ends are trimmed
    // by 2.
    const qreal inset = (kScrollBarExtent - kThumbThickness) / 2.0;
    const QRectF thumb = QRectF(slider).adjusted(horizontal ? 2 : inset, horizontal ? inset : 2,
                                                 horizontal ? -2 : -inset, horizontal ? -inset : -2);
    // Sunken alone is not enough: pressing a page area must not darken the thumb.
    const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    const bool hovered = bar->state & State_MouseOver;
    const AppTheme &theme = appTheme(widget);
    // The painter belongs to the caller, so its pen, brush and hints are put back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.color(&color::ColorScheme::onSurface, pressed ? 0.5 : hovered ? 0.4 : 0.3));
    painter->drawRoundedRect(thumb, kThumbThickness / 2.0, kThumbThickness / 2.0);
    painter->restore();
}

void installAppStyle(QApplication &app)
{
    app.setStyle(new AppStyle);
    // The application owns both objects: setStyle takes over the style, and the filter is its
    // child.
    app.installEventFilter(new TooltipTiming(&app));
}

} // namespace quillmere
