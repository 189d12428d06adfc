#pragma once

#include "platform/core/web_view_controller.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

enum class WebViewMediaPauseOutcome { paused, stillPlaying, failed, unverified };

// Pauses the audio and video of a web page that stops being shown, and resumes it when the
// page returns. The operations of one web view run strictly one after the other.
class PlatformWebViewMediaController : public QObject
{
    Q_OBJECT

public:
    using LogOperation = std::function<void(const QString &message, const QString &stackTrace)>;

    static constexpr std::chrono::milliseconds kDefaultStepTimeout{3000};

    // `log` receives the controller's own log lines; empty means the application log.
    explicit PlatformWebViewMediaController(std::chrono::milliseconds stepTimeout = kDefaultStepTimeout,
                                            LogOperation log = {}, QObject *parent = nullptr);
    ~PlatformWebViewMediaController() override;

    // The process-wide instance.
    static PlatformWebViewMediaController &instance();

    QCoro::Task<WebViewMediaPauseOutcome> pauseAllMedia(QPointer<WebViewController> controller);
    QCoro::Task<> resume(QPointer<WebViewController> controller);

    // The outcome of the two pause steps: the page script's count of media still playing and
    // the engine's own answer, each absent when the step gave nothing.
    static WebViewMediaPauseOutcome outcomeFor(std::optional<int> scriptCount,
                                               std::optional<NativeMediaState> nativeState);

    // The page scripts: pausing answers {count} (media still playing) or {error, stack};
    // resuming plays again what the pause stopped.
    static QString pauseScript();
    static QString resumeScript();

private:
    struct Chain;
    std::shared_ptr<Chain> chainFor(WebViewController *controller);
    QCoro::Task<std::optional<int>> runPauseScript(QPointer<WebViewController> controller);

    std::chrono::milliseconds m_stepTimeout;
    LogOperation m_log;
    // Held only while the web view exists.
    QHash<WebViewController *, std::shared_ptr<Chain>> m_chains;
};

} // namespace quillmere
