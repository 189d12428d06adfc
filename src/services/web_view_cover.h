#pragma once

#include <QObject>

#include <functional>

namespace quillmere {

// Counts the overlays of the application (popups, menus, the drawer) that lie above web
// views. Each cover() must be matched by running its release. A web view that is drawn by a
// native window of its own hides it while covered; Qt WebEngine paints inside the widget
// tree, so there overlays show as they are and the count is all that is kept.
class WebViewCover : public QObject
{
    Q_OBJECT

public:
    using Release = std::function<void()>;

    explicit WebViewCover(QObject *parent = nullptr);

    // The process-wide instance.
    static WebViewCover &instance();

    // Covers the web views until the returned operation runs. Running it again does nothing.
    Release cover();

    int coverCount() const { return m_count; }
    bool isCovered() const { return m_count > 0; }

Q_SIGNALS:
    void coveredChanged(bool covered);

private:
    int m_count = 0;
};

} // namespace quillmere
