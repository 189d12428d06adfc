#pragma once

#include <QWebEngineView>

namespace quillmere {

// The widget that shows a QWebEngineView page. Presses on the page reach the web view click
// barrier, so that an open navigation popover can close.
class QtWebEngineWebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit QtWebEngineWebView(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quillmere
