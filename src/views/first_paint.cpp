#include "views/first_paint.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quillmere {

namespace {

class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *widget, std::function<void()> work)
        : QObject(widget)
        , m_widget(widget)
        , m_work(std::move(work))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, &AfterFirstPaint::run);
    }

    ~AfterFirstPaint() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_widget && watched->isWidgetType()) {
            auto *painted = static_cast<QWidget *>(watched);
            if (painted == m_widget || m_widget->isAncestorOf(painted)) {
                qApp->removeEventFilter(this);
                // After the frame: the paint events come before the window's contents are
                // flushed, and whatever else was queued behind them (the frame sent to the
                // display among it) goes first, until the event loop is about to wait.
                if (auto *dispatcher = QAbstractEventDispatcher::instance()) {
                    m_idle = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                        disconnect(m_idle);
                        QTimer::singleShot(0, this, &AfterFirstPaint::run);
                    });
                } else {
                    QTimer::singleShot(0, this, &AfterFirstPaint::run);
                }
            }
        }
        return false;
    }

private:
    static constexpr int kLongestWaitMs = 1000;

    void run()
    {
        qApp->removeEventFilter(this);
        disconnect(m_idle);
        if (auto work = std::exchange(m_work, {}))
            work();
        deleteLater();
    }

    QPointer<QWidget> m_widget;
    std::function<void()> m_work;
    QMetaObject::Connection m_idle;
};

} // namespace

void runAfterFirstPaint(QWidget *widget, std::function<void()> work)
{
    if (widget && work)
        new AfterFirstPaint(widget, std::move(work));
}

} // namespace quillmere
