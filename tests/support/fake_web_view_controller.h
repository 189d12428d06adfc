#pragma once

#include "platform/core/web_view_controller.h"

#include <QList>

namespace quillmere::test {

// A web view without an engine: records what the application asks of it and answers page
// scripts when the test says so (at once with `scriptAnswer`, or later with answer()).
class FakeWebViewController : public WebViewController
{
public:
    struct Script
    {
        QString statement;
        ScriptCallback callback;
    };

    using WebViewController::WebViewController;

    // Answered at once when set; held in `pendingScripts` otherwise.
    std::optional<QVariant> scriptAnswer;
    std::optional<NativeMediaState> nativeAnswer;

    QList<QUrl> loadedUrls;
    QList<Script> pendingScripts;
    QStringList statements;
    int nativePauses = 0;
    int nativeResumes = 0;
    QUrl url;
    bool back = false;
    bool forward = false;
    int backCalls = 0;
    int forwardCalls = 0;

    void loadUrl(const QUrl &target) override
    {
        loadedUrls.append(target);
        url = target;
    }
    QUrl currentUrl() const override { return url; }
    bool canGoBack() const override { return back; }
    bool canGoForward() const override { return forward; }
    void goBack() override { ++backCalls; }
    void goForward() override { ++forwardCalls; }

    void runJavaScript(const QString &statement, ScriptCallback callback) override
    {
        statements.append(statement);
        if (scriptAnswer)
            callback(*scriptAnswer);
        else
            pendingScripts.append({statement, std::move(callback)});
    }

    // Answers the oldest script still waiting.
    void answer(const QVariant &value)
    {
        Script script = pendingScripts.takeFirst();
        script.callback(value);
    }

    QCoro::Task<std::optional<NativeMediaState>> pauseMediaNatively() override
    {
        ++nativePauses;
        co_return nativeAnswer;
    }
    void resumeMediaNatively() override { ++nativeResumes; }

    void setHistory(bool canGoBack, bool canGoForward)
    {
        back = canGoBack;
        forward = canGoForward;
        Q_EMIT historyChanged();
    }
};

} // namespace quillmere::test
