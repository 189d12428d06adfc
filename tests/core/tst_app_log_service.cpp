/*
 * Runs the log service against real files in a temporary directory and compares the bytes it
 * wrote. The clock, the support directory, the host platform and the process runner are injected,
 * so time stamps are exact and no file manager is started. A typical test initialises the log,
 * writes entries, awaits the task or flushAndClose(), and reads the file back. The cases cover
 * entries logged before initialisation, rotation, the cut of oversized entries, order under load,
 * a directory that cannot be written, and the commands that open or reveal files.
 */
#include "services/app_log_service.h"

#include "task_test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace quillmere;

namespace {

using Clock = std::chrono::system_clock;

// QDateTime takes the date and time as local time, so the expected stamps read the same in
// whatever zone the machine is. Microseconds are added separately because QTime stops at
// milliseconds.
Clock::time_point localTime(QDate date, QTime time, int extraMicros = 0)
{
    return Clock::time_point(std::chrono::milliseconds(QDateTime(date, time).toMSecsSinceEpoch())) +
           std::chrono::microseconds(extraMicros);
}

// A whole number of milliseconds, so stamps have three decimals and the prefix has the length
// given below.
const Clock::time_point kFixedTime = localTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
// "[2024-03-05T14:07:09.123] "
constexpr qsizetype kPrefixBytes = 26;

// A missing file reads as empty, so tests that need to know whether a file exists ask QFileInfo.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces earlier content. The file is closed when the QFile goes out of scope, so the bytes are
// in place before the log service looks at them.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

struct ProgramCall
{
    QString program;
    QStringList arguments;
    bool operator==(const ProgramCall &) const = default;
};

// A log over a temporary support directory, a settable clock and a recording process runner.
struct LogFixture
{
    // An empty directory means the temporary one. The lambdas read the members each time they are
    // called, so a test can move the clock, clear the root or make the runner fail after
    // construction.
    explicit LogFixture(QString supportDirectory = {},
                        AppLogHostPlatform host = AppLogHostPlatform::linuxDesktop)
        : root(supportDirectory.isEmpty() ? temp.path() : supportDirectory)
        , log(AppLogServiceOptions{
              [this] { return root; },
              [this](const QString &program, const QStringList &arguments) -> QCoro::Task<int> {
                  // Recorded before the throw, so a run that fails still counts as a call.
                  calls.push_back({program, arguments});
                  if (runnerFails)
                      throw std::runtime_error("no such program");
                  co_return exitStatus;
              },
              [host] { return host; },
              {},
              [this] { return now; }})
    {}

    QString logsDir() const { return root + QStringLiteral("/logs"); }
    QString currentFile() const { return logsDir() + QStringLiteral("/quillmere.log"); }
    QString previousFile() const { return logsDir() + QStringLiteral("/quillmere.log.1"); }
    // Has the fixed time written out, so it matches only when `now` is kFixedTime at the moment
    // initialize() runs.
    QByteArray initLine() const
    {
        return "[2024-03-05T14:07:09.123] Log service initialized at " + logsDir().toUtf8() + '\n';
    }

    // The order of the members matters: `root` reads the path of `temp`, and `log` comes last so
    // that all its callbacks use already exists when it is built and is still there when it is
    // destroyed.
    QTemporaryDir temp;
    QString root;
    Clock::time_point now = kFixedTime;
    std::vector<ProgramCall> calls;
    int exitStatus = 0;
    bool runnerFails = false;
    AppLogService log;
};

// Strict UTF-8: Qt decodes malformed bytes (overlong forms, surrogates, cut-short sequences)
// to replacement characters, so only valid input survives the round trip.
bool isValidUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The rule as first written: the longest prefix of at most `maximum` bytes that decodes as
// strict UTF-8, found by trying shorter and shorter prefixes.
QByteArray prefixByDecoding(const QByteArray &bytes, qsizetype maximum)
{
    // A maximum of zero or less never enters the loop and gives an empty result, as does input
    // whose first byte is already malformed.
    for (qsizetype n = std::min(maximum, bytes.size()); n > 0; --n) {
        if (isValidUtf8(bytes.left(n)))
            return bytes.left(n);
    }
    return {};
}

} // namespace

class TestAppLogService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps standard paths away from the user's own directories during the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void entryFormat_data()
    {
        QTest::addColumn<int>("extraMicros");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stackTrace");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("milliseconds")
            << 0 << "hello" << QString() << QByteArray("[2024-03-05T14:07:09.123] hello\n");
        QTest::newRow("microseconds")
            << 456 << "hello" << QString() << QByteArray("[2024-03-05T14:07:09.123456] hello\n");
        // The fraction always fills six digits once there are microseconds: 7 becomes .123007, not
        // .1237.
        QTest::newRow("microseconds padded")
            << 7 << "hello" << QString() << QByteArray("[2024-03-05T14:07:09.123007] hello\n");
        // The stack trace follows on lines of its own, without a stamp, and is closed with a
        // newline.
        QTest::newRow("stack trace") << 0 << "failed"
                                     << "#0 main\n#1 start"
                                     << QByteArray("[2024-03-05T14:07:09.123] failed\n#0 main\n#1 start\n");
        // The literal is split after \x9f because a hex escape takes in every hex digit that
        // follows, and "e" is one. Some byte rows further down are split for the same reason.
        QTest::newRow("utf-8") << 0 << QString::fromUtf8("Größe ♪ 𝄞") << QString()
                               << QByteArray("[2024-03-05T14:07:09.123] Gr\xc3\xb6\xc3\x9f"
                                             "e \xe2\x99\xaa \xf0\x9d\x84\x9e\n");
    }

    void entryFormat()
    {
        QFETCH(int, extraMicros);
        QFETCH(QString, message);
        QFETCH(QString, stackTrace);
        QFETCH(QByteArray, expected);
        LogFixture f;
        test::awaitTask(f.log.initialize());
        // Moved only after initialize(), so the first line keeps the fixed time and can be
        // compared with initLine().
        f.now = kFixedTime + std::chrono::microseconds(extraMicros);
        test::awaitTask(f.log.log(message, stackTrace));
        QCOMPARE(readFile(f.currentFile()), f.initLine() + expected);
    }

    void initializeCreatesTheDirectoryOnce()
    {
        QTemporaryDir temp;
        // None of the parent directories exists, so initialize() has to create the whole path.
        LogFixture f(temp.filePath(QStringLiteral("no/such/parents")));
        // Awaiting an entry this early completes without touching the disk; the entry is held in
        // memory.
        test::awaitTask(f.log.log(QStringLiteral("before initialize")));
        QVERIFY(!f.log.logsDirectory());
        QVERIFY(!QFileInfo::exists(f.logsDir()));

        test::awaitTask(f.log.initialize());
        // The second call must add nothing: the comparison below allows for a single first line.
        test::awaitTask(f.log.initialize());
        QCOMPARE(f.log.logsDirectory(), std::optional<QString>(f.logsDir()));
        QCOMPARE(readFile(f.currentFile()), "[2024-03-05T14:07:09.123] before initialize\n" + f.initLine());
        QVERIFY(!QFileInfo::exists(f.previousFile()));
    }

    // Start-up reports things (a preference file set aside, a cache check) before the log is
    // initialised; they reach the file first, in order, with the time they happened.
    void entriesBeforeInitializeAreWrittenFirst()
    {
        LogFixture f;
        f.log.installGlobalHandlers();
        // Each entry is logged at its own time, two seconds and then about one second before
        // initialisation. A stamp taken when the entry is finally written would show 14:07:09 for
        // both.
        f.now = kFixedTime - std::chrono::seconds(2);
        (void)f.log.log(QStringLiteral("[PdfDownload] PdfDownload error: cache check failed: unreadable"));
        f.now = kFixedTime - std::chrono::seconds(1) + std::chrono::microseconds(5);
        // Qt Test fails the case if this message never reaches it, so the warning has to arrive
        // there as well as in the log.
        QTest::ignoreMessage(QtWarningMsg, "Preferences: the file was set aside");
        qWarning("Preferences: the file was set aside");
        // Flushing before initialisation must neither create the directory nor lose the held
        // entries, and the log has to stay usable afterwards.
        test::awaitTask(f.log.flushAndClose());
        QVERIFY(!QFileInfo::exists(f.logsDir()));

        // Back to the fixed time, which initLine() expects.
        f.now = kFixedTime;
        test::awaitTask(f.log.initialize());
        (void)f.log.log(QStringLiteral("after"));
        // The entry above was not awaited, so this is what guarantees that it is in the file
        // before it is read.
        test::awaitTask(f.log.flushAndClose());
        QCOMPARE(readFile(f.currentFile()),
                 "[2024-03-05T14:07:07.123] [PdfDownload] PdfDownload error: cache check failed: unreadable\n"
                 "[2024-03-05T14:07:08.123005] Preferences: the file was set aside\n" +
                     f.initLine() + "[2024-03-05T14:07:09.123] after\n");
    }

    // A process that never initialises its log keeps a bounded amount; what did not fit is counted.
    void entriesBeforeInitializeAreBounded()
    {
        LogFixture f;
        // Each entry is a little over 400 KiB. Two of them fit in the buffer and the third does
        // not. The two that are kept come to about 800 KiB, below the rotation limit, so every
        // line is still in the current file.
        const QString large(400 * 1024, QLatin1Char('e'));
        // The leading digit shows which entries survived: the earliest are kept and the late one
        // is dropped.
        for (int i = 0; i < 3; ++i)
            (void)f.log.log(QString::number(i) + large);
        test::awaitTask(f.log.initialize());
        const QList<QByteArray> lines = readFile(f.currentFile()).split('\n');
        QCOMPARE(lines.size(), 5); // two kept, the notice, the first line, the empty rest
        QVERIFY(lines[0].startsWith("[2024-03-05T14:07:09.123] 0eee"));
        QVERIFY(lines[1].startsWith("[2024-03-05T14:07:09.123] 1eee"));
        QCOMPARE(lines[2],
                 "[2024-03-05T14:07:09.123] AppLogService: 1 entries logged before initialization were "
                 "dropped (buffer full)");
        // split() removed the newline, so it is put back for the comparison.
        QCOMPARE(lines[3] + '\n', f.initLine());
    }

    // Three ways in which the directory cannot be made: a regular file has its name, /proc accepts
    // no new directories, or there is no support directory to put it in.
    void initializeFailureTurnsFileLoggingOff_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("logs is a regular file") << "file";
        QTest::newRow("support directory under /proc") << "proc";
        QTest::newRow("no support directory") << "none";
    }

    void initializeFailureTurnsFileLoggingOff()
    {
        QFETCH(QString, blocker);
        QTemporaryDir temp;
        QString root = temp.path();
        if (blocker == QLatin1String("file"))
            writeFile(temp.filePath(QStringLiteral("logs")), "not a directory");
        else if (blocker == QLatin1String("proc"))
            root = QStringLiteral("/proc/self/quillmere");
        LogFixture f(root);
        // Cleared only after construction, because the fixture replaces an empty argument with the
        // temporary directory.
        if (blocker == QLatin1String("none"))
            f.root.clear();

        // The failure is reported as a debug message. Expecting it here also makes the test fail
        // if the report does not come.
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression(QStringLiteral("^AppLogService\\.initialize failed; file logging "
                                                          "disabled: .+\\n")));
        test::awaitTask(f.log.initialize());
        QVERIFY(!f.log.logsDirectory());
        // With file logging off, logging and flushing still complete, and opening the folder
        // returns false without starting a program.
        test::awaitTask(f.log.log(QStringLiteral("dropped")));
        test::awaitTask(f.log.flushAndClose());
        QVERIFY(!test::awaitTask(f.log.openLogsFolder()));
        QVERIFY(f.calls.empty());
        // The file that was in the way must be left as it was.
        if (blocker == QLatin1String("file"))
            QCOMPARE(readFile(temp.filePath(QStringLiteral("logs"))), QByteArray("not a directory"));
    }

    void rotation_data()
    {
        QTest::addColumn<qint64>("existingBytes"); // -1: no current file
        QTest::addColumn<qint64>("entryBytes");
        QTest::addColumn<bool>("rotates");
        // The limit is 1,048,576 bytes for the file and the new entry together. 1,048,000 + 600 is
        // 24 bytes over and rotates, while 1,048,000 + 576 in the next row meets it exactly and
        // stays.
        QTest::newRow("past the limit rotates") << qint64(1'048'000) << qint64(600) << true;
        QTest::newRow("exactly at the limit stays") << qint64(1'048'000) << qint64(576) << false;
        // The entry alone fills the limit, so a single byte already in the file is enough to
        // rotate.
        QTest::newRow("one byte over with a full entry") << qint64(1) << qint64(1'048'576) << true;
        // With nothing in the current file there is nothing to move aside, and rotating would only
        // destroy the older log.
        QTest::newRow("empty file never rotates") << qint64(0) << qint64(1'048'576) << false;
        QTest::newRow("missing file never rotates") << qint64(-1) << qint64(1'048'576) << false;
    }

    void rotation()
    {
        QFETCH(qint64, existingBytes);
        QFETCH(qint64, entryBytes);
        QFETCH(bool, rotates);
        LogFixture f;
        test::awaitTask(f.log.initialize());
        // The -1 of a missing file becomes zero, so `existing` is empty and the comparisons below
        // work for that row too.
        const QByteArray existing(qMax<qint64>(existingBytes, 0), 'x');
        // Removing or replacing the file gets rid of the first line written by initialize(), which
        // would upset the byte counts.
        if (existingBytes < 0)
            QVERIFY(QFile::remove(f.currentFile()));
        else
            writeFile(f.currentFile(), existing);
        // There is an older log in every row: rotation must replace it, and an entry that does not
        // rotate must leave it alone.
        writeFile(f.previousFile(), "older log\n");

        // Leaves room for the stamp and the newline: an entry of 600 bytes has a message of 573
        // letters, 26 bytes of prefix and 1 of newline.
        const QString message(entryBytes - kPrefixBytes - 1, QLatin1Char('m'));
        test::awaitTask(f.log.log(message));
        const QByteArray entry = "[2024-03-05T14:07:09.123] " + message.toUtf8() + '\n';
        QCOMPARE(entry.size(), entryBytes);
        if (rotates) {
            QCOMPARE(readFile(f.previousFile()), existing);
            QCOMPARE(readFile(f.currentFile()), entry);
        } else {
            QCOMPARE(readFile(f.previousFile()), QByteArray("older log\n"));
            QCOMPARE(readFile(f.currentFile()), existing + entry);
        }
    }

    void entryCap_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<qsizetype>("keptBytes"); // -1: written unchanged
        // 15 is the length of "...[truncated]" with its newline, which leaves 1,048,561 bytes for
        // the stamp and the start of the message.
        const qsizetype budget = 1'048'576 - 15;
        const qsizetype fill = budget - kPrefixBytes; // message bytes that fit before the marker
        const auto ascii = [](qsizetype n) { return QString(n, QLatin1Char('a')); };
        // The whole entry, "\n" included, is exactly the cap.
        QTest::newRow("exactly the cap") << ascii(1'048'576 - kPrefixBytes - 1) << qsizetype(-1);
        // One letter too many costs more than one letter, since the marker needs room as well.
        QTest::newRow("one byte over") << ascii(1'048'576 - kPrefixBytes) << budget;
        // The letters end one byte before the cut and "é" needs two, so it is left out whole and
        // one byte of the budget stays unused.
        QTest::newRow("2-byte character across the cut")
            << ascii(fill - 1) + QString::fromUtf8("é") + ascii(100) << budget - 1;
        // Two bytes are left and the character needs three, so both stay unused.
        QTest::newRow("3-byte character across the cut")
            << ascii(fill - 2) + QString::fromUtf8("♪") + ascii(100) << budget - 2;
        // One byte is left for a character of four. Only the bytes before the character count, so
        // the loss is one and not three.
        QTest::newRow("4-byte character across the cut")
            << ascii(fill - 1) + QString::fromUtf8("𝄞") + ascii(100) << budget - 1;
        // The character ends exactly at the cut, so it is kept and nothing is lost.
        QTest::newRow("4-byte character ending at the cut")
            << ascii(fill - 4) + QString::fromUtf8("𝄞") + ascii(100) << budget;
        // After the stamp 1,048,535 bytes remain. 349,511 characters of three bytes take 1,048,533
        // of them, which leaves two unused.
        QTest::newRow("multi-byte text throughout") << QString::fromUtf8("♪").repeated(400'000) << budget - 2;
    }

    void entryCap()
    {
        QFETCH(QString, message);
        QFETCH(qsizetype, keptBytes);
        LogFixture f;
        test::awaitTask(f.log.initialize());
        test::awaitTask(f.log.log(message));

        // The oversized entry rotated the first line away and is alone in the file.
        const QByteArray written = readFile(f.currentFile());
        const QByteArray full = "[2024-03-05T14:07:09.123] " + message.toUtf8() + '\n';
        if (keptBytes < 0) {
            QCOMPARE(written.size(), qsizetype(1'048'576));
            QCOMPARE(written, full);
            return;
        }
        // The marker follows directly on the last whole character and is not padded, so a cut
        // entry can end up a byte or two below the cap.
        QCOMPARE(written.size(), keptBytes + 15);
        QVERIFY(written.endsWith("...[truncated]\n"));
        QCOMPARE(written.left(keptBytes), full.left(keptBytes));
        QVERIFY(isValidUtf8(written));
    }

    // The malformed rows matter because the rule does more than avoid splitting a character: the
    // prefix also has to stop before the first bad byte. For "ab", 0x80, "cd" a maximum of 5 gives
    // just "ab".
    void safePrefixMatchesDecodingRule_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("plain");
        QTest::newRow("mixed widths") << QByteArray("a\xc3\xa9\xe2\x99\xaa\xf0\x9d\x84\x9e"
                                                    "z");
        QTest::newRow("stray continuation") << QByteArray("ab\x80"
                                                          "cd");
        QTest::newRow("cut-short sequence") << QByteArray("ab\xe2\x99");
        QTest::newRow("overlong") << QByteArray("a\xc0\xaf"
                                                "b");
        QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80"
                                                         "b");
        QTest::newRow("beyond U+10FFFF") << QByteArray("a\xf4\x90\x80\x80"
                                                       "b");
        QTest::newRow("invalid lead byte") << QByteArray("a\xff"
                                                         "b");
    }

    void safePrefixMatchesDecodingRule()
    {
        QFETCH(QByteArray, bytes);
        // Starts below zero and ends past the size, so limits outside the input are compared as
        // well.
        for (qsizetype maximum = -1; maximum <= bytes.size() + 1; ++maximum)
            QCOMPARE(AppLogService::safeUtf8Prefix(bytes, maximum), prefixByDecoding(bytes, maximum));
    }

    void burstArrivesCompleteAndInOrder()
    {
        LogFixture f;
        test::awaitTask(f.log.initialize());
        // At no more than 37 bytes an entry the burst stays under 400 KB, well below the rotation
        // limit, so one file holds it all.
        constexpr int kEntries = 10'000;
        for (int i = 0; i < kEntries; ++i)
            (void)f.log.log(QStringLiteral("entry %1").arg(i));
        // None of the tasks was awaited; this call has to wait for all of them, and the lines must
        // come in the order of the calls.
        test::awaitTask(f.log.flushAndClose());

        const QList<QByteArray> lines = readFile(f.currentFile()).split('\n');
        QCOMPARE(lines.size(), kEntries + 2); // the first line, the entries, the empty rest
        for (int i = 0; i < kEntries; ++i)
            QCOMPARE(lines[i + 1], "[2024-03-05T14:07:09.123] entry " + QByteArray::number(i));
    }

    void unwritableDirectoryDropsWritesUntilWritableAgain()
    {
        LogFixture f;
        test::awaitTask(f.log.initialize());
        test::awaitTask(f.log.log(QStringLiteral("before")));

        // A regular file where the directory was: nothing can be created there, even by root.
        QVERIFY(QDir(f.root).rename(QStringLiteral("logs"), QStringLiteral("logs.away")));
        writeFile(f.logsDir(), "in the way");
        // Dropped for good and not kept for later: the final comparison has no trace of it. A log
        // that held on to its open file would have written it into the renamed directory, and it
        // would show up there too.
        test::awaitTask(f.log.log(QStringLiteral("while blocked")));
        test::awaitTask(f.log.flushAndClose());
        QCOMPARE(readFile(f.logsDir()), QByteArray("in the way"));

        QVERIFY(QFile::remove(f.logsDir()));
        QVERIFY(QDir(f.root).rename(QStringLiteral("logs.away"), QStringLiteral("logs")));
        // The directory is back, and writing resumes without another initialize().
        test::awaitTask(f.log.log(QStringLiteral("after")));
        QCOMPARE(readFile(f.currentFile()),
                 f.initLine() + "[2024-03-05T14:07:09.123] before\n[2024-03-05T14:07:09.123] after\n");
    }

    void fileManagerCommands_data()
    {
        QTest::addColumn<AppLogHostPlatform>("host");
        QTest::addColumn<QString>("action");           // "open" or "reveal <path>"
        QTest::addColumn<int>("revealer");             // -1 none, 0 refuses, 1 shows the file
        QTest::addColumn<int>("exitStatus");           // -1: the runner throws
        QTest::addColumn<QStringList>("expectedCall"); // program, arguments...; "%logs" = logs dir
        QTest::addColumn<bool>("expected");

        const auto onLinux = AppLogHostPlatform::linuxDesktop;
        const auto onWindows = AppLogHostPlatform::windows;
        QTest::newRow("linux: open folder")
            << onLinux << "open" << -1 << 0 << QStringList{"xdg-open", "%logs"} << true;
        QTest::newRow("linux: open folder fails")
            << onLinux << "open" << -1 << 4 << QStringList{"xdg-open", "%logs"} << false;
        // The file manager showed the file, so no program is run. The path it receives is already
        // cleaned, here to /tmp/support/support-logs.zip.
        QTest::newRow("linux: file manager selects")
            << onLinux << "reveal /tmp/x/../support/./support-logs.zip" << 1 << 0 << QStringList() << true;
        // The fallback opens the folder that contains the file, since xdg-open is given a
        // directory and cannot select anything in it.
        QTest::newRow("linux: file manager refuses, folder opens")
            << onLinux << "reveal /tmp/x/../support/./support-logs.zip" << 0 << 0
            << QStringList{"xdg-open", "/tmp/support"} << true;
        // Without a revealer the same fallback runs, and its exit status decides the result.
        QTest::newRow("linux: no file manager, folder fails")
            << onLinux << "reveal /tmp/support/support-logs.zip" << -1 << 3
            << QStringList{"xdg-open", "/tmp/support"} << false;
        QTest::newRow("windows: open folder")
            << onWindows << "open" << 0 << 0 << QStringList{"explorer", "%logs"} << true;
        // The path is cleaned and written with backslashes, and "/select," and the path form a
        // single argument. A revealer is set here, and must be ignored on Windows.
        QTest::newRow("windows: reveal")
            << onWindows << "reveal C:/Users/me/AppData/Local/../Roaming/./Quillmere//support-logs.zip" << 1
            << 0
            << QStringList{"explorer", "/select,C:\\Users\\me\\AppData\\Roaming\\Quillmere\\support-logs.zip"}
            << true;
        // Cleaning takes out "a\.." but must keep the two leading backslashes, without which the
        // path no longer names a share.
        QTest::newRow("windows: reveal on a share")
            << onWindows << "reveal \\\\server\\share\\a\\..\\b.zip" << -1 << 0
            << QStringList{"explorer", "/select,\\\\server\\share\\b.zip"} << true;
        QTest::newRow("windows: non-zero exit") << onWindows << "reveal C:\\a.zip" << -1 << 1
                                                << QStringList{"explorer", "/select,C:\\a.zip"} << false;
        // The exception must not reach the caller: it becomes false, like a non-zero exit.
        QTest::newRow("runner throws")
            << onLinux << "open" << -1 << -1 << QStringList{"xdg-open", "%logs"} << false;
    }

    void fileManagerCommands()
    {
        QFETCH(AppLogHostPlatform, host);
        QFETCH(QString, action);
        QFETCH(int, revealer);
        QFETCH(int, exitStatus);
        QFETCH(QStringList, expectedCall);
        QFETCH(bool, expected);

        LogFixture f({}, host);
        f.exitStatus = exitStatus;
        f.runnerFails = exitStatus < 0;
        QStringList revealed;
        // With -1 nothing is installed, so those rows test a service that has no revealer.
        if (revealer >= 0)
            f.log.setFileManagerRevealer([&revealed, revealer](const QString &path) -> QCoro::Task<bool> {
                revealed << path;
                co_return revealer == 1;
            });
        test::awaitTask(f.log.initialize());

        bool result = false;
        if (action == QLatin1String("open")) {
            result = test::awaitTask(f.log.openLogsFolder());
        } else {
            // Skips the seven characters of "reveal " and leaves the path.
            result = test::awaitTask(f.log.revealFile(action.mid(7)));
            if (revealer >= 0 && host == AppLogHostPlatform::linuxDesktop)
                QCOMPARE(revealed, QStringList{QDir::cleanPath(action.mid(7))});
        }
        QCOMPARE(result, expected);

        // The folder is known only at run time, so "%logs" is filled in here, in the form the
        // service passes on: cleaned, and with backslashes on Windows.
        QString logs = QDir::cleanPath(f.logsDir());
        if (host == AppLogHostPlatform::windows)
            logs.replace(QLatin1Char('/'), QLatin1Char('\\'));
        std::vector<ProgramCall> expectedCalls;
        // An empty row means that no program may be started at all.
        if (!expectedCall.isEmpty())
            expectedCalls.push_back(
                {expectedCall.first(), expectedCall.mid(1).replaceInStrings("%logs", logs)});
        QCOMPARE(f.calls.size(), expectedCalls.size());
        // At most one call is expected and the counts are already equal, so looking at the first
        // one is enough.
        if (!expectedCalls.empty()) {
            QCOMPARE(f.calls.front().program, expectedCalls.front().program);
            QCOMPARE(f.calls.front().arguments, expectedCalls.front().arguments);
        }
        if (host == AppLogHostPlatform::windows)
            QVERIFY(revealed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppLogService)
#include "tst_app_log_service.moc"
