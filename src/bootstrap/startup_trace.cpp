/*
 * Prints time marks and timer lines to standard error once a trace has been asked for. Installing
 * sets a shared flag, writes the first mark and puts a filter on the application object, so the
 * application must exist by then. The filter watches paint events for two one-time marks, while
 * `startupTraceMark` checks the same flag and prints nothing before installation.
 */
#include "bootstrap/startup_trace.h"

#include "pdfviewer/pdf_page_image_cache.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace quillmere {

namespace {

bool &traceEnabled()
{
    static bool enabled = false;
    return enabled;
}

double monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345600000 ns give 12345.600 in the printed mark.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void mark(const char *what)
{
    std::fprintf(stderr, "quillmere-trace %s %.3f\n", what, monotonicMilliseconds());
    std::fflush(stderr);
}

const char *classOf(const QObject *object)
{
    return object ? object->metaObject()->className() : "-";
}

class StartupTrace : public QObject
{
public:
    explicit StartupTrace(std::function<QWidget *()> root)
        : QObject(qApp)
        , m_root(std::move(root))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            std::fprintf(stderr, "quillmere-trace timer %s %s\n", classOf(watched),
                         classOf(watched->parent()));
            std::fflush(stderr);
        } else if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            notePaint(static_cast<QWidget *>(watched));
        }
        // The filter only observes: returning true would keep the event from its receiver.
        return false;
    }

private:
    // The mark goes out after the frame: the paint event is delivered before the window's
    // backing store is flushed, and the zero-time call runs once that is done.
    void notePaint(QWidget *widget)
    {
        if (!m_firstFrameSeen) {
            // While the root is still null the flag stays unset, so a later paint tries again.
            QWidget *root = m_root();
            if (root && (widget == root || root->isAncestorOf(widget))) {
                m_firstFrameSeen = true;
                QTimer::singleShot(0, this, [] { mark("first-frame"); });
            }
        }
        if (!m_pdfPageSeen) {
            if (auto *viewer = qobject_cast<PdfViewer *>(widget->parentWidget());
                viewer && widget == viewer->viewport()) {
                QPointer<PdfViewer> guarded(viewer);
                // Several paints may queue this call before one succeeds, hence the second look at
                // the flag. The viewer may be deleted in between, hence the guarded pointer. If
                // images are still missing nothing is marked, and the next paint of the viewport
                // tries again.
                QTimer::singleShot(0, this, [this, guarded] {
                    if (m_pdfPageSeen || !guarded || !guarded->isLaidOut() || !guarded->imageCache() ||
                        guarded->imageCache()->count() == 0 || guarded->missingImages() > 0)
                        return;
                    m_pdfPageSeen = true;
                    mark("pdf-first-page");
                });
            }
        }
    }

    std::function<QWidget *()> m_root;
    bool m_firstFrameSeen = false;
    bool m_pdfPageSeen = false;
};

} // namespace

void installStartupTraceIfRequested(std::function<QWidget *()> root)
{
    if (qEnvironmentVariableIsEmpty("QUILLMERE_STARTUP_TRACE"))
        return;
    traceEnabled() = true;
    mark("application");
    qApp->installEventFilter(new StartupTrace(std::move(root)));
}

void startupTraceMark(const char *what)
{
    if (traceEnabled())
        mark(what);
}

} // namespace quillmere
