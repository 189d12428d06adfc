#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace quillmere {

// Lets an open navigation popover close when the user clicks into a web view. Web views
// report presses on their content with handleWebViewClick(); every raised barrier runs its
// click operation until it is lowered.
class WebViewClickBarrier : public QObject
{
    Q_OBJECT

public:
    using Lower = std::function<void()>;

    explicit WebViewClickBarrier(QObject *parent = nullptr);

    // The process-wide instance.
    static WebViewClickBarrier &instance();

    // Runs `onClick` on each click into a web view until the returned operation runs.
    // Lowering twice does nothing.
    Lower raise(std::function<void()> onClick);

    int raisedCount() const { return static_cast<int>(m_clickOperations.size()); }

    // Called by a web view when the pointer is pressed on its content.
    void handleWebViewClick();

private:
    struct Entry
    {
        std::function<void()> onClick;
    };
    QList<std::shared_ptr<Entry>> m_clickOperations;
};

} // namespace quillmere
