// The update check against a real document server on 127.0.0.1, with a real preference store.
#include "controllers/update_notice_controller.h"
#include "document_server.h"
#include "models/app_release.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "services/update_check_service.h"
#include "task_test_support.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillmere;
using devserver::DocumentServer;
using devserver::FaultRule;
using namespace std::chrono_literals;

// Exercises version parsing, release comparison, feed limits and the skip and dismiss state
// through Qt Test, mostly by letting a local server answer at one path and comparing the returned
// release and the captured log line. A test first sets the answer, as a server fault or as a
// latest.json file in the served directory, then builds a service and waits for its coroutine.
// init() and cleanup() surround each test function and each data row, so request counts, log and
// preferences start empty. The metatype declaration lets a FaultRule be a column of a data table.
Q_DECLARE_METATYPE(devserver::FaultRule)

namespace {

// Serves as the end of the feed address, as the key for faults and as the key for request counts,
// so the three must stay equal. It also matches the latest.json files that tests write into
// m_root.
const QString kFeedPath = QStringLiteral("/latest.json");
const QString kWebsite = QStringLiteral("https://quillmere.app");

// A valid feed padded with blanks to exactly `size` bytes.
QByteArray feedOfSize(qint64 size)
{
    // These 29 bytes are the smallest result: a smaller size adds nothing and returns them
    // unpadded. For a size of 65536, 65507 blanks follow; JSON allows blanks after the value, so
    // the feed still parses.
    QByteArray feed("{\"version\":\"1.5.0\",\"build\":1}");
    feed.append(QByteArray(size - feed.size(), ' '));
    return feed;
}

// Stands in for the installed package, so a test chooses the running version and build. The
// strings are captured by value because the reader outlives this call.
PackageInfoReader runningAs(const QString &version, const QString &build)
{
    return [version, build]() -> QCoro::Task<PackageInfo> {
        co_return PackageInfo{QStringLiteral("Quillmere"), QStringLiteral("quillmere"), version, build, {}};
    };
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. The helpers stay outside the slots section so that they are not run as tests.
class TestUpdateCheckService : public QObject
{
    Q_OBJECT

private:
    // Served by the document server and kept for the whole run. cleanup() does not empty it, so a
    // latest.json written by one test is still there for the next unless it is overwritten.
    QTemporaryDir m_root;
    QTemporaryDir m_data;
    std::unique_ptr<DocumentServer> m_server;
    std::unique_ptr<PreferenceStore> m_store;
    // Filled by the logLine callbacks, one entry for each line a service logs.
    QStringList m_log;

    // Needs the server and store from init(). By default the running release is 1.4.0 (57), which
    // the expected log lines in feedAnswers_data() repeat, so changing it means changing them too.
    std::unique_ptr<UpdateCheckService> makeService(PackageInfoReader package = runningAs("1.4.0", "57"),
                                                    std::chrono::milliseconds timeout = 15s)
    {
        UpdateCheckServiceOptions options;
        options.packageInfo = std::move(package);
        options.productWebsite = kWebsite;
        options.overallTimeout = timeout;
        // Hands the chosen limit to the real fetch as well as to overallTimeout, so a shortened
        // limit reaches both. It is captured by value because the callback runs after this
        // function has returned.
        options.fetch = [timeout](QUrl address, std::shared_ptr<FeedFetchStop> stop) {
            return UpdateCheckService::defaultFetch(address, timeout, std::move(stop));
        };
        options.logLine = [this](const QString &line) { m_log.append(line); };
        return std::make_unique<UpdateCheckService>(*m_store, m_server->baseUrl().toString() + kFeedPath,
                                                    std::move(options));
    }

    void serveFeed(const QByteArray &body)
    {
        // Dropping the earlier rules first lets a test replace its feed midway, as the skip test
        // does when it goes from build 1 to build 2.
        m_server->clearFaults();
        m_server->addFault(FaultRule::withBody(kFeedPath, body));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_root.isValid() && m_data.isValid());
        m_server = std::make_unique<DocumentServer>(DocumentServer::Options{m_root.path()});
        QVERIFY2(m_server->listen(), qPrintable(m_server->errorString()));
        m_store = PreferenceStore::open(m_data.filePath(QStringLiteral("preferences.json")));
        m_log.clear();
    }

    void cleanup()
    {
        m_server.reset();
        // The store is null if a check in init() failed before it was opened. Pending writes are
        // finished here, before the store goes and its file is deleted.
        if (m_store)
            test::awaitTask(m_store->flush());
        m_store.reset();
        // m_data outlives the single test, so without this a skipped release would carry over, and
        // dismissLastsForTheRun() would find a key it expects to be absent.
        QFile::remove(m_data.filePath(QStringLiteral("preferences.json")));
    }

    void parseVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("three parts") << "1.4.0" << true;
        QTest::newRow("zeros") << "0.0.0" << true;
        QTest::newRow("two parts") << "1.4" << false;
        QTest::newRow("four parts") << "1.4.0.2" << false;
        // Splitting at the dots gives three parts, and -4 is a readable integer, so this row fails
        // only if the sign is refused as well.
        QTest::newRow("negative part") << "1.-4.0" << false;
        QTest::newRow("empty part") << "1..0" << false;
        QTest::newRow("word") << "1.4.x" << false;
        QTest::newRow("empty") << "" << false;
    }

    void parseVersion()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The qualification is needed because this slot has the same name as the free function and
        // hides it inside the class.
        QCOMPARE(quillmere::parseVersion(text).has_value(), valid);
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("running");
        // Values streamed into a row must have exactly the column's type, hence the LL suffix on
        // the builds below; a plain int would trip Qt Test's type check.
        QTest::addColumn<qint64>("runningBuild");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<qint64>("offeredBuild");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same version, higher build") << "1.4.0" << 57LL << "1.4.0" << 58LL << true;
        QTest::newRow("same version and build") << "1.4.0" << 57LL << "1.4.0" << 57LL << false;
        // The build counts only between equal versions: 99 is above 57, but 1.3.9 is below 1.4.0,
        // so nothing newer is offered.
        QTest::newRow("older version, higher build") << "1.4.0" << 57LL << "1.3.9" << 99LL << false;
        // As text, 1.10.0 sorts before 1.9.9 because '1' comes before '9'; as numbers, 10 is above
        // 9.
        QTest::newRow("numeric, not textual") << "1.9.9" << 1LL << "1.10.0" << 1LL << true;
        QTest::newRow("major decides") << "1.9.9" << 9LL << "2.0.0" << 0LL << true;
        // A running version with two parts cannot be compared, and the answer is then "not newer",
        // even for 9.9.9.
        QTest::newRow("running version unreadable") << "1.4" << 0LL << "9.9.9" << 9LL << false;
    }

    void versionComparison()
    {
        QFETCH(QString, running);
        QFETCH(qint64, runningBuild);
        QFETCH(QString, offered);
        QFETCH(qint64, offeredBuild);
        QFETCH(bool, newer);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE((AppRelease{offered, offeredBuild, kWebsite}.isNewerThan(running, runningBuild)), newer);
    }

    // Every answer of the feed ends in one "[UpdateCheck]" line; only a newer release is returned.
    void feedAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("label");
        // Shared by the rows whose body is well-formed JSON but has the wrong shape: a bad
        // version, a build that is not a whole number, or no object at the top.
        const auto invalid = QStringLiteral("[UpdateCheck] check failed: Invalid latest-release payload.");
        QTest::newRow("newer build")
            << QByteArray("{\"version\":\"1.4.0\",\"build\":58,\"downloadPage\":\"https://x.test/d\"}")
            << "[UpdateCheck] 1.4.0 (58) is available."
            << "1.4.0 (58)";
        QTest::newRow("same build") << QByteArray("{\"version\":\"1.4.0\",\"build\":57}")
                                    << "[UpdateCheck] 1.4.0 (57) is up to date (latest: 1.4.0 (57))."
                                    << "";
        QTest::newRow("older version") << QByteArray("{\"version\":\"1.3.9\",\"build\":99}")
                                       << "[UpdateCheck] 1.4.0 (57) is up to date (latest: 1.3.9 (99))."
                                       << "";
        QTest::newRow("numeric comparison")
            << QByteArray("{\"version\":\"1.10.0\",\"build\":1,\"extra\":[1,2]}")
            << "[UpdateCheck] 1.10.0 (1) is available."
            << "1.10.0 (1)";
        QTest::newRow("two parts") << QByteArray("{\"version\":\"1.5\",\"build\":1}") << invalid << "";
        QTest::newRow("four parts") << QByteArray("{\"version\":\"1.5.0.1\",\"build\":1}") << invalid << "";
        QTest::newRow("negative part") << QByteArray("{\"version\":\"1.-5.0\",\"build\":1}") << invalid << "";
        QTest::newRow("build as text")
            << QByteArray("{\"version\":\"1.5.0\",\"build\":\"1\"}") << invalid << "";
        QTest::newRow("fractional build")
            << QByteArray("{\"version\":\"1.5.0\",\"build\":1.5}") << invalid << "";
        QTest::newRow("not an object") << QByteArray("[\"1.5.0\",1]") << invalid << "";
        QTest::newRow("HTML page")
            << QByteArray("<!doctype html><html><body>Moved</body></html>")
            << "[UpdateCheck] check failed: The release feed is not JSON: illegal value"
            << "";
        // The byte c3 opens a two-byte sequence, but 28 is a plain '(' and cannot continue it.
        QTest::newRow("invalid UTF-8") << QByteArray("{\"version\":\"1.5.0\",\"build\":1,\"n\":\"\xc3\x28\"}")
                                       << "[UpdateCheck] check failed: the release feed is not valid UTF-8"
                                       << "";
        // The limit is inclusive: a feed of exactly kMaxFeedBytes is accepted, and the next row
        // shows that one byte more is refused.
        QTest::newRow("64 KiB feed") << feedOfSize(UpdateCheckService::kMaxFeedBytes)
                                     << "[UpdateCheck] 1.5.0 (1) is available."
                                     << "1.5.0 (1)";
        QTest::newRow("one byte over 64 KiB")
            << feedOfSize(UpdateCheckService::kMaxFeedBytes + 1)
            << "[UpdateCheck] check failed: the release feed is larger than 64 KiB"
            << "";
        // The JSON object is complete, but e2 82 is only two bytes of a three-byte sequence. The
        // expected line names the encoding, so that complaint must win over one about text after
        // the object.
        QTest::newRow("cut UTF-8 sequence")
            << QByteArray("{\"version\":\"1.5.0\",\"build\":1}\xe2\x82")
            << "[UpdateCheck] check failed: the release feed is not valid UTF-8"
            << "";
    }

    void feedAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, line);
        QFETCH(QString, label);
        serveFeed(body);
        const auto service = makeService();
        const std::optional<AppRelease> release = test::awaitTask(service->findNewerRelease());
        // A missing release becomes an empty string, which matches the empty label of the rows
        // that expect none.
        QCOMPARE(release ? release->label() : QString(), label);
        QCOMPARE(m_log.size(), 1);
        // Only the start is compared, which leaves room for details that follow the expected text,
        // such as a parser's position.
        QVERIFY2(m_log.first().startsWith(line), qPrintable(m_log.first()));
        // One request per check, also for a refused feed, shows that nothing is retried.
        QCOMPARE(m_server->requestCount(kFeedPath), 1);
    }

    void feedFaults_data()
    {
        QTest::addColumn<FaultRule>("fault");
        QTest::addColumn<QString>("line");
        QTest::newRow("status 404") << FaultRule::withStatus(kFeedPath, 404)
                                    << "[UpdateCheck] check failed: status 404";
        QTest::newRow("status 500") << FaultRule::withStatus(kFeedPath, 500)
                                    << "[UpdateCheck] check failed: status 500";
        // The stalled answer is cut by the overall limit (300 ms here, 15 s in the product).
        QTest::newRow("stall") << FaultRule::stallAfter(kFeedPath, 5)
                               << "[UpdateCheck] check failed: the release feed did not answer within 300 ms";
        // Only the fixed prefix is expected, so the wording of the network error is left open.
        QTest::newRow("dropped") << FaultRule::dropAfter(kFeedPath, 5) << "[UpdateCheck] check failed: ";
        // Never idle long enough for the pause limit: only the overall limit ends it.
        QTest::newRow("slow endless body")
            << FaultRule::endlessBody(kFeedPath, 1, 20)
            << "[UpdateCheck] check failed: the release feed did not answer within 300 ms";
        // Together with the row above, this shows both limits at work: a slow body runs out of
        // time before it grows too large, a fast one passes the size limit first.
        QTest::newRow("fast endless body")
            << FaultRule::endlessBody(kFeedPath, 16 * 1024, 1)
            << "[UpdateCheck] check failed: the release feed is larger than 64 KiB";
    }

    void feedFaults()
    {
        QFETCH(FaultRule, fault);
        QFETCH(QString, line);
        // A real feed behind the fault, so that a stall or a drop cuts a real answer.
        QFile feed(m_root.filePath(QStringLiteral("latest.json")));
        QVERIFY(feed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        feed.write("{\"version\":\"1.5.0\",\"build\":1}");
        feed.close();
        m_server->addFault(fault);
        // The 300 ms must agree with the text of the expected lines in feedFaults_data().
        const auto service = makeService(runningAs("1.4.0", "57"), 300ms);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!test::awaitTask(service->findNewerRelease()));
        QCOMPARE(m_log.size(), 1);
        QVERIFY2(m_log.first().startsWith(line), qPrintable(m_log.first()));
        // Far above the 300 ms limit to allow for a slow machine, yet below the 15 s default, so a
        // check that ignored the short limit would fail here.
        QVERIFY(clock.elapsed() < 5000);
        // However it ended, the client let go of the connection: nothing is read on.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 2000);
    }

    // The download page goes to the browser: anything but a web address gives the product site.
    void downloadPage_data()
    {
        // Holds raw JSON, including the quotes of a string, so that a row can also supply a bare
        // number such as 42.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "\"https://x.test/get\""
                               << "https://x.test/get";
        QTest::newRow("not text") << "42" << kWebsite;
        QTest::newRow("local file") << "\"file:///etc/passwd\"" << kWebsite;
        QTest::newRow("other scheme") << "\"javascript:alert(1)\"" << kWebsite;
        // The scheme is accepted but the host is empty, so a test of the scheme alone would let
        // this through.
        QTest::newRow("no host") << "\"https:///get\"" << kWebsite;
    }

    void downloadPage()
    {
        QFETCH(QString, page);
        QFETCH(QString, opened);
        const QString json =
            QStringLiteral("{\"version\":\"1.5.0\",\"build\":1,\"downloadPage\":%1}").arg(page);
        // Parses the text directly, without server or service, so only the choice of the page is
        // tested.
        QCOMPARE(AppRelease::fromFeed(json, kWebsite).downloadPage, opened);
    }

    void realFeedFileAndFallbackDownloadPage()
    {
        // The file the server publishes, without a download page: the product site is used.
        QFile feed(m_root.filePath(QStringLiteral("latest.json")));
        QVERIFY(feed.open(QIODevice::WriteOnly));
        feed.write("{\"version\":\"2.0.0\",\"build\":3}");
        feed.close();
        // The unreadable build does no harm here, because 2.0.0 against 1.0.0 is decided by the
        // version alone.
        const auto service = makeService(runningAs("1.0.0", "not a number"));
        const std::optional<AppRelease> release = test::awaitTask(service->findNewerRelease());
        QVERIFY(release);
        QCOMPARE(*release, (AppRelease{QStringLiteral("2.0.0"), 3, kWebsite}));
        QCOMPARE(m_log, QStringList{QStringLiteral("[UpdateCheck] 2.0.0 (3) is available.")});
    }

    void unreachableServer()
    {
        // Taken before the reset, since the address comes from the server object. makeService()
        // cannot be used below for the same reason, so the service is built by hand, with fetch
        // and time limit left at their defaults.
        const QUrl base = m_server->baseUrl();
        m_server.reset(); // nothing listens there any more
        UpdateCheckServiceOptions options;
        options.packageInfo = runningAs("1.0.0", "1");
        options.logLine = [this](const QString &line) { m_log.append(line); };
        UpdateCheckService service(*m_store, base.toString() + kFeedPath, std::move(options));
        QVERIFY(!test::awaitTask(service.findNewerRelease()));
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().startsWith(QStringLiteral("[UpdateCheck] check failed: ")));
    }

    // A skipped release stays skipped across runs until the feed offers another one.
    void skipPersistsUntilAnotherRelease()
    {
        serveFeed("{\"version\":\"1.5.0\",\"build\":1}");
        {
            // The inner block ends this service and its controller before the store they work with
            // is replaced.
            const auto service = makeService();
            UpdateNoticeController notice(service.get());
            test::awaitTask(notice.check());
            QVERIFY(notice.release());
            QVERIFY(!notice.isSkipped());
            test::awaitTask(notice.skip());
            QVERIFY(notice.isSkipped());
            // Writes the skip to the file, so that the store opened next can read it.
            test::awaitTask(m_store->flush());
        }
        // The next run reads the store from its file.
        m_store = PreferenceStore::open(m_data.filePath(QStringLiteral("preferences.json")));
        // The skip is remembered as the release's label, version and build together, which is why
        // a new build of the same version counts as another release.
        QCOMPARE(m_store->getString(prefkeys::skippedRelease), QStringLiteral("1.5.0 (1)"));
        m_log.clear();
        {
            const auto service = makeService();
            UpdateNoticeController notice(service.get());
            test::awaitTask(notice.check());
            // check() still finds the release on this run, but marks it from the stored label.
            // Skipped and dismissed are separate states, so the second stays false.
            QVERIFY(notice.isSkipped());
            QVERIFY(!notice.isDismissed());
            QCOMPARE(m_log, QStringList{QStringLiteral(
                                "[UpdateCheck] 1.5.0 (1) is available, skipped by the user.")});
        }
        // Only the build changes, from 1 to 2, and that is enough to make the stored "1.5.0 (1)"
        // no longer match.
        serveFeed("{\"version\":\"1.5.0\",\"build\":2}");
        const auto service = makeService();
        UpdateNoticeController notice(service.get());
        test::awaitTask(notice.check());
        QCOMPARE(notice.release()->label(), QStringLiteral("1.5.0 (2)"));
        QVERIFY(!notice.isSkipped());
    }

    void dismissLastsForTheRun()
    {
        serveFeed("{\"version\":\"1.5.0\",\"build\":1}");
        const auto service = makeService();
        UpdateNoticeController notice(service.get());
        test::awaitTask(notice.check());
        int changes = 0;
        // Connected after check(), so that only changes caused by dismiss() are counted. The
        // second call finds the notice already dismissed and must not signal again.
        connect(&notice, &Observable::changed, this, [&] { ++changes; });
        notice.dismiss();
        notice.dismiss();
        QVERIFY(notice.isDismissed());
        QCOMPARE(changes, 1);
        // Nothing of it is stored: the next run shows the notice again.
        QVERIFY(!m_store->containsKey(prefkeys::skippedRelease));
        // Uses the same service with a new controller, which shows that the dismissal is held by
        // the controller and not by the service.
        UpdateNoticeController nextRun(service.get());
        test::awaitTask(nextRun.check());
        QVERIFY(nextRun.release() && !nextRun.isDismissed() && !nextRun.isSkipped());
    }

    void withoutServiceNothingIsChecked()
    {
        // A null service is a permitted state: check() and skip() must both complete and leave the
        // notice empty, without a request reaching the server.
        UpdateNoticeController notice(nullptr);
        test::awaitTask(notice.check());
        test::awaitTask(notice.skip());
        QVERIFY(!notice.release());
        QVERIFY(!notice.isSkipped());
        QCOMPARE(m_server->requestCount(kFeedPath), 0);
    }
};

// Supplies a main() with a QCoreApplication, whose event handling the network and the coroutines
// need, but no display. The .moc include after it is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestUpdateCheckService)
#include "tst_update_check_service.moc"
