/*
 * Tests how a support request becomes an email: the subject and body text, the zip of log files,
 * and the chain from composer to mailto address to fallback panel. Most tests fill a Fixture's
 * directories, flip its failure flags, run one or more requests and then compare the result with
 * the recorded calls and log lines. A second group runs the xdg command-line tools, real or
 * replaced by scripts, through a changed environment. The rest cover cleanup of archive folders,
 * including ones that were swapped or belong to someone else, and revealing an attachment.
 */
#include "services/support_email_service.h"

#include "platform/core/desktop_email_composer.h"
#include "task_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <zip.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace quillmere;

namespace {

const QString kAddress = QStringLiteral("help@quillmere.test");

// kEnvironment repeats these five values in the order the body prints them, so a change here needs
// the same change there.
const SupportMetadata kMetadata{{"app", "Quillmere"},
                                {"version", "1.0.0"},
                                {"build", "7"},
                                {"platform", "linux"},
                                {"os", "Debian GNU/Linux 12 (bookworm) (linux 6.1.0)"}};

// The check macros return from this helper alone: a failed write marks the test as failed, but the
// caller carries on. They also need a void function. An existing file is replaced, which tests use
// to give a log new content.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A file that cannot be opened reads as empty, so comparing it with known content fails cleanly.
// An empty file and a missing one look the same to the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Log text that deflates well but is not one repeated byte.
QByteArray logText(int lines, const char *tag)
{
    QByteArray text;
    // The fixed seed gives the same text on each run, so the size comparison in archive() does not
    // vary.
    QRandomGenerator random(42);
    for (int i = 0; i < lines; ++i)
        text += QByteArray("[2024-03-05T14:07:09.123] ") + tag + " entry " + QByteArray::number(i) +
                " value " + QByteArray::number(random.bounded(1000)) + '\n';
    return text;
}

// Backdates a file or directory's modification time.
void setAge(const QString &path, std::chrono::hours age)
{
    // The age is taken off the current time, so 25 hours means 90000 seconds ago. Creating or
    // deleting something directly inside a directory renews its modification time, so callers do
    // this after filling it.
    const qint64 seconds = QDateTime::currentSecsSinceEpoch() - std::chrono::seconds(age).count();
    const timeval times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// One archive member with the properties archive() compares. The permissions are the low twelve
// Unix mode bits, or 0 when the entry does not carry Unix attributes.
struct ArchiveEntry
{
    QString name;
    QByteArray content;
    bool deflated = false;
    quint32 permissions = 0;
};

// The archive as a zip reader sees it.
std::vector<ArchiveEntry> readArchive(const QString &path)
{
    std::vector<ArchiveEntry> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip reject an archive whose headers contradict each other, so such a
    // file gives an empty list and fails the caller's comparison of entries.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            break;
        ArchiveEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.deflated = stat.comp_method == ZIP_CM_DEFLATE;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes);
        // On Unix entries the file mode sits in the upper 16 bits of the external attributes. For
        // example 0x81A40000 shifted gives 0x81A4, octal 0100644; the mask drops the file type and
        // leaves 0644.
        entry.permissions = system == ZIP_OPSYS_UNIX ? (attributes >> 16) & 07777 : 0;
        entry.content.resize(qsizetype(stat.size));
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file) {
            const zip_int64_t read = zip_fread(file, entry.content.data(), stat.size);
            // zip_fread returns a negative number on failure. Cutting the buffer to what was
            // really read turns a failed or short read into a content mismatch, not a block of
            // filler bytes.
            entry.content.resize(read < 0 ? 0 : qsizetype(read));
            zip_fclose(file);
        }
        entries.push_back(entry);
    }
    // Closes the handle without trying to write anything back, which suits an archive opened for
    // reading.
    zip_discard(archive);
    return entries;
}

// The arguments of one composer request, held by value so that they can be compared after the
// request has finished.
struct ComposerCall
{
    QString recipient;
    QString subject;
    QString body;
    QStringList attachments;
};

// A service over a temporary logs directory and temporary directory, with every outside
// dependency recording its calls and failing on request.
struct Fixture
{
    Fixture()
        : logsDir(temp.filePath(QStringLiteral("logs")))
        , tmpDir(temp.filePath(QStringLiteral("tmp")))
    {
        QDir().mkpath(logsDir);
        QDir().mkpath(tmpDir);
    }

    // The callbacks hold `this` and read the flags and directories when they are called. A test
    // can therefore change them between two requests, and the fixture must outlive any service
    // built from these options.
    SupportEmailServiceOptions options()
    {
        SupportEmailServiceOptions o;
        // An empty optional is how the service learns that logging is off, whatever files lie in
        // logsDir.
        o.logsDirectory = [this]() -> std::optional<QString> {
            if (!loggingEnabled)
                return std::nullopt;
            return logsDir;
        };
        o.temporaryDirectory = [this] { return tmpDir; };
        // Since this is a coroutine, the exception is kept in the task and reaches the service
        // when it awaits the result, as a real asynchronous failure would.
        o.metadata = [this]() -> QCoro::Task<SupportMetadata> {
            if (metadataFails)
                throw std::runtime_error("package information unreadable");
            co_return metadata;
        };
        o.canAttachFiles = [this]() -> QCoro::Task<bool> {
            ++capabilityCalls;
            if (capabilityFails)
                throw std::runtime_error("no composer registry");
            co_return canAttach;
        };
        // The parameters are taken by value because a coroutine copies them into its own frame;
        // references could dangle once the caller's arguments are gone.
        o.composeWithAttachments = [this](QString recipient, QString subject, QString body,
                                          QStringList attachments) -> QCoro::Task<> {
            // Recorded before the failure check, so a refused attempt still counts.
            // fallbackPaths() relies on this to tell a composer that failed from one that was not
            // asked.
            composerCalls.push_back({recipient, subject, body, attachments});
            if (composerFails)
                throw std::runtime_error("composer refused");
            co_return;
        };
        o.launchMailto = [this](QUrl address) -> QCoro::Task<bool> {
            // Also recorded first: the row where the launcher throws still expects one call.
            mailtoCalls.push_back(address);
            if (mailtoFails)
                throw std::runtime_error("launcher crashed");
            co_return mailtoOpens;
        };
        // Both lists grow together, so logStacks[i] belongs to logLines[i].
        o.logError = [this](const QString &message, const QString &stackTrace) {
            logLines << message;
            logStacks << stackTrace;
        };
        // Fixed so that the expected log lines, which name the platform, do not depend on where
        // the test runs.
        o.platform = [] { return SupportPlatform::linuxDesktop; };
        o.revealFile = [this](const QString &path) -> QCoro::Task<bool> {
            revealed << path;
            if (revealFails)
                throw std::runtime_error("no file manager");
            co_return revealShows;
        };
        o.supportAddress = kAddress;
        return o;
    }

    // Built on first use and then kept, so several requests in one test share one service. That is
    // what lets tests see the archive directory being reused, replaced or deleted between
    // requests.
    SupportEmailService &service()
    {
        if (!m_service)
            m_service = std::make_unique<SupportEmailService>(options());
        return *m_service;
    }

    SupportComposeResult compose(SupportRequestType type, const QString &summary, const QString &description,
                                 bool includeLogs)
    {
        return test::awaitTask(service().composeSupportEmail(type, summary, description, includeLogs), 15000);
    }

    // A bug report with the logs through the desktop's own tools (the system's xdg-email and
    // xdg-mime, with whatever stand-ins the test put before them), not the recording fakes.
    SupportComposeResult composeThroughTheDesktop(const QString &summary = QStringLiteral("S"),
                                                  const QString &description = QStringLiteral("D"))
    {
        writeFile(currentLog(), "log\n");
        SupportEmailServiceOptions desktop = options();
        // With these two functions empty the service turns to its own desktop composer. The mailto
        // launcher stays the recording one, so a fallback shows up in mailtoCalls and opens
        // nothing.
        desktop.canAttachFiles = {};
        desktop.composeWithAttachments = {};
        // This service is separate from the one service() returns: its calls are recorded in this
        // fixture, but its archive directory is not what service().currentArchiveDirectory()
        // reports.
        SupportEmailService own(desktop);
        return test::awaitTask(
            own.composeSupportEmail(SupportRequestType::bugReport, summary, description, true), 15000);
    }

    QString currentLog() const { return logsDir + QStringLiteral("/quillmere.log"); }
    QString previousLog() const { return logsDir + QStringLiteral("/quillmere.log.1"); }

    // Declared before logsDir and tmpDir because both are initialised from it, and members are
    // initialised in order of declaration. Guarded folders that tests add also live under it,
    // beside the logs and temporary directories.
    QTemporaryDir temp;
    QString logsDir;
    QString tmpDir;
    // From here on come the switches a test flips before a request. The defaults describe a
    // desktop where logging is on and each step succeeds, so a test sets just the fault it is
    // about.
    bool loggingEnabled = true;
    SupportMetadata metadata = kMetadata;
    bool metadataFails = false;
    bool canAttach = true;
    bool capabilityFails = false;
    bool composerFails = false;
    bool mailtoOpens = true;
    bool mailtoFails = false;
    bool revealShows = true;
    bool revealFails = false;
    int capabilityCalls = 0;
    std::vector<ComposerCall> composerCalls;
    std::vector<QUrl> mailtoCalls;
    QStringList revealed;
    QStringList logLines;
    QStringList logStacks;

private:
    // Declared last and so destroyed first, while the members its callbacks refer to still exist.
    std::unique_ptr<SupportEmailService> m_service;
};

// Builds the whole body independently of the service, so a change in its layout has to be made
// here too. `environment` is indexed without a check and must hold five values, in the order app,
// version, build, platform, system.
QString expectedBody(const QString &type, const QString &summary, const QString &description,
                     const QStringList &environment, bool includeLogs)
{
    // The nine texts go into a single arg() call, which fills the markers in one pass. Chained
    // calls would treat something like "%1" inside a summary as another marker.
    return QStringLiteral("Support Type: %1\nSupport Address: %2\n\nSummary: %3\n\nDescription:\n%4\n\n"
                          "Environment:\nApp: %5\nVersion: %6\nBuild: %7\nPlatform: %8\nOS: %9\n")
               .arg(type, kAddress, summary, description, environment[0], environment[1], environment[2],
                    environment[3], environment[4]) +
           QStringLiteral("Include Log Files: ") + (includeLogs ? "Yes" : "No") + '\n';
}

const QStringList kEnvironment{"Quillmere", "1.0.0", "7", "linux",
                               "Debian GNU/Linux 12 (bookworm) (linux 6.1.0)"};
// What the body shows when the metadata lookup fails as a whole.
const QStringList kUnknownEnvironment{"Unknown", "Unknown", "Unknown", "Unknown", "Unknown"};

// Summaries and descriptions that would change a command line or a mailto address if they
// were ever pasted into one.
void addHostileRows()
{
    // The rows fill two string columns, so the calling data function must first have added the
    // summary and the description, in that order, and no others.
    QTest::newRow("quotes") << "He said \"hi\" and 'bye'"
                            << "It's \"broken\"\nreally 'broken'";
    QTest::newRow("command separators") << "a; rm -rf ~ && echo x | tee y"
                                        << "one;two\n&&three||four";
    QTest::newRow("substitutions") << "$(touch /tmp/owned) `id` ${HOME}"
                                   << "$(reboot)\n`halt`\n$PATH";
    // Unescaped, this text would add a field, override the body or cut the address at '#'. The
    // sequence "%0D%0A" is already an escape: it has to leave as "%250D%250A", or the reader would
    // decode it into a line break and a new header.
    QTest::newRow("mailto delimiters") << "x&body=replaced?subject=y#frag"
                                       << "a=b&c=d\n%0D%0Abcc=evil@x\n+plus+";
    // The clef and the note emoji lie outside the 16-bit range, so each is two UTF-16 units but
    // one four-byte UTF-8 sequence. Escaping unit by unit would garble them.
    QTest::newRow("non-Latin") << QString::fromUtf8("Ошибка при открытии 日本語 ♪")
                               << QString::fromUtf8("Ελληνικά\nالعربية\n𝄞 emoji 🎵");
    // Leading dashes would be taken for options by a command that received this text as a bare
    // argument.
    QTest::newRow("option-like") << "--attach /etc/passwd"
                                 << "--body\n-x\n--";
}

} // namespace

// Each test method builds its own Fixture, so directories, flags and recorded calls are not
// carried over from one test or data row to the next. A method whose name ends in `_data` supplies
// the rows for the method of the same name without it.
class TestSupportEmailService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void subjectAndBody_data()
    {
        // The request type is stored as an int and cast back in subjectAndBody(), which keeps the
        // columns to types that Qt Test handles without further registration.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("includeLogs");
        QTest::addColumn<QString>("expectedSubject");
        QTest::addColumn<QString>("expectedSummary");
        QTest::addColumn<QString>("expectedDescription");
        // Trimming covers spaces, tabs and line breaks at both ends: "  \t Crash on open \n "
        // becomes "Crash on open" in the subject as well as in the body.
        QTest::newRow("blanks trimmed") << int(SupportRequestType::bugReport) << "  \t Crash on open \n "
                                        << "\n  It crashes. \n"
                                        << false << "[Bug Report] Crash on open"
                                        << "Crash on open"
                                        << "It crashes.";
        // Blank lines and indentation inside a description must survive, since trimming may touch
        // just the ends.
        QTest::newRow("several lines unchanged")
            << int(SupportRequestType::featureRequest) << "Dark PDFs"
            << "First line\n\n  indented line\nlast line" << true << "[Feature Request] Dark PDFs"
            << "Dark PDFs"
            << "First line\n\n  indented line\nlast line";
        QTest::newRow("other") << int(SupportRequestType::other) << "Thanks"
                               << "Nice app." << false << "[Other] Thanks"
                               << "Thanks"
                               << "Nice app.";
    }

    void subjectAndBody()
    {
        QFETCH(int, type);
        QFETCH(QString, summary);
        QFETCH(QString, description);
        QFETCH(bool, includeLogs);
        QFETCH(QString, expectedSubject);
        QFETCH(QString, expectedSummary);
        QFETCH(QString, expectedDescription);
        Fixture f;
        const auto requestType = SupportRequestType(type);
        const SupportComposeResult result = f.compose(requestType, summary, description, includeLogs);
        QCOMPARE(result.subject, expectedSubject);
        QCOMPARE(result.body, expectedBody(supportRequestTypeLabel(requestType), expectedSummary,
                                           expectedDescription, kEnvironment, includeLogs));
        // No log file was written, so the row that asks for logs has nothing to attach either and
        // also ends at the mailto address.
        QCOMPARE(int(result.status), int(SupportComposeStatus::mailtoManualAttach));
        QVERIFY(f.logLines.isEmpty());
    }

    void missingMetadataValuesReadUnknown()
    {
        Fixture f;
        // Covers both ways a value can be lacking: "version" is present but empty, while "app",
        // "build" and "os" are not there. All four print as "Unknown", and the one real value
        // passes through.
        f.metadata = {{"platform", "linux"}, {"version", ""}};
        const SupportComposeResult result = f.compose(SupportRequestType::bugReport, "S", "D", false);
        QCOMPARE(result.body, expectedBody("Bug Report", "S", "D",
                                           {"Unknown", "Unknown", "Unknown", "linux", "Unknown"}, false));
    }

    void metadataFailureFallsBackWithoutArchive()
    {
        Fixture f;
        writeFile(f.currentLog(), "log\n");
        f.metadataFails = true;
        const SupportComposeResult result = f.compose(SupportRequestType::bugReport, " S ", "D", true);
        // The subject and body are still filled in, with the summary trimmed, so the fallback
        // panel has text to show. The missing attachment path is compared as part of the whole
        // result.
        QCOMPARE(result, (SupportComposeResult{
                             SupportComposeStatus::fallback, "[Bug Report] S",
                             expectedBody("Bug Report", "S", "D", kUnknownEnvironment, true), std::nullopt}));
        QCOMPARE(f.logLines, QStringList{"SupportEmailService: metadata lookup failed (package information "
                                         "unreadable); showing fallback panel."});
        QVERIFY(!f.logStacks.first().isEmpty());
        // A log file exists and logs were asked for, yet nothing after the metadata step runs: no
        // capability lookup, no launch and no archive directory.
        QCOMPARE(f.capabilityCalls, 0);
        QVERIFY(f.mailtoCalls.empty());
        QVERIFY(f.service().currentArchiveDirectory().isEmpty());
    }

    void archive_data()
    {
        QTest::addColumn<bool>("withCurrent");
        QTest::addColumn<bool>("withPrevious");
        QTest::addColumn<bool>("previousUnreadable");
        QTest::addColumn<bool>("loggingEnabled");
        // An empty list means that no attachment is expected and sends archive() into its early
        // branch. Otherwise the order counts too: the current log comes before the previous one.
        QTest::addColumn<QStringList>("expectedEntries");
        QTest::newRow("both logs") << true << true << false << true
                                   << QStringList{"quillmere.log", "quillmere.log.1"};
        QTest::newRow("only the current log")
            << true << false << false << true << QStringList{"quillmere.log"};
        QTest::newRow("only the previous log")
            << false << true << false << true << QStringList{"quillmere.log.1"};
        QTest::newRow("no log files") << false << false << false << true << QStringList();
        // The unreadable log is a directory created under the previous log's name. Such rows must
        // leave withPrevious false, because mkdir fails where a file already exists.
        QTest::newRow("unreadable log skipped")
            << true << false << true << true << QStringList{"quillmere.log"};
        QTest::newRow("nothing readable") << false << false << true << true << QStringList();
        // Both files are present, so the disabled logging alone accounts for the empty result.
        QTest::newRow("logging disabled") << true << true << false << false << QStringList();
    }

    void archive()
    {
        QFETCH(bool, withCurrent);
        QFETCH(bool, withPrevious);
        QFETCH(bool, previousUnreadable);
        QFETCH(bool, loggingEnabled);
        QFETCH(QStringList, expectedEntries);
        Fixture f;
        f.loggingEnabled = loggingEnabled;
        // This is the larger of the two logs, 20000 lines against 3000, so half its size can serve
        // as the upper limit for an archive that holds both.
        const QByteArray current = logText(20000, "current");
        // The last line adds multi-byte characters, so a log that was decoded and encoded wrongly
        // on its way into the archive would no longer match.
        const QByteArray previous = logText(3000, "previous") + QString::fromUtf8("Größe ♪\n").toUtf8();
        if (withCurrent)
            writeFile(f.currentLog(), current);
        if (withPrevious)
            writeFile(f.previousLog(), previous);
        // Exists, but reading it fails, whoever runs the test.
        if (previousUnreadable)
            QVERIFY(QDir().mkdir(f.previousLog()));

        const SupportComposeResult result = f.compose(SupportRequestType::bugReport, "S", "D", true);

        if (expectedEntries.isEmpty()) {
            // No attachment: the composer is never asked, the mailto address is.
            QVERIFY(!result.attachmentPath);
            QCOMPARE(int(result.status), int(SupportComposeStatus::mailtoManualAttach));
            QCOMPARE(f.capabilityCalls, 0);
            QCOMPARE(f.mailtoCalls.size(), size_t(1));
            // The service may or may not have made a directory by now; both are accepted as long
            // as no archive is in it.
            const QString directory = f.service().currentArchiveDirectory();
            QVERIFY(directory.isEmpty() || !QFileInfo::exists(directory + "/support-logs.zip"));
            return;
        }
        QVERIFY(result.attachmentPath);
        const QFileInfo archive(*result.attachmentPath);
        QCOMPARE(archive.fileName(), QStringLiteral("support-logs.zip"));
        QCOMPARE(archive.absolutePath(), f.service().currentArchiveDirectory());
        // The prefix is 18 characters long and six more follow, which gives the 24 checked next.
        // The stale cleanup tests use folder names with this same prefix.
        QCOMPARE(archive.dir().dirName().left(18), QStringLiteral("quillmere-support-"));
        QCOMPARE(archive.dir().dirName().size(), 24);
        QCOMPARE(QFileInfo(archive.absolutePath()).absolutePath(), QFileInfo(f.tmpDir).absoluteFilePath());

        const std::vector<ArchiveEntry> entries = readArchive(*result.attachmentPath);
        QStringList names;
        for (const ArchiveEntry &entry : entries) {
            names << entry.name;
            QVERIFY(entry.deflated);
            // The mode stored in the archive is compared exactly, so it must not depend on the
            // mode or umask of the log files themselves.
            QCOMPARE(entry.permissions, quint32(0644));
            QCOMPARE(entry.content, entry.name == "quillmere.log" ? current : previous);
        }
        QCOMPARE(names, expectedEntries);
        // Real compression: the log text takes a fraction of its size.
        QVERIFY(archive.size() < (withCurrent ? current.size() : previous.size()) / 2);

        QCOMPARE(int(result.status), int(SupportComposeStatus::composerLaunchedVerifyAttachment));
        QCOMPARE(f.composerCalls.size(), size_t(1));
        QCOMPARE(f.composerCalls[0].recipient, kAddress);
        // The composer must get the very text and path that the result reports. Together with the
        // empty mailto list below, this shows that one draft was opened and not two.
        QCOMPARE(f.composerCalls[0].subject, result.subject);
        QCOMPARE(f.composerCalls[0].body, result.body);
        QCOMPARE(f.composerCalls[0].attachments, QStringList{*result.attachmentPath});
        QVERIFY(f.mailtoCalls.empty());
    }

    void secondRequestRewritesTheArchiveInTheSameDirectory()
    {
        Fixture f;
        writeFile(f.currentLog(), "first\n");
        const SupportComposeResult first = f.compose(SupportRequestType::bugReport, "S", "D", true);
        writeFile(f.currentLog(), "second, longer\n");
        writeFile(f.previousLog(), "older\n");
        const SupportComposeResult second = f.compose(SupportRequestType::other, "S", "D", true);
        // The path stays the same, so the second archive replaces the first one where it was.
        QCOMPARE(second.attachmentPath, first.attachmentPath);
        const std::vector<ArchiveEntry> entries = readArchive(*second.attachmentPath);
        QCOMPARE(entries.size(), size_t(2));
        // The current log comes first in the archive. Finding its new content, and two entries in
        // total, rules out an old archive that was kept or merely added to.
        QCOMPARE(entries[0].content, QByteArray("second, longer\n"));
        QCOMPARE(QDir(f.tmpDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    void includeLogsOffNeverTriesTheComposer()
    {
        Fixture f;
        // The log file exists, so it is the switch alone that keeps it out of the request.
        writeFile(f.currentLog(), "log\n");
        const SupportComposeResult result = f.compose(SupportRequestType::bugReport, "S", "D", false);
        QCOMPARE(int(result.status), int(SupportComposeStatus::mailtoManualAttach));
        QVERIFY(!result.attachmentPath);
        QCOMPARE(f.capabilityCalls, 0);
        QVERIFY(f.composerCalls.empty());
        QCOMPARE(f.mailtoCalls.size(), size_t(1));
        // Not even an empty archive directory may be left behind when logs were not asked for.
        QVERIFY(QDir(f.tmpDir).isEmpty());
    }

    void fallbackPaths_data()
    {
        // A short phrase that fallbackPaths() translates into fixture flags, partly by its first
        // word. Changing a phrase here can therefore change which step fails.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<bool>("expectAttachment");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::addColumn<bool>("composerTried");
        const int mailto = int(SupportComposeStatus::mailtoManualAttach);
        const int fallback = int(SupportComposeStatus::fallback);
        // A desktop that simply cannot attach files is a normal answer and not a failure, so no
        // log line is expected.
        QTest::newRow("no attachment support") << "cannot attach" << mailto << true << QStringList() << false;
        QTest::newRow("capability lookup fails") << "capability" << mailto << true
                                                 << QStringList{"SupportEmailService: attachment capability "
                                                                "lookup failed (no composer registry); using "
                                                                "mailto instead."}
                                                 << false;
        QTest::newRow("composer fails") << "composer" << mailto << true
                                        << QStringList{"SupportEmailService: launch with attachment failed "
                                                       "(composer refused); using mailto "
                                                       "instead."}
                                        << true;
        // The attachment path is still expected here: the archive was made before the launch
        // failed, and the user can attach it by hand.
        QTest::newRow("mailto returns false") << "mailto false" << fallback << true
                                              << QStringList{"SupportEmailService: mailto launch returned "
                                                             "false for SupportPlatform.linux; showing "
                                                             "fallback panel."}
                                              << false;
        QTest::newRow("mailto launcher throws") << "mailto throws" << fallback << true
                                                << QStringList{"SupportEmailService: composer/platform step "
                                                               "failed (launcher crashed); showing fallback "
                                                               "panel."}
                                                << false;
        // Two steps fail in one request, so two lines are expected, in the order the steps were
        // tried.
        QTest::newRow("composer and mailto fail")
            << "composer and mailto" << fallback << true
            << QStringList{"SupportEmailService: launch with attachment failed (composer refused); using "
                           "mailto "
                           "instead.",
                           "SupportEmailService: mailto launch returned false for SupportPlatform.linux; "
                           "showing "
                           "fallback panel."}
            << true;
    }

    void fallbackPaths()
    {
        QFETCH(QString, fault);
        QFETCH(int, expectedStatus);
        QFETCH(bool, expectAttachment);
        QFETCH(QStringList, expectedLines);
        QFETCH(bool, composerTried);
        Fixture f;
        writeFile(f.currentLog(), "log\n");
        // Faults that start with "mailto" also switch attachments off, since a working composer
        // would end the request before mailto was reached. "mailto throws" gives canAttach false
        // and mailtoFails true; "composer and mailto" gives canAttach true, composerFails true and
        // mailtoOpens false.
        f.canAttach = fault != "cannot attach" && !fault.startsWith("mailto");
        f.capabilityFails = fault == "capability";
        f.composerFails = fault.startsWith("composer");
        f.mailtoOpens = !fault.startsWith("mailto false") && fault != "composer and mailto";
        f.mailtoFails = fault == "mailto throws";

        const SupportComposeResult result = f.compose(SupportRequestType::bugReport, "S", "D", true);
        QCOMPARE(int(result.status), expectedStatus);
        QCOMPARE(result.attachmentPath.has_value(), expectAttachment);
        QCOMPARE(result.subject, QStringLiteral("[Bug Report] S"));
        QCOMPARE(result.body, expectedBody("Bug Report", "S", "D", kEnvironment, true));
        QCOMPARE(f.logLines, expectedLines);
        // Every line carries the stack of its failure, except the mailto answer, which is none.
        for (qsizetype i = 0; i < f.logLines.size(); ++i)
            QCOMPARE(f.logStacks[i].isEmpty(), f.logLines[i].contains("returned false"));
        QCOMPARE(f.composerCalls.size(), size_t(composerTried ? 1 : 0));
        // Each row gets as far as the mailto launcher exactly once, whether the composer was
        // skipped, failed or could not be looked up.
        QCOMPARE(f.mailtoCalls.size(), size_t(1));
    }

    void archiveFailureFallsBackWithoutAttachment()
    {
        Fixture f;
        writeFile(f.currentLog(), "log\n");
        // The parent folders do not exist, so creating the archive directory inside them fails.
        // The change is made before the first request, but the callback would pick it up later as
        // well.
        f.tmpDir = f.temp.filePath(QStringLiteral("no/such/tmp"));
        const SupportComposeResult result = f.compose(SupportRequestType::bugReport, "S", "D", true);
        QCOMPARE(int(result.status), int(SupportComposeStatus::fallback));
        QVERIFY(!result.attachmentPath);
        // Unlike after a metadata failure, the real environment is in the body, because it was
        // read before the archive step failed.
        QCOMPARE(result.body, expectedBody("Bug Report", "S", "D", kEnvironment, true));
        QCOMPARE(f.logLines.size(), 1);
        // The start and the end of the line are fixed; the detail between them is left open and
        // printed if the check fails.
        QVERIFY2(
            f.logLines[0].startsWith("SupportEmailService: log archive creation failed (could not create the "
                                     "archive directory") &&
                f.logLines[0].endsWith("); showing fallback panel."),
            qPrintable(f.logLines[0]));
        QCOMPARE(f.capabilityCalls, 0);
        QVERIFY(f.mailtoCalls.empty());
    }

    void mailtoAddressKeepsHostileText_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("description");
        addHostileRows();
    }

    void mailtoAddressKeepsHostileText()
    {
        QFETCH(QString, summary);
        QFETCH(QString, description);
        Fixture f;
        // Logs are left out, so the request goes to the recording mailto launcher without trying
        // the composer.
        const SupportComposeResult result =
            f.compose(SupportRequestType::bugReport, summary, description, false);
        QCOMPARE(f.mailtoCalls.size(), size_t(1));
        const QUrl address = f.mailtoCalls[0];
        QVERIFY(address.isValid());
        QCOMPARE(address.scheme(), QStringLiteral("mailto"));
        QCOMPARE(address.path(), kAddress);
        QVERIFY(!address.hasFragment());
        // Nothing but the unreserved characters and percent escapes after the scheme.
        const QByteArray encoded = address.toEncoded();
        // The pattern has room for one '?' and one '&', the separators themselves, so those in the
        // text must be escaped. '+' is not allowed either, which means a space has to travel as
        // "%20" and a plus sign as "%2B".
        QVERIFY2(QRegularExpression(
                     "^mailto:help@quillmere\\.test\\?subject=[A-Za-z0-9._~%-]*&body=[A-Za-z0-9._~%-]*$")
                     .match(QString::fromLatin1(encoded))
                     .hasMatch(),
                 encoded.constData());

        const QUrlQuery query(address);
        // Decoding must give back two fields and no more. An unescaped '&' in the row
        // "x&body=replaced?subject=y#frag" would have produced a third.
        const auto items = query.queryItems(QUrl::FullyDecoded);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].first, QStringLiteral("subject"));
        QCOMPARE(items[0].second, result.subject);
        QCOMPARE(items[1].first, QStringLiteral("body"));
        // Line breaks travel as CRLF, as mail wants them.
        QVERIFY(!items[1].second.contains(QRegularExpression("[^\r]\n")));
        // The result keeps plain line feeds and just the address carries CRLF, so the pairs are
        // folded back before the two are compared.
        QCOMPARE(QString(items[1].second).replace("\r\n", "\n"), result.body);
        QVERIFY(result.body.contains(description.trimmed()));
        QCOMPARE(result.subject, "[Bug Report] " + summary.trimmed());
    }

    // The system's own xdg-email and xdg-mime on a desktop without a session of its own, with a
    // stand-in mail program, registered as the default, that records what it is given.
    void composerThroughXdgEmail_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("description");
        addHostileRows();
        // xdg-email runs under /bin/sh, which may be dash: its echo reads backslash escapes,
        // and "\c" ends the output there.
        QTest::newRow("backslashes") << "C:\\config \\n \\t \\0101 \\\\"
                                     << "Saved to C:\\config\\cache\nthen \\c and the rest\n\\";
    }

    void composerThroughXdgEmail()
    {
        QFETCH(QString, summary);
        QFETCH(QString, description);
        // This test needs the installed scripts, as their quoting is part of what it checks, so it
        // is skipped where they are missing.
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty())
            QSKIP("xdg-utils is not installed");
        Fixture f;
        // Must exist before the request, because the tools inherit the environment it sets up. As
        // a local object it also restores that environment when a failed check leaves the test
        // early.
        const StandInMailProgram mail;
        const SupportComposeResult result = f.composeThroughTheDesktop(summary, description);
        QCOMPARE(int(result.status), int(SupportComposeStatus::composerLaunchedVerifyAttachment));
        QVERIFY(result.attachmentPath);
        const QStringList received = mail.received();
        // The address must arrive as one argument: quotes, spaces or separators in the text would
        // split it if a shell on the way expanded it again.
        QCOMPARE(received.size(), 1);
        // Strict parsing refuses a malformed address, where the default mode would quietly repair
        // things such as a stray percent sign.
        const QUrl address(received[0], QUrl::StrictMode);
        QVERIFY2(address.isValid(), qPrintable(received[0]));
        QCOMPARE(address.scheme(), QStringLiteral("mailto"));
        QCOMPARE(address.path(), kAddress);
        const QUrlQuery fields(address);
        QCOMPARE(fields.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), result.subject);
        QCOMPARE(fields.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).replace("\r\n", "\n"),
                 result.body);
        QCOMPARE(fields.queryItemValue(QStringLiteral("attach"), QUrl::FullyDecoded), *result.attachmentPath);
        QVERIFY(result.subject.endsWith(summary.trimmed()));
        QVERIFY(result.body.contains("\nDescription:\n" + description.trimmed() + "\n\nEnvironment:\n"));
        QVERIFY(result.body.endsWith("Include Log Files: Yes\n"));
        // Success through the composer must not open the mailto address as well.
        QVERIFY(f.mailtoCalls.empty());
        QVERIFY(f.logLines.isEmpty());
    }

    // xdg-email passes an attachment's path through the same echo: one it would change is not
    // handed over, and the mailto address is used instead.
    void attachmentPathWithABackslashUsesMailto()
    {
        Fixture f;
        StandInTools tools;
        f.tmpDir = f.temp.filePath(QStringLiteral("back\\slash"));
        QVERIFY(QDir().mkpath(f.tmpDir));
        const SupportComposeResult result = f.composeThroughTheDesktop();
        QCOMPARE(int(result.status), int(SupportComposeStatus::mailtoManualAttach));
        QVERIFY(!QFileInfo::exists(tools.recordFile()));
        QCOMPARE(f.mailtoCalls.size(), size_t(1));
        QCOMPARE(f.logLines.size(), 1);
        QVERIFY2(f.logLines[0].startsWith("SupportEmailService: launch with attachment failed (xdg-email "
                                          "cannot attach a file whose path holds a backslash"),
                 qPrintable(f.logLines[0]));
    }

    void xdgEmailFailures_data()
    {
        QTest::addColumn<QString>("mailHandler");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<bool>("composerRuns");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::newRow("no default mail program") << "" << 0 << false << QStringList();
        // The script records its arguments before it exits, so the record file exists although the
        // launch counts as failed.
        QTest::newRow("xdg-email fails")
            << "mail.desktop" << 3 << true
            << QStringList{
                   "SupportEmailService: launch with attachment failed (xdg-email exited with status 3); "
                   "using mailto instead."};
    }

    void xdgEmailFailures()
    {
        QFETCH(QString, mailHandler);
        QFETCH(int, exitStatus);
        QFETCH(bool, composerRuns);
        QFETCH(QStringList, expectedLines);
        Fixture f;
        StandInTools tools(mailHandler, exitStatus);
        const SupportComposeResult result = f.composeThroughTheDesktop();
        QCOMPARE(int(result.status), int(SupportComposeStatus::mailtoManualAttach));
        // The archive was built before the launch was tried, so its path is still handed back for
        // attaching by hand.
        QVERIFY(result.attachmentPath);
        QCOMPARE(QFileInfo::exists(tools.recordFile()), composerRuns);
        QCOMPARE(f.logLines, expectedLines);
        QCOMPARE(f.mailtoCalls.size(), size_t(1));
    }

    // A launcher that stays in the foreground with the mail program it started counts as open.
    void composerStillRunningCountsAsOpen()
    {
        // The script stays alive for 3 seconds while the composer call below is given 300
        // milliseconds, so the launcher is still running when that limit is reached.
        StandInTools tools(QStringLiteral("mail.desktop"), 0, /*sleepSeconds=*/3);
        QElapsedTimer timer;
        timer.start();
        test::awaitTask(openDesktopComposer(kAddress, "S", "B", {}, std::chrono::milliseconds(300)));
        QVERIFY(timer.elapsed() < 10000);
        // Polls for the file, since a slow start could mean that the script has not yet written it
        // when the call returns.
        QTRY_VERIFY(QFileInfo::exists(tools.recordFile()));
    }

    void staleArchivesRemovedAtStartup()
    {
        Fixture f;
        writeFile(f.currentLog(), "log\n");
        // This run's directory, old as it may look.
        const SupportComposeResult result = f.compose(SupportRequestType::bugReport, "S", "D", true);
        const QString current = f.service().currentArchiveDirectory();
        QVERIFY(result.attachmentPath && !current.isEmpty());
        // Done after the request, because writing the archive would renew the time. At 48 hours
        // the directory is older than the stale one below, so it can survive only by being
        // recognised as this run's own.
        setAge(current, std::chrono::hours(48));

        const QString tmp = f.tmpDir + '/';
        // The nested folder and file mean that removal has to go down the tree, as deleting a
        // directory works only once it is empty. Together with the 23-hour folder this places the
        // age limit between 23 and 25 hours.
        QVERIFY(QDir().mkpath(tmp + "quillmere-support-old25/inner"));
        writeFile(tmp + "quillmere-support-old25/inner/support-logs.zip", "zip");
        setAge(tmp + "quillmere-support-old25", std::chrono::hours(25));
        QVERIFY(QDir().mkpath(tmp + "quillmere-support-new23"));
        setAge(tmp + "quillmere-support-new23", std::chrono::hours(23));
        // Old enough to go, but without the service's prefix, so it must stay.
        QVERIFY(QDir().mkpath(tmp + "other-support-old"));
        setAge(tmp + "other-support-old", std::chrono::hours(25));
        // Has the prefix and the age but is a plain file; the cleanup is meant for directories.
        writeFile(tmp + "quillmere-support-file", "not a directory");
        setAge(tmp + "quillmere-support-file", std::chrono::hours(25));
        // An archive directly in the logs directory is removed whatever its age: this one has just
        // been written. The log beside it must stay, which is checked at the end.
        const QString legacy = f.logsDir + "/support-logs.zip";
        writeFile(legacy, "left by an earlier version");

        test::awaitTask(f.service().deleteStaleLogsArchives());

        QVERIFY(!QFileInfo::exists(tmp + "quillmere-support-old25"));
        QVERIFY(QFileInfo(tmp + "quillmere-support-new23").isDir());
        QVERIFY(QFileInfo(tmp + "other-support-old").isDir());
        QVERIFY(QFileInfo(tmp + "quillmere-support-file").isFile());
        QVERIFY(QFileInfo::exists(*result.attachmentPath));
        QVERIFY(!QFileInfo::exists(legacy));
        QVERIFY(QFileInfo::exists(f.currentLog()));
        QVERIFY(f.logLines.isEmpty());
    }

    // Anyone may make a "quillmere-support-" folder in a shared temporary folder, and swap what
    // is in one for a link: only this user's own folders go, and no link is followed.
    void staleCleanupRemovesOnlyThisUsersOwnFolders_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("removed");
        QTest::newRow("own") << "own" << true;
        QTest::newRow("another user's") << "another owner" << false;
        QTest::newRow("writable by others") << "writable by others" << false;
        QTest::newRow("a link to an old folder") << "link" << false;
        // The planted folder itself belongs to this user, so it is removed together with the link
        // inside it, while the link's target must keep its files.
        QTest::newRow("a subfolder swapped for a link") << "inner link" << true;
        QTest::newRow("a deep subfolder swapped for a link") << "deep link" << true;
    }

    void staleCleanupRemovesOnlyThisUsersOwnFolders()
    {
        QFETCH(QString, setup);
        QFETCH(bool, removed);
        // Changing a folder's owner to another user is reserved for root, so the row is skipped
        // for ordinary users.
        if (setup == "another owner" && ::geteuid() != 0)
            QSKIP("making another user's folder needs root");
        Fixture f;
        // What must survive whatever happens in the temporary folder.
        const QString guarded = f.temp.filePath(QStringLiteral("guarded"));
        QVERIFY(QDir().mkpath(guarded + "/inner"));
        writeFile(guarded + "/keep.txt", "keep");
        writeFile(guarded + "/inner/keep.txt", "keep");

        const QString planted = f.tmpDir + QStringLiteral("/quillmere-support-planted");
        if (setup == "link") {
            QVERIFY(QFile::link(guarded, planted));
            // The time is set on the target, not the link. A cleanup that looked through the link
            // would see a folder of this user, old enough and under a matching name, and delete
            // the guarded files.
            setAge(guarded, std::chrono::hours(25));
        } else {
            // Two levels are made so that a link can replace either a direct child or something
            // deeper, which a recursive removal reaches by different steps.
            QVERIFY(QDir().mkpath(planted + "/inner/deeper"));
            writeFile(planted + "/inner/deeper/support-logs.zip", "zip");
            if (setup == "inner link") {
                // The real folder has to go first, because a link cannot be created under a name
                // that is in use.
                QVERIFY(QDir(planted + "/inner").removeRecursively());
                QVERIFY(QFile::link(guarded, planted + "/inner"));
            } else if (setup == "deep link") {
                QVERIFY(QDir(planted + "/inner/deeper").removeRecursively());
                QVERIFY(QFile::link(guarded, planted + "/inner/deeper"));
            } else if (setup == "another owner") {
                // The test runs as root at this point, so a nonzero owner makes the folder someone
                // else's.
                QCOMPARE(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
            } else if (setup == "writable by others") {
                // Set explicitly because the umask would normally strip the write permission for
                // others when the folder is created.
                QCOMPARE(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
            }
            // Comes after the changes above, as swapping the inner folder for a link renews the
            // planted folder's modification time and would make it look recent.
            setAge(planted, std::chrono::hours(25));
        }

        test::awaitTask(f.service().deleteStaleLogsArchives());

        // exists() follows a link and isSymLink() does not, so a link whose target had been
        // deleted would still count as present.
        QCOMPARE(QFileInfo::exists(planted) || QFileInfo(planted).isSymLink(), !removed);
        // A folder that is kept must be kept whole. The link row is left out because its target
        // has no such file.
        if (setup != "link" && !removed)
            QVERIFY(QFileInfo::exists(planted + "/inner/deeper/support-logs.zip"));
        QCOMPARE(readFile(guarded + "/keep.txt"), QByteArray("keep"));
        QCOMPARE(readFile(guarded + "/inner/keep.txt"), QByteArray("keep"));
        QVERIFY(f.logLines.isEmpty());
    }

    // This run's folder is reused for a second request and removed at exit only while it is
    // still this user's own folder; one put in its place is neither written to nor emptied.
    void archiveFolderReplacedMeanwhile_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::newRow("a link to another folder") << "link";
        QTest::newRow("another user's folder") << "another owner";
    }

    void archiveFolderReplacedMeanwhile()
    {
        QFETCH(QString, replacement);
        if (replacement == "another owner" && ::geteuid() != 0)
            QSKIP("making another user's folder needs root");
        // Puts a link or a foreign folder in the place of `directory`. The old folder is removed
        // first to free its name, and in both cases a keep.txt can then be read through the path.
        const auto replace = [&](const QString &directory, const QString &guarded) {
            QVERIFY(QDir(directory).removeRecursively());
            if (replacement == "link") {
                QVERIFY(QFile::link(guarded, directory));
            } else {
                QVERIFY(QDir().mkpath(directory));
                writeFile(directory + "/keep.txt", "keep");
                QCOMPARE(::chown(QFile::encodeName(directory).constData(), 65534, 65534), 0);
            }
        };
        Fixture f;
        writeFile(f.currentLog(), "log\n");
        const QString guarded = f.temp.filePath(QStringLiteral("guarded"));
        QVERIFY(QDir().mkpath(guarded));
        writeFile(guarded + "/keep.txt", "keep");

        // A second request makes a new folder of its own.
        f.compose(SupportRequestType::bugReport, "S", "D", true);
        const QString first = f.service().currentArchiveDirectory();
        replace(first, guarded);
        const SupportComposeResult second = f.compose(SupportRequestType::bugReport, "S", "D", true);
        QVERIFY(second.attachmentPath && QFileInfo::exists(*second.attachmentPath));
        // The service must notice the swap and move to a new folder, not write through the old
        // path. The two checks below look in the replaced folder and in the link's target for an
        // archive that went astray.
        QVERIFY(f.service().currentArchiveDirectory() != first);
        QVERIFY(!QFileInfo::exists(first + "/support-logs.zip"));
        QVERIFY(!QFileInfo::exists(guarded + "/support-logs.zip"));

        // Exit leaves the replacement as it is, and says so.
        const QString current = f.service().currentArchiveDirectory();
        replace(current, guarded);
        test::awaitTask(f.service().deleteLogsArchive());
        // For the link this reads the guarded file through it; for the other user's folder it
        // reads that folder's own file. Either way the replacement must still be there with its
        // content.
        QCOMPARE(readFile(current + "/keep.txt"), QByteArray("keep"));
        QCOMPARE(readFile(guarded + "/keep.txt"), QByteArray("keep"));
        // The single line comes from the cleanup, so the second request changed folders without
        // logging anything.
        QCOMPARE(f.logLines.size(), 1);
        QVERIFY2(f.logLines[0].startsWith("SupportEmailService: log archive cleanup failed (" + current +
                                          " is no longer this user's own folder"),
                 qPrintable(f.logLines[0]));
    }

    void staleCleanupListingFailureIsLogged()
    {
        Fixture f;
        f.loggingEnabled = false;
        // The folder was not created, so listing it fails. The failure must end as one log line.
        f.tmpDir = f.temp.filePath(QStringLiteral("missing"));
        test::awaitTask(f.service().deleteStaleLogsArchives());
        QCOMPARE(f.logLines.size(), 1);
        QVERIFY2(f.logLines[0].startsWith(
                     "SupportEmailService: stale log archive cleanup failed (could not list ") &&
                     f.logLines[0].endsWith(")."),
                 qPrintable(f.logLines[0]));
    }

    void deleteLogsArchiveRemovesThisRunsDirectory()
    {
        Fixture f;
        writeFile(f.currentLog(), "log\n");
        const SupportComposeResult first = f.compose(SupportRequestType::bugReport, "S", "D", true);
        const QString directory = f.service().currentArchiveDirectory();
        QVERIFY(QFileInfo(directory).isDir());

        // Finished as soon as it returns: an exit hook relies on that.
        bool done = false;
        // A QCoro task starts running as soon as it is called. If deleteLogsArchive() does its
        // work without suspending, `done` is true before the event loop runs again. The lambda has
        // a name because a coroutine uses the captures stored in the lambda object, which must
        // outlive the task.
        auto run = [&]() -> QCoro::Task<> {
            co_await f.service().deleteLogsArchive();
            done = true;
        };
        auto running = run();
        QVERIFY(done);
        QVERIFY(!QFileInfo::exists(directory));
        QVERIFY(f.service().currentArchiveDirectory().isEmpty());
        // A second deletion finds nothing left to remove and must pass without a log line.
        test::awaitTask(f.service().deleteLogsArchive());
        QVERIFY(f.logLines.isEmpty());

        const SupportComposeResult second = f.compose(SupportRequestType::bugReport, "S", "D", true);
        QVERIFY(second.attachmentPath && QFileInfo::exists(*second.attachmentPath));
        // The deleted directory is forgotten, so the next request makes a new one instead of
        // writing to the old path.
        QVERIFY(f.service().currentArchiveDirectory() != directory);
        QCOMPARE(first.attachmentPath.has_value(), true);
    }

    void revealOrShareAttachment_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QStringList>("expectedLines");
        // The revealer would succeed here, so the expected false shows that an empty path is
        // turned away before it is called.
        QTest::newRow("empty path") << "" << true << false << false << QStringList();
        QTest::newRow("shown") << "/tmp/x/support-logs.zip" << true << false << true << QStringList();
        // An answer of false is not an error: the caller learns of it from the return value and
        // nothing is logged.
        QTest::newRow("not shown") << "/tmp/x/support-logs.zip" << false << false << false << QStringList();
        QTest::newRow("revealer fails")
            << "/tmp/x/support-logs.zip" << true << true << false
            << QStringList{
                   "SupportEmailService: reveal/share failed (no file manager); showing fallback panel."};
    }

    void revealOrShareAttachment()
    {
        QFETCH(QString, path);
        QFETCH(bool, shows);
        QFETCH(bool, fails);
        QFETCH(bool, expected);
        QFETCH(QStringList, expectedLines);
        Fixture f;
        f.revealShows = shows;
        f.revealFails = fails;
        QCOMPARE(test::awaitTask(f.service().revealOrShareAttachment(path, QRect(0, 0, 1, 1)), 15000),
                 expected);
        // The fixture notes the path before it throws, so the failing row also expects one entry;
        // the empty path expects none.
        QCOMPARE(f.revealed, path.isEmpty() ? QStringList() : QStringList{path});
        QCOMPARE(f.logLines, expectedLines);
    }

private:
    // A mail program registered as the desktop's default for mailto addresses, through the
    // files xdg-mime and xdg-open read, on a desktop they know nothing particular about. It
    // records the arguments it is started with.
    class StandInMailProgram
    {
    public:
        StandInMailProgram()
        {
            const QString program = m_dir.filePath(QStringLiteral("mail-program"));
            // The script ends each argument with a NUL byte, so arguments that hold spaces or line
            // breaks can be told apart afterwards. It overwrites the record on each start, so the
            // file shows the latest run alone.
            writeFile(program,
                      QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n")
                          .arg(recordFile())
                          .toUtf8());
            QFile::setPermissions(program,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("config"))));
            QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("data/applications"))));
            // This entry names the desktop file written next, so the two names have to match.
            writeFile(m_dir.filePath(QStringLiteral("config/mimeapps.list")),
                      "[Default Applications]\nx-scheme-handler/mailto=stand-in-mail.desktop\n");
            // arg() replaces the numbered marker with the script's path and leaves "%u" alone; the
            // launcher later puts the address there.
            writeFile(m_dir.filePath(QStringLiteral("data/applications/stand-in-mail.desktop")),
                      QStringLiteral("[Desktop Entry]\nType=Application\nName=Stand-in mail\nExec=%1 %u\n"
                                     "MimeType=x-scheme-handler/mailto;\n")
                          .arg(program)
                          .toUtf8());
            set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
            set("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
            set("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("data")).toUtf8());
            set("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
            // A display, so that xdg-open asks for the mailto handler; nothing listens there.
            set("DISPLAY", ":97");
            // With these unset, the tools cannot pick a handler by desktop environment or take a
            // mail program or browser from the developer's session; they are left with the files
            // written above.
            for (const char *name :
                 {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                  "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG",
                  "WAYLAND_DISPLAY", "MAILER", "BROWSER", "DBUS_SESSION_BUS_ADDRESS"})
                set(name, std::nullopt);
        }
        ~StandInMailProgram()
        {
            // Restoring in reverse means that a variable set twice would end with the value saved
            // first. One that was not set before is unset again, not left as an empty string.
            for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
                if (it->second)
                    qputenv(it->first.constData(), *it->second);
                else
                    qunsetenv(it->first.constData());
            }
        }

        QString recordFile() const { return m_dir.filePath(QStringLiteral("received")); }

        QStringList received() const
        {
            QStringList arguments;
            const QByteArray recorded = readFile(recordFile());
            for (const QByteArray &argument : recorded.split('\0'))
                arguments << QString::fromUtf8(argument);
            // The NUL after the last argument makes split() return one empty piece more: "a\0b\0"
            // gives "a", "b" and "". Dropping it keeps empty arguments in the middle, and turns a
            // missing record file into an empty list.
            if (!arguments.isEmpty() && arguments.last().isEmpty())
                arguments.removeLast();
            return arguments;
        }

    private:
        // Saves the old state before changing the variable, so the destructor can undo it; no
        // value means that the variable is removed.
        void set(const char *name, const std::optional<QByteArray> &value)
        {
            // qgetenv() returns an empty array both for an unset and for an empty variable, so the
            // separate check is needed to tell them apart.
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                       : std::nullopt);
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }

        QTemporaryDir m_dir;
        std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
    };

    // xdg-email and xdg-mime stand-ins first on the PATH for the test's lifetime.
    class StandInTools
    {
    public:
        explicit StandInTools(const QString &mailHandler = QStringLiteral("mail.desktop"), int exitStatus = 0,
                              int sleepSeconds = 0)
            : m_oldPath(qgetenv("PATH"))
        {
            // The arguments are recorded before the sleep and the exit. The record therefore
            // exists while the script is still running and also when it reports failure, which the
            // launch tests depend on.
            write("xdg-email",
                  QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n"
                                 "sleep %2\nexit %3\n")
                      .arg(recordFile())
                      .arg(sleepSeconds)
                      .arg(exitStatus));
            // Answers the one query for the mailto handler; other calls print nothing. The exit
            // status is 0 in either case, so a missing handler shows up as empty output and not as
            // a failed command.
            write("xdg-mime",
                  QStringLiteral("#!/bin/sh\n[ \"$*\" = 'query default x-scheme-handler/mailto' ] && "
                                 "printf '%1\\n'\nexit 0\n")
                      .arg(mailHandler));
            qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
        }
        // The old PATH is back before m_dir, as a member, deletes the scripts.
        ~StandInTools() { qputenv("PATH", m_oldPath); }

        QString recordFile() const { return m_dir.filePath(QStringLiteral("arguments")); }

    private:
        void write(const QString &name, const QString &script)
        {
            const QString path = m_dir.filePath(name);
            writeFile(path, script.toUtf8());
            // Without the execute permission the scripts would not be run when looked up on the
            // PATH.
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }

        QTemporaryDir m_dir;
        QByteArray m_oldPath;
    };
};

// An application object without a GUI is enough, because mail programs and the file manager are
// reached through callbacks or child processes.
QTEST_GUILESS_MAIN(TestSupportEmailService)
#include "tst_support_email_service.moc"
