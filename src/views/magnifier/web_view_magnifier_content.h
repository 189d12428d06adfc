#pragma once

#include "views/magnifier/magnifying_glass_content.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QTimer>

namespace quillmere {

class WebViewController;

// The web page under the lens: snapshots of the web view, taken every 100 ms and at once when
// the lens moves, at most one at a time (a request meanwhile makes one more). None are taken
// while the application is in the background or an overlay covers the web views. The last
// snapshot stays where it was taken, enlarged, until the next one arrives.
class WebViewMagnifierContent : public MagnifyingGlassContent
{
    Q_OBJECT

public:
    static constexpr int kSnapshotIntervalMs = 100;

    WebViewMagnifierContent(WebViewController *webView, QWidget *parent);
    ~WebViewMagnifierContent() override;

    void setWebView(WebViewController *webView);
    const QImage &image() const { return m_image; }
    // The part of the glass's host the image shows.
    const QRectF &imageRect() const { return m_imageRect; }
    int snapshotCount() const { return m_snapshots; }

Q_SIGNALS:
    void snapshotTaken();

protected:
    void viewChanged(const MagnifyingGlassView &previous) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();
    void take();
    QCoro::Task<> takeSnapshots();

    QPointer<WebViewController> m_webView;
    QImage m_image;
    QRectF m_imageRect;
    QTimer m_timer;
    bool m_taking = false;
    bool m_takeAgain = false;
    bool m_disposed = false;
    int m_snapshots = 0;
};

} // namespace quillmere
