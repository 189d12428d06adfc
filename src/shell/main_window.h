#pragma once

#include <QWidget>

namespace quillmere {

class RouteStack;

// The one top-level window. Its content (the root view) is set once start-up has built it;
// modal overlays are pushed on its route stack.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kMinimumSize{512, 512};
    static constexpr QSize kDefaultSize{1280, 800};

    explicit MainWindow(QWidget *parent = nullptr);

    RouteStack &routes() const { return *m_routes; }
    void setContent(QWidget *content);
    // Shows nothing until the content is set, or `maxWaitMs` has passed: a window painted bare
    // and then again with its content sends the whole window to the display twice, and the
    // second paint waits for the display to finish taking the first.
    void holdPaintingUntilContent(int maxWaitMs);
    QWidget *content() const { return m_content; }

Q_SIGNALS:
    void closeRequested();
    // Moved, resized, maximized or restored: the bounds worth remembering may have changed.
    void boundsChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void releasePaintingHold();

    RouteStack *m_routes;
    QWidget *m_content = nullptr;
    bool m_paintingHeld = false;
};

} // namespace quillmere
