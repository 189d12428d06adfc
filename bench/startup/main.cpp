// startup [--rounds N] [--idle-seconds S]: the real binary under an X server (its own Xvfb when
// no DISPLAY is set), with HOME and the XDG folders in a temporary directory and the download
// server and web resources served by the document server on loopback. A client stays connected
// to the display throughout, as on a desktop, so that the server does not reset between runs.
//   - first frame of the home page, from exec, with a fresh profile and with a profile whose
//     documents (and the handbook's text index) are cached;
//   - the handbook's first page painted, started with "--open handbook", documents cached;
//   - the peer: mupdf's X11 viewer showing the same handbook, from exec to its first frame with
//     the page drawn (read back from the display, see peer_window_watch.h); ratio_peer = peer /
//     ours, >= 1 when we show the page first;
//   - the floor: a minimal Qt Widgets program showing one window, from exec to its first frame,
//     with the same kind of profile as the run it is compared with (a fresh one pays for the
//     font and shader caches the toolkit writes under XDG_CACHE_HOME, whoever starts);
//   - idle cost on the home page, on the handbook and on a web resource, once the start's
//     background work is over: CPU over the idle period (the process and its children, from
//     /proc/PID/stat) and the timer events the main thread delivers per second.
// Times come from the application's start-up trace (QUILLMERE_STARTUP_TRACE), which prints
// CLOCK_MONOTONIC at each mark. Ratio = floor / ours, the smaller of the fresh and the cached
// comparisons (>= 0.67: within 1.5x of the floor).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "peer_window_watch.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print(const char *name, double value)
{
    std::printf("%s: %.4f\n", name, value);
    std::fflush(stdout);
}

double monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A home and XDG folders of their own, like the end-to-end tests use.
class Profile
{
public:
    Profile()
    {
        for (const char *name : {"home", "data/Quillmere", "config", "cache", "runtime"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(name)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    void applyTo(QProcessEnvironment &environment) const
    {
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    }

private:
    QTemporaryDir m_dir;
};

// A started program whose standard error carries "quillmere-trace <what> <ms>" lines.
class TracedRun
{
public:
    TracedRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // The marks come on standard error.
        m_process.setReadChannel(QProcess::StandardError);
        m_startedAt = monotonicMilliseconds();
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10000))
            qFatal("%s did not start", qPrintable(program));
    }

    ~TracedRun() { stop(); }

    qint64 pid() const { return m_process.processId(); }

    // Milliseconds from the start to the mark, once it is printed; nullopt after the timeout.
    std::optional<double> waitForMark(const QByteArray &what, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_marks.contains(what)) {
            if (clock.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(100);
            readLines();
        }
        return m_marks.value(what) - m_startedAt;
    }

    // Milliseconds from the start to a mark already read, if it came.
    std::optional<double> markMs(const QByteArray &what) const
    {
        if (!m_marks.contains(what))
            return std::nullopt;
        return m_marks.value(what) - m_startedAt;
    }

    // Reads what arrived within `ms`, counting timer events from now on.
    void collectFor(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            m_process.waitForReadyRead(int(std::max<qint64>(1, ms - clock.elapsed())));
            readLines();
        }
    }

    void resetTimerCounts()
    {
        readLines();
        m_timers.clear();
    }
    const std::map<QByteArray, int> &timerCounts() const { return m_timers; }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (!line.startsWith("quillmere-trace "))
                continue;
            const QList<QByteArray> fields = line.split(' ');
            if (fields.value(1) == "timer")
                ++m_timers[fields.value(2) + '<' + fields.value(3)];
            else if (fields.size() >= 3 && !m_marks.contains(fields.at(1)))
                m_marks.insert(fields.at(1), fields.at(2).toDouble());
        }
    }

    QProcess m_process;
    double m_startedAt = 0;
    QHash<QByteArray, double> m_marks;
    std::map<QByteArray, int> m_timers;
};

// CPU time in clock ticks of a process and every process below it (the web engine's helpers,
// a text worker), from /proc.
qint64 treeCpuTicks(qint64 rootPid)
{
    std::map<qint64, std::pair<qint64, qint64>> parentAndTicks;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The fields after the command name, which may hold spaces: state ppid ... utime(14) stime(15).
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        parentAndTicks[pid] = {fields.at(1).toLongLong(),
                               fields.at(11).toLongLong() + fields.at(12).toLongLong()};
    }
    qint64 total = 0;
    for (const auto &[pid, entry] : parentAndTicks) {
        for (qint64 up = pid; up > 1;) {
            if (up == rootPid) {
                total += entry.second;
                break;
            }
            const auto parent = parentAndTicks.find(up);
            if (parent == parentAndTicks.end())
                break;
            up = parent->second.first;
        }
    }
    return total;
}

struct IdleCost
{
    double cpuPercent = 0;
    double timerEventsPerSecond = 0;
    QString busiestTimers;
};

IdleCost measureIdle(TracedRun &run, int seconds)
{
    run.resetTimerCounts();
    const qint64 before = treeCpuTicks(run.pid());
    const double startedAt = monotonicMilliseconds();
    run.collectFor(seconds * 1000);
    const double elapsedSeconds = (monotonicMilliseconds() - startedAt) / 1000;
    const qint64 after = treeCpuTicks(run.pid());
    IdleCost cost;
    cost.cpuPercent = 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / elapsedSeconds;
    int events = 0;
    QList<std::pair<int, QByteArray>> sources;
    for (const auto &[source, count] : run.timerCounts()) {
        events += count;
        sources.append({count, source});
    }
    cost.timerEventsPerSecond = events / elapsedSeconds;
    std::sort(sources.begin(), sources.end(), [](auto &a, auto &b) { return a.first > b.first; });
    QStringList busiest;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, sources.size()); ++i)
        busiest << QStringLiteral("%1 %2/s")
                       .arg(QString::fromLatin1(sources[i].second))
                       .arg(sources[i].first / elapsedSeconds, 0, 'f', 1);
    cost.busiestTimers = busiest.isEmpty() ? QStringLiteral("none") : busiest.join(QStringLiteral(", "));
    return cost;
}

void printText(const char *name, const QString &value)
{
    std::printf("%s: %s\n", name, qPrintable(value));
    std::fflush(stdout);
}

// An X display for the runs: the one set, else an Xvfb of our own on a free display number.
class XDisplay
{
public:
    XDisplay()
    {
        m_name = qEnvironmentVariable("DISPLAY");
        if (!m_name.isEmpty())
            return;
        // -displayfd picks a free number and writes it to standard output.
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-noreset"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_xvfb.waitForStarted(10000) || !m_xvfb.waitForReadyRead(10000))
            qFatal("Xvfb did not start");
        m_name = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine().trimmed());
    }
    ~XDisplay()
    {
        if (m_xvfb.state() != QProcess::NotRunning) {
            m_xvfb.terminate();
            m_xvfb.waitForFinished(5000);
        }
    }
    QString name() const { return m_name; }

private:
    QProcess m_xvfb;
    QString m_name;
};

bool waitForFiles(const QStringList &paths, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (std::all_of(paths.begin(), paths.end(), [](const QString &p) { return QFile::exists(p); }))
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool hasTextIndex(const Profile &profile)
{
    return !QDir(profile.path(QStringLiteral("data/Quillmere/pdf/text-index")))
                .entryList({QStringLiteral("the_vantorel.pdf.*.textindex")}, QDir::Files)
                .isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int roundsOption = int(args.indexOf(QStringLiteral("--rounds")));
    const int rounds = roundsOption > 0 ? args.value(roundsOption + 1).toInt() : 7;
    const int idleOption = int(args.indexOf(QStringLiteral("--idle-seconds")));
    const int idleSeconds = idleOption > 0 ? args.value(idleOption + 1).toInt() : 10;

    XDisplay display;
    // A client that stays connected for the whole run, as a desktop session's do. An X server
    // whose last client leaves resets (Xvfb compiles its keymap again, tens of milliseconds),
    // and a program started meanwhile waits for it: every start, ours and the floor's, would
    // pay for the previous one's exit.
    QProcess keeper;
    {
        QProcessEnvironment keeperEnvironment = QProcessEnvironment::systemEnvironment();
        keeperEnvironment.insert(QStringLiteral("DISPLAY"), display.name());
        keeper.setProcessEnvironment(keeperEnvironment);
        keeper.setStandardOutputFile(QProcess::nullDevice());
        keeper.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-spy")});
        if (!keeper.waitForStarted(5000))
            std::fprintf(stderr,
                         "startup: xprop did not start; runs follow each other with pauses instead\n");
    }
    const bool keeperRunning = keeper.state() == QProcess::Running;
    QProcess server;
    server.start(QStringLiteral(QUILLMERE_DOCUMENT_SERVER),
                 {QStringLiteral("--root"), QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR)});
    if (!server.waitForStarted() || !server.waitForReadyRead(10000))
        qFatal("the document server did not start");
    const QString base = QString::fromUtf8(server.readLine().trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: libdbus would start one per display, slowly.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.insert(QStringLiteral("QUILLMERE_DOWNLOAD_BASE_URL"), base);
    environment.insert(QStringLiteral("QUILLMERE_WEB_BASE_URL"), base + QStringLiteral("/web"));
    environment.insert(QStringLiteral("QUILLMERE_STARTUP_TRACE"), QStringLiteral("1"));
    const QString binary = QStringLiteral(QUILLMERE_APP_BINARY);
    const auto environmentFor = [&](const Profile &profile) {
        QProcessEnvironment copy = environment;
        profile.applyTo(copy);
        return copy;
    };

    // The cached profile: both documents downloaded, the handbook opened once so that its
    // text index is written, as after any earlier use.
    Profile cached;
    {
        TracedRun first(binary, {QStringLiteral("--open"), QStringLiteral("handbook")},
                        environmentFor(cached));
        const QString pdf = cached.path(QStringLiteral("data/Quillmere/pdf/"));
        if (!first.waitForMark("pdf-first-page", 60000) ||
            !waitForFiles({pdf + QStringLiteral("the_vantorel.manifest.json"),
                           pdf + QStringLiteral("user_manual.manifest.json")},
                          60000))
            qFatal("the documents were not cached");
        QElapsedTimer clock;
        clock.start();
        while (!hasTextIndex(cached) && clock.elapsed() < 120000)
            first.collectFor(200);
        if (!hasTextIndex(cached))
            qFatal("the handbook's text index was not written");
    }

    std::vector<double> floor, floorFresh, fresh, warm, handbook, warmApplication, warmRootView, peer;
    // Debian's mupdf package keeps the X11 viewer out of PATH, behind a wrapper script.
    const QString peerProgram = QStandardPaths::findExecutable(QStringLiteral("mupdf-x11"),
                                                               {QStringLiteral("/usr/lib/mupdf")});
    const QString handbookPdf = QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR "/documents/the-vantorel.pdf");
    const auto peerFirstPage = [&]() -> std::optional<double> {
        if (!keeperRunning)
            QThread::msleep(300);
        peerwatch::PeerWindowWatch watch(display.name().toLocal8Bit().constData());
        if (!watch.isConnected())
            return std::nullopt;
        QProcess reader;
        reader.setProcessEnvironment(environmentFor(cached));
        reader.setStandardOutputFile(QProcess::nullDevice());
        reader.setStandardErrorFile(QProcess::nullDevice());
        const double startedAt = monotonicMilliseconds();
        reader.start(peerProgram, {handbookPdf});
        const std::optional<double> shownAt = watch.waitForPage(30000);
        reader.kill();
        reader.waitForFinished(5000);
        if (!shownAt)
            return std::nullopt;
        return *shownAt - startedAt;
    };
    const auto firstFrame = [&](const QString &program, const QStringList &arguments,
                                const QProcessEnvironment &env, const QByteArray &mark,
                                const std::function<void(const TracedRun &)> &also = {}) {
        if (!keeperRunning)
            QThread::msleep(300);
        TracedRun run(program, arguments, env);
        const std::optional<double> ms = run.waitForMark(mark);
        if (!ms)
            qFatal("%s never printed %s", qPrintable(program), mark.constData());
        if (also)
            also(run);
        return *ms;
    };
    // Interleaved, so that whatever else the machine does weighs on each alike.
    for (int round = 0; round < rounds; ++round) {
        floor.push_back(
            firstFrame(QStringLiteral(QUILLMERE_STARTUP_FLOOR), {}, environmentFor(cached), "first-frame"));
        {
            Profile profile;
            floorFresh.push_back(firstFrame(QStringLiteral(QUILLMERE_STARTUP_FLOOR), {},
                                            environmentFor(profile), "first-frame"));
        }
        {
            Profile profile;
            fresh.push_back(firstFrame(binary, {}, environmentFor(profile), "first-frame"));
        }
        warm.push_back(
            firstFrame(binary, {}, environmentFor(cached), "first-frame", [&](const TracedRun &run) {
                warmApplication.push_back(run.markMs("application").value_or(0));
                warmRootView.push_back(run.markMs("step-12").value_or(0));
            }));
        handbook.push_back(firstFrame(binary, {QStringLiteral("--open"), QStringLiteral("handbook")},
                                      environmentFor(cached), "pdf-first-page"));
        if (!peerProgram.isEmpty()) {
            if (const std::optional<double> ms = peerFirstPage())
                peer.push_back(*ms);
        }
    }
    const double floorMs = median(floor);
    const double floorFreshMs = median(floorFresh);
    const double freshMs = median(fresh);
    const double warmMs = median(warm);
    const double handbookMs = median(handbook);
    print("floor_ms", floorMs);
    print("floor_fresh_ms", floorFreshMs);
    print("first_frame_fresh_ms", freshMs);
    print("first_frame_cached_ms", warmMs);
    // Where the cached start's time goes: to the application object, to the root view's
    // construction, to its first frame.
    print("first_frame_cached_application_object_ms", median(warmApplication));
    print("first_frame_cached_root_view_started_ms", median(warmRootView));
    print("handbook_first_page_ms", handbookMs);
    print("handbook_over_floor_ms", handbookMs - floorMs);
    if (peer.empty()) {
        printText("peer_first_page_ms", peerProgram.isEmpty()
                                            ? QStringLiteral("not run (mupdf-x11 is not installed)")
                                            : QStringLiteral("not run (mupdf-x11 showed no page)"));
    } else {
        print("peer_first_page_ms", median(peer));
        print("ratio_peer", median(peer) / handbookMs);
    }
    print("ratio_fresh", floorFreshMs / freshMs);
    print("ratio_cached", floorMs / warmMs);

    // Idle: settled after the first frame (the background refresh asks the server for the
    // manifests), then measured.
    const struct
    {
        const char *suffix;
        QStringList arguments;
        QByteArray mark;
    } idlePlaces[] = {
        {"home", {}, "first-frame"},
        {"document", {QStringLiteral("--open"), QStringLiteral("handbook")}, "pdf-first-page"},
        {"web", {QStringLiteral("--open"), QStringLiteral("velloran")}, "first-frame"},
    };
    for (const auto &place : idlePlaces) {
        TracedRun run(binary, place.arguments, environmentFor(cached));
        if (!run.waitForMark(place.mark))
            qFatal("no %s for the idle %s run", place.mark.constData(), place.suffix);
        // Settled: the start's background work (the documents' refresh, a web page loading in
        // the engine's processes) is over once a whole second passes at under 2 % CPU; at most
        // 30 s.
        run.collectFor(2000);
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 30000) {
            const qint64 before = treeCpuTicks(run.pid());
            run.collectFor(1000);
            if (100.0 * double(treeCpuTicks(run.pid()) - before) / double(sysconf(_SC_CLK_TCK)) < 2)
                break;
        }
        const IdleCost cost = measureIdle(run, idleSeconds);
        const QByteArray suffix(place.suffix);
        print(("idle_cpu_percent_" + suffix).constData(), cost.cpuPercent);
        print(("idle_timer_events_per_second_" + suffix).constData(), cost.timerEventsPerSecond);
        printText(("idle_timers_" + suffix).constData(), cost.busiestTimers);
    }

    server.kill();
    server.waitForFinished();
    keeper.kill();
    keeper.waitForFinished();
    print("ratio", std::min(floorFreshMs / freshMs, floorMs / warmMs));
    return 0;
}
