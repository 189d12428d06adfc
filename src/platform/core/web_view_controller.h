#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmere {

// Kinds of load failures the page tells apart. A failed certificate handshake gets its own
// advice on the failure card.
enum class WebViewErrorType { other, hostLookup, connection, failedSslHandshake, http };

// A main-frame load that failed.
struct WebViewLoadFailure
{
    QString description;
    WebViewErrorType errorType = WebViewErrorType::other;
    // The address that failed to load; empty when the engine did not say.
    QString failingUrl;

    bool operator==(const WebViewLoadFailure &) const = default;
};

// What the engine itself knows about the media of a page after pausing it.
enum class NativeMediaState { playing, paused };

// One embedded web view as the application drives it: loading, history, page scripts. The
// widget that shows it is built separately, from the controller (see the web view backend).
class WebViewController : public QObject
{
    Q_OBJECT

public:
    using ScriptCallback = std::function<void(const QVariant &result)>;

    using QObject::QObject;

    virtual void loadUrl(const QUrl &url) = 0;
    // The address the view shows or tried to show last; empty before the first load.
    virtual QUrl currentUrl() const = 0;

    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;

    // Runs one script statement in the page's main frame. `callback` receives the statement's
    // value, invalid when it threw or gave nothing; it may never run when the page goes away.
    virtual void runJavaScript(const QString &statement, ScriptCallback callback) = 0;
    // Runs one statement where the application's own page script lives, out of reach of the
    // page's scripts (the engine's isolated world). An engine without one runs it in the page.
    virtual void runNavigationScript(const QString &statement, ScriptCallback callback)
    {
        runJavaScript(statement, std::move(callback));
    }

    // The page's zoom factor (1.0 shows it at 100 %); nothing where the engine has none.
    virtual std::optional<double> zoomFactor() const { return std::nullopt; }
    virtual void setZoomFactor(double factor) { Q_UNUSED(factor); }

    // The engine's own pause of everything the page plays, beyond what a page script reaches;
    // nothing when the engine cannot tell what still plays.
    virtual QCoro::Task<std::optional<NativeMediaState>> pauseMediaNatively();
    virtual void resumeMediaNatively() {}

Q_SIGNALS:
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished();
    void loadFailed(const quillmere::WebViewLoadFailure &failure);
    // canGoBack() or canGoForward() may have changed.
    void historyChanged();
    void urlChanged(const QUrl &url);
};

// Runs `statement` and waits at most `timeout` for its value. Nothing when the controller is
// gone or the time ran out; an invalid QVariant when the statement threw or gave nothing.
QCoro::Task<std::optional<QVariant>> evaluateJavaScript(QPointer<WebViewController> controller,
                                                        QString statement, std::chrono::milliseconds timeout);
// The same through runNavigationScript.
QCoro::Task<std::optional<QVariant>> evaluateNavigationScript(QPointer<WebViewController> controller,
                                                              QString statement,
                                                              std::chrono::milliseconds timeout);

} // namespace quillmere
