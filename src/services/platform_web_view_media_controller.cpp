/*
 * Stops the media of a web view in two steps, a script in the page and then the engine's own
 * pause, and merges both answers into one outcome; resuming starts with the engine and ends with
 * the script. Both operations take a ticket from their web view's chain and wait for their turn,
 * so a resume requested during a pause starts after it. The elements to replay are listed on the
 * page's window object, which links the two scripts.
 */
#include "services/platform_web_view_media_controller.h"

#include "foundation/async.h"
#include "foundation/async_waiters.h"
#include "services/app_log_service.h"

#include <QScopeGuard>
#include <QVariantMap>

namespace quillmere {

// Tickets in arrival order; an operation starts once the tickets before it are done.
struct PlatformWebViewMediaController::Chain
{
    // The operation whose ticket equals `serving` runs; on a new chain both are 0, so the first
    // passes without waiting.
    quint64 nextTicket = 0;
    quint64 serving = 0;
    AsyncWaiters waiters;
};

PlatformWebViewMediaController::PlatformWebViewMediaController(std::chrono::milliseconds stepTimeout,
                                                               LogOperation log, QObject *parent)
    : QObject(parent)
    , m_stepTimeout(stepTimeout)
    , m_log(std::move(log))
{
    if (!m_log) {
        m_log = [](const QString &message, const QString &stackTrace) {
            startDetached(AppLogService::instance().log(message, stackTrace),
                          QStringLiteral("while logging a web view media failure"));
        };
    }
}

PlatformWebViewMediaController::~PlatformWebViewMediaController() = default;

PlatformWebViewMediaController &PlatformWebViewMediaController::instance()
{
    static PlatformWebViewMediaController controller;
    return controller;
}

std::shared_ptr<PlatformWebViewMediaController::Chain>
PlatformWebViewMediaController::chainFor(WebViewController *controller)
{
    auto &chain = m_chains[controller];
    if (!chain) {
        chain = std::make_shared<Chain>();
        // The key is a bare address that a later web view could get again; dropping the entry
        // keeps it from inheriting an old chain.
        connect(controller, &QObject::destroyed, this, [this, controller] { m_chains.remove(controller); });
    }
    return chain;
}

WebViewMediaPauseOutcome
PlatformWebViewMediaController::outcomeFor(std::optional<int> scriptCount,
                                           std::optional<NativeMediaState> nativeState)
{
    // The engine's definite answer outranks the script's count: count 2 with a native `paused`
    // gives `paused`. Without such an answer, count 2 gives `stillPlaying` and 0 only
    // `unverified`, since the script cannot look into every frame.
    if (nativeState == NativeMediaState::playing)
        return WebViewMediaPauseOutcome::stillPlaying;
    if (nativeState == NativeMediaState::paused)
        return WebViewMediaPauseOutcome::paused;
    if (scriptCount && *scriptCount >= 1)
        return WebViewMediaPauseOutcome::stillPlaying;
    if (!scriptCount && !nativeState)
        return WebViewMediaPauseOutcome::failed;
    return WebViewMediaPauseOutcome::unverified;
}

// An element counts only if it still plays after pause(). The indexOf test keeps one that is
// paused twice from being listed twice.
QString PlatformWebViewMediaController::pauseScript()
{
    // Same-origin frames are reached too; others are left to the engine's own pause.
    return QStringLiteral(R"JS((function () {
  try {
    var state = window.__quillmereMedia || (window.__quillmereMedia = { paused: [] });
    var documents = [document];
    var frames = document.querySelectorAll('iframe');
    for (var i = 0; i < frames.length; i++) {
      try { if (frames[i].contentDocument) documents.push(frames[i].contentDocument); } catch (e) {}
    }
    var playing = 0;
    documents.forEach(function (d) {
      d.querySelectorAll('audio, video').forEach(function (media) {
        if (!media.paused && !media.ended) {
          media.pause();
          if (state.paused.indexOf(media) < 0) state.paused.push(media);
        }
        if (!media.paused && !media.ended) playing++;
      });
    });
    return { count: playing };
  } catch (error) {
    return { error: String(error), stack: String((error && error.stack) || '') };
  }
})())JS");
}

QString PlatformWebViewMediaController::resumeScript()
{
    // The list is emptied before anything plays, so a second resume does not start the same
    // elements again. Elements removed from the document or already playing are skipped, and a
    // rejected play() is ignored.
    return QStringLiteral(R"JS((function () {
  var state = window.__quillmereMedia;
  if (!state) return 0;
  var paused = state.paused;
  state.paused = [];
  var resumed = 0;
  paused.forEach(function (media) {
    if (media.isConnected && media.paused) {
      var playing = media.play();
      if (playing && playing.catch) playing.catch(function () {});
      resumed++;
    }
  });
  return resumed;
})())JS");
}

QCoro::Task<std::optional<int>>
PlatformWebViewMediaController::runPauseScript(QPointer<WebViewController> controller)
{
    const std::optional<QVariant> value =
        co_await evaluateJavaScript(controller, pauseScript(), m_stepTimeout);
    const QString prefix = QStringLiteral("Unable to run the media pause script: ");
    // Checked before the missing answer, so that a web view destroyed during the wait is not
    // logged as a timeout.
    if (!controller)
        co_return std::nullopt;
    if (!value) {
        m_log(prefix + QStringLiteral("no answer within %1 ms").arg(m_stepTimeout.count()), {});
        co_return std::nullopt;
    }
    const QVariantMap answer = value->toMap();
    if (answer.contains(QStringLiteral("count"))) {
        bool isNumber = false;
        const int count = answer.value(QStringLiteral("count")).toInt(&isNumber);
        if (isNumber)
            co_return count;
    }
    if (answer.contains(QStringLiteral("error"))) {
        m_log(prefix + answer.value(QStringLiteral("error")).toString(),
              answer.value(QStringLiteral("stack")).toString());
    } else {
        m_log(prefix + QStringLiteral("the page gave no result"), {});
    }
    co_return std::nullopt;
}

QCoro::Task<WebViewMediaPauseOutcome>
PlatformWebViewMediaController::pauseAllMedia(QPointer<WebViewController> controller)
{
    if (!controller)
        co_return WebViewMediaPauseOutcome::failed;
    // This shared pointer keeps the chain alive for its waiting operations after the web view's
    // destruction has removed the map entry.
    const std::shared_ptr<Chain> chain = chainFor(controller);
    const quint64 ticket = chain->nextTicket++;
    // A wake-up reaches all waiters, so each compares again: with `serving` at 1, ticket 2 goes
    // back to waiting.
    while (chain->serving != ticket)
        co_await chain->waiters.wait();
    // However the operation ends, the next one on this web view may start.
    const auto endTurn = qScopeGuard([chain] {
        ++chain->serving;
        chain->waiters.resumeAll();
    });

    const std::optional<int> count = co_await runPauseScript(controller);
    std::optional<NativeMediaState> native;
    if (controller)
        native = co_await controller->pauseMediaNatively();
    co_return outcomeFor(count, native);
}

QCoro::Task<> PlatformWebViewMediaController::resume(QPointer<WebViewController> controller)
{
    if (!controller)
        co_return;
    const std::shared_ptr<Chain> chain = chainFor(controller);
    const quint64 ticket = chain->nextTicket++;
    while (chain->serving != ticket)
        co_await chain->waiters.wait();
    // However the operation ends, the next one on this web view may start.
    const auto endTurn = qScopeGuard([chain] {
        // Raised before the wake-up, or the next ticket would still find the old number and wait
        // again.
        ++chain->serving;
        chain->waiters.resumeAll();
    });

    // The web view may have gone during the wait; returning here still runs the guard, so later
    // tickets move on.
    if (!controller)
        co_return;
    controller->resumeMediaNatively();
    // The page plays on whether or not anything answers; the wait only keeps the order.
    co_await evaluateJavaScript(controller, resumeScript(), m_stepTimeout);
}

} // namespace quillmere
