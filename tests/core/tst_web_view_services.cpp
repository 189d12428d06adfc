/*
 * Tests the helpers around a web view: the count of overlays covering it, the barriers that react
 * to a click in it, the pausing and resuming of its media, and the choice of a web address. The
 * media tests start coroutines against a fake that records scripts and native calls, and that
 * answers either by itself from scriptAnswer or when answer() is called. Operations on one web
 * view queue up, so an operation has to be answered or time out before the next one on that web
 * view starts.
 */
#include "constants/web_resource_address.h"
#include "services/platform_web_view_media_controller.h"
#include "services/web_view_click_barrier.h"
#include "services/web_view_cover.h"

#include "fake_web_view_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmere;
using quillmere::test::FakeWebViewController;
using namespace std::chrono_literals;

namespace {

// Starts `task` and keeps its result once it finishes.
template<typename T> struct Started
{
    // Shared with the running coroutine, which may finish after this object is gone and still
    // needs a place to write to. The optional stays empty until then.
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    explicit Started(QCoro::Task<T> task)
    {
        // The task and the pointer are passed as parameters so that the coroutine keeps them;
        // captures would vanish with the temporary lambda.
        [](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<> {
            *into = co_await std::move(running);
        }(std::move(task), result);
    }
    bool done() const { return result->has_value(); }
    // Call only once done() is true: there is nothing to dereference before that.
    T value() const { return **result; }
};

struct LogLine
{
    QString message;
    QString stackTrace;
};

} // namespace

Q_DECLARE_METATYPE(WebViewMediaPauseOutcome)

class TestWebViewServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void coverCountsEveryOverlayAndReleasesOnce()
    {
        WebViewCover cover;
        QSignalSpy covered(&cover, &WebViewCover::coveredChanged);
        // cover() hands back a function that releases this one cover, so each overlay can only
        // take back its own.
        const auto drawer = cover.cover();
        const auto menu = cover.cover();
        QCOMPARE(cover.coverCount(), 2);
        QVERIFY(cover.isCovered());

        drawer();
        drawer(); // a second release must not uncover the menu
        QCOMPARE(cover.coverCount(), 1);
        QVERIFY(cover.isCovered());
        menu();
        QCOMPARE(cover.coverCount(), 0);
        // The signal tells of the change between none and some, not of every overlay: two covers
        // and two releases give one true and one false.
        QCOMPARE(covered.count(), 2);
        QCOMPARE(covered.at(0).at(0).toBool(), true);
        QCOMPARE(covered.at(1).at(0).toBool(), false);
    }

    void clickBarrierRunsRaisedOperationsUntilLowered()
    {
        WebViewClickBarrier barrier;
        int first = 0;
        int second = 0;
        // Declared before raise() because the operation below refers to it; it has its value by
        // the time a click runs the operation.
        WebViewClickBarrier::Lower lowerFirst;
        // The first popover closes on the click, which lowers its barrier meanwhile.
        lowerFirst = barrier.raise([&] {
            ++first;
            lowerFirst();
        });
        const auto lowerSecond = barrier.raise([&] { ++second; });
        QCOMPARE(barrier.raisedCount(), 2);

        barrier.handleWebViewClick();
        QCOMPARE(first, 1);
        // The second operation runs although the first removed its own barrier during the same
        // click, so a change to the set must not make the round skip one.
        QCOMPARE(second, 1);
        QCOMPARE(barrier.raisedCount(), 1);

        lowerSecond();
        // Lowering twice is allowed and counts once. The click that follows finds no barrier and
        // runs neither operation.
        lowerSecond();
        barrier.handleWebViewClick();
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
        QCOMPARE(barrier.raisedCount(), 0);
    }

    void pauseOutcome_data()
    {
        // The tables use -1 for a step that gave nothing, as 0 is a real count: no media playing.
        QTest::addColumn<int>("scriptCount"); // -1: the script gave nothing
        QTest::addColumn<int>("native");      // -1 nothing, 0 playing, 1 paused
        QTest::addColumn<WebViewMediaPauseOutcome>("outcome");

        // A native state decides alone, whatever the script counted: 0 from the script with native
        // playing is still playing, and 3 with native paused is paused.
        QTest::newRow("native playing wins") << 0 << 0 << WebViewMediaPauseOutcome::stillPlaying;
        QTest::newRow("native paused wins") << 3 << 1 << WebViewMediaPauseOutcome::paused;
        QTest::newRow("script counts playing media") << 2 << -1 << WebViewMediaPauseOutcome::stillPlaying;
        // A count of 0 without a native state is not enough to claim a pause, so it gives
        // unverified. Only when both steps give nothing has the pause failed.
        QTest::newRow("script found nothing playing") << 0 << -1 << WebViewMediaPauseOutcome::unverified;
        QTest::newRow("neither step answered") << -1 << -1 << WebViewMediaPauseOutcome::failed;
        QTest::newRow("only native paused") << -1 << 1 << WebViewMediaPauseOutcome::paused;
    }

    void pauseOutcome()
    {
        QFETCH(int, scriptCount);
        QFETCH(int, native);
        QFETCH(WebViewMediaPauseOutcome, outcome);
        const std::optional<int> count = scriptCount < 0 ? std::nullopt : std::optional<int>(scriptCount);
        const std::optional<NativeMediaState> state =
            native < 0 ? std::nullopt
                       : std::optional<NativeMediaState>(native == 0 ? NativeMediaState::playing
                                                                     : NativeMediaState::paused);
        QCOMPARE(PlatformWebViewMediaController::outcomeFor(count, state), outcome);
    }

    void pauseRunsTheScriptAndTheNativeStep_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<WebViewMediaPauseOutcome>("outcome");
        QTest::addColumn<QString>("logged");

        QTest::newRow("one still playing") << QVariant(QVariantMap{{QStringLiteral("count"), 1}})
                                           << WebViewMediaPauseOutcome::stillPlaying << QString();
        // The fake's native step gives no state, which is why a count of 0 ends as unverified here
        // and not as paused.
        QTest::newRow("all paused") << QVariant(QVariantMap{{QStringLiteral("count"), 0}})
                                    << WebViewMediaPauseOutcome::unverified << QString();
        QTest::newRow("script threw")
            << QVariant(QVariantMap{{QStringLiteral("error"), QStringLiteral("TypeError: x")},
                                    {QStringLiteral("stack"), QStringLiteral("at pause")}})
            << WebViewMediaPauseOutcome::failed
            << QStringLiteral("Unable to run the media pause script: TypeError: x");
        QTest::newRow("no value") << QVariant() << WebViewMediaPauseOutcome::failed
                                  << QStringLiteral(
                                         "Unable to run the media pause script: the page gave no result");
    }

    void pauseRunsTheScriptAndTheNativeStep()
    {
        QFETCH(QVariant, answer);
        QFETCH(WebViewMediaPauseOutcome, outcome);
        QFETCH(QString, logged);

        QList<LogLine> log;
        PlatformWebViewMediaController media(3s, [&log](const QString &message, const QString &stack) {
            log.append({message, stack});
        });
        FakeWebViewController controller;
        controller.scriptAnswer = answer;
        Started<WebViewMediaPauseOutcome> pause(media.pauseAllMedia(&controller));
        QTRY_VERIFY(pause.done());
        QCOMPARE(pause.value(), outcome);
        QCOMPARE(controller.statements, QStringList{PlatformWebViewMediaController::pauseScript()});
        // The native step runs once in every row, including those where the script threw or gave
        // no value.
        QCOMPARE(controller.nativePauses, 1);
        if (logged.isEmpty()) {
            QVERIFY(log.isEmpty());
        } else {
            QCOMPARE(log.size(), 1);
            QCOMPARE(log.first().message, logged);
        }
        // Only the row whose answer has a stack gets here, and that row also expects a message, so
        // the log has a first line.
        if (answer.toMap().contains(QStringLiteral("stack")))
            QCOMPARE(log.first().stackTrace, QStringLiteral("at pause"));
    }

    void operationsOfOneWebViewRunInOrder()
    {
        QList<LogLine> log;
        // Short, because this test lets two scripts run into the time-out; the scripts it does
        // answer are answered well before that.
        PlatformWebViewMediaController media(200ms, [&log](const QString &message, const QString &stack) {
            log.append({message, stack});
        });
        FakeWebViewController first;
        FakeWebViewController other;
        Started<WebViewMediaPauseOutcome> pause(media.pauseAllMedia(&first));
        bool resumed = false;
        [](PlatformWebViewMediaController &m, FakeWebViewController *c, bool &done) -> QCoro::Task<> {
            co_await m.resume(c);
            done = true;
        }(media, &first, resumed);
        Started<WebViewMediaPauseOutcome> secondPause(media.pauseAllMedia(&first));
        Started<WebViewMediaPauseOutcome> otherPause(media.pauseAllMedia(&other));

        // Only the first operation on `first` has started; another web view is not held up.
        QCOMPARE(first.statements.size(), 1);
        QCOMPARE(first.nativeResumes, 0);
        QCOMPARE(other.statements.size(), 1);
        // Finishes the pause of the other web view while the first one still waits for its script,
        // which shows that each web view has its own queue.
        other.answer(QVariantMap{{QStringLiteral("count"), 0}});
        QTRY_VERIFY(otherPause.done());
        QCOMPARE(otherPause.value(), WebViewMediaPauseOutcome::unverified);

        // This pause ends with media still playing, and the queue moves on all the same: the next
        // operation does not depend on the outcome.
        first.answer(QVariantMap{{QStringLiteral("count"), 2}});
        QTRY_VERIFY(pause.done());
        QCOMPARE(pause.value(), WebViewMediaPauseOutcome::stillPlaying);
        QTRY_COMPARE(first.statements.size(), 2);
        QCOMPARE(first.statements.at(1), PlatformWebViewMediaController::resumeScript());
        // The native resume has run although its script has had no answer, so it does not wait for
        // the script.
        QCOMPARE(first.nativeResumes, 1);

        // The resume script never answers: its time-out ends it and the queued pause runs.
        QTRY_VERIFY(resumed);
        QTRY_COMPARE(first.statements.size(), 3);
        QCOMPARE(first.statements.at(2), PlatformWebViewMediaController::pauseScript());
        // Nobody answers this script either, so the second pause ends by time-out and reports
        // failure.
        QTRY_VERIFY(secondPause.done());
        QCOMPARE(secondPause.value(), WebViewMediaPauseOutcome::failed);
        // Looks at the last line, as the resume timed out earlier, and compares only the beginning
        // so that the rest of the message may vary.
        QVERIFY(
            log.last().message.startsWith(QStringLiteral("Unable to run the media pause script: no answer")));
    }

    void aWebViewGoneMidPauseEndsItQuietly()
    {
        PlatformWebViewMediaController media(3s, [](const QString &, const QString &) {});
        // Held by a plain pointer because the test itself destroys it, with one pause waiting for
        // its script and a second one queued behind it. Both tasks have to finish; a caller
        // awaiting either would otherwise hang.
        auto *controller = new FakeWebViewController;
        Started<WebViewMediaPauseOutcome> pause(media.pauseAllMedia(controller));
        Started<WebViewMediaPauseOutcome> queued(media.pauseAllMedia(controller));
        delete controller;
        QTRY_VERIFY(pause.done());
        QCOMPARE(pause.value(), WebViewMediaPauseOutcome::failed);
        QTRY_VERIFY(queued.done());
        QCOMPARE(queued.value(), WebViewMediaPauseOutcome::failed);
    }

    void webResourceAddress_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");

        const QString configured = QStringLiteral("https://www.velloran.com/courses/kestrith-course/");
        QTest::newRow("no override") << QString() << configured;
        // The override replaces the scheme, host and port, and the path of the configured address
        // is kept.
        QTest::newRow("loopback http") << QStringLiteral("http://127.0.0.1:8123")
                                       << QStringLiteral("http://127.0.0.1:8123/courses/kestrith-course/");
        // A path in the override goes in front, and the slashes that meet are joined into one:
        // /web/ and /courses/ become /web/courses/.
        QTest::newRow("localhost with a path")
            << QStringLiteral("http://localhost:8123/web/")
            << QStringLiteral("http://localhost:8123/web/courses/kestrith-course/");
        QTest::newRow("https elsewhere")
            << QStringLiteral("https://staging.example.org")
            << QStringLiteral("https://staging.example.org/courses/kestrith-course/");
        QTest::newRow("plain http elsewhere is refused")
            << QStringLiteral("http://example.org") << configured;
        QTest::newRow("ftp is refused") << QStringLiteral("ftp://127.0.0.1") << configured;
        QTest::newRow("no host is refused") << QStringLiteral("https://") << configured;
    }

    void webResourceAddress()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        // The namespace is spelled out because this slot has the same name as the function and
        // would be found first inside the class.
        QCOMPARE(quillmere::webResourceAddress(
                     QStringLiteral("https://www.velloran.com/courses/kestrith-course/"), base),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestWebViewServices)
#include "tst_web_view_services.moc"
