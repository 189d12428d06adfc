// The start-up floor: the least a Qt Widgets program does to show one window, of the main
// window's default size, with a label in it. Prints the same first-frame mark as the
// application's start-up trace ("quillmere-trace first-frame <CLOCK_MONOTONIC ms>").
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the frame: the backing store is flushed once the paint events are done.
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "quillmere-trace first-frame %.3f\n",
                             double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
                std::fflush(stderr);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Home")));
    window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}
