#pragma once

#include <QProxyStyle>

class QApplication;

namespace quillmere {

// Fusion underneath, with the application's timings (tooltips wait 2 s, stay 5 s).
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    AppStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// Installs the style and the tooltip timing on the application.
void installAppStyle(QApplication &app);

} // namespace quillmere
