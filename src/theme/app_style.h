#pragma once

#include <QProxyStyle>

class QApplication;

namespace quillmere {

// Fusion underneath, with the application's timings (tooltips wait 2 s, stay 5 s) and slim
// scroll bars: a rounded thumb in the theme's colours over no track and no arrow buttons, as the
// lists that paint their own thumb have it.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int kScrollBarExtent = 12;
    static constexpr int kThumbThickness = 6;
    static constexpr int kThumbMinimumLength = 32;

    AppStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

// Installs the style and the tooltip timing on the application.
void installAppStyle(QApplication &app);

} // namespace quillmere
