// Text from users and from outside with lone surrogates, NUL characters, right-to-left
// overrides and very long lines: the files it goes into stay readable and nothing else in
// them is lost.
#include "models/pdf_download_manifest.h"
#include "platform/core/desktop_email_composer.h"
#include "platform/core/preference_store.h"
#include "services/app_log_service.h"
#include "services/support_email_service.h"
#include "task_test_support.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace quillmere;

namespace {

QString loneSurrogates()
{
    QString text = QStringLiteral("before ");
    text.append(QChar(0xD834)); // a high surrogate with no low one
    text.append(QStringLiteral(" middle "));
    text.append(QChar(0xDD1E)); // a low one alone
    return text + QStringLiteral(" after");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What UTF-8 can hold of a text: each lone surrogate becomes one replacement character (Qt's
// encoders write "?" or U+FFFD depending on the path); nothing else changes.
QString normalized(QString value)
{
    for (QChar &c : value) {
        if (c.isSurrogate() || c == QChar::ReplacementCharacter)
            c = QLatin1Char('?');
    }
    return value;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

class TestHostileText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lone surrogates") << loneSurrogates();
        QTest::newRow("NUL characters") << QStringLiteral("one") + QChar(u'\0') + QStringLiteral("two");
        QTest::newRow("right-to-left override") << QStringLiteral("invoice\u202Egnp.exe \u2067isolate\u2069");
        QTest::newRow("1 MiB line") << QString(1024 * 1024, QLatin1Char('x'));
    }

    // The log stays valid UTF-8 with the entries after the hostile one intact.
    void logEntries_data() { hostile_data(); }
    void logEntries()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        AppLogServiceOptions options;
        options.supportDirectory = [&dir] { return dir.path(); };
        AppLogService log(options);
        test::awaitTask(log.initialize());
        test::awaitTask(log.log(text));
        test::awaitTask(log.log(QStringLiteral("the next entry")));
        test::awaitTask(log.flushAndClose());
        const QByteArray content = readAll(dir.filePath(QStringLiteral("logs/quillmere.log")));
        QVERIFY(isValidUtf8(content));
        QVERIFY(content.endsWith("] the next entry\n"));
    }

    // Stored settings read back (a lone surrogate as U+FFFD), and the other keys survive.
    void preferenceValues_data() { hostile_data(); }
    void preferenceValues()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        {
            auto store = PreferenceStore::open(path);
            test::awaitTask(store->setString(QStringLiteral("settings.other"), QStringLiteral("kept")));
            test::awaitTask(store->setString(QStringLiteral("settings.hostile"), text));
            test::awaitTask(store->flush());
        }
        QVERIFY(isValidUtf8(readAll(path)));
        auto reopened = PreferenceStore::open(path);
        QCOMPARE(reopened->getString(QStringLiteral("settings.other")),
                 std::optional<QString>(QStringLiteral("kept")));
        const QString actual =
            reopened->getString(QStringLiteral("settings.hostile")).value_or(QStringLiteral("-"));
        QCOMPARE(normalized(actual), normalized(text));
    }

    // A manifest from the server is written to the cache's sidecar and the preferences in its
    // own JSON form: whatever its version says, that form reads back as the same manifest.
    void manifestVersions_data()
    {
        hostile_data();
        QTest::newRow("placeholder %1") << QStringLiteral("2.%1");
        QTest::newRow("placeholder %02") << QStringLiteral("%02.3");
        QTest::newRow("percent and quote") << QStringLiteral("100% \"final\" \\ build");
    }

    void manifestVersions()
    {
        QFETCH(QString, text);
        const PdfDownloadManifest manifest{text, QString(64, QLatin1Char('a')), 1413538};
        const QString written = manifest.toJson();
        QVERIFY(PdfDownloadManifest::isJsonSyntaxValid(written));
        const std::optional<PdfDownloadManifest> read = PdfDownloadManifest::fromJson(written);
        QVERIFY(read);
        QCOMPARE(normalized(read->version), normalized(text));
        QCOMPARE(read->size, manifest.size);
        QCOMPARE(read->sha256, manifest.sha256);
    }

    // A support request whose summary and description are hostile, with a log that holds the
    // same text: the log archive is made, and the mail address carries subject and body whole,
    // field boundaries intact (a NUL or "&" in the text cannot end the body early).
    void supportRequests_data() { hostile_data(); }
    void supportRequests()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        AppLogServiceOptions logOptions;
        logOptions.supportDirectory = [&dir] { return dir.path(); };
        AppLogService log(logOptions);
        test::awaitTask(log.initialize());
        test::awaitTask(log.log(text));
        test::awaitTask(log.flushAndClose());

        SupportEmailServiceOptions options;
        options.logsDirectory = [&dir]() -> std::optional<QString> {
            return dir.filePath(QStringLiteral("logs"));
        };
        options.temporaryDirectory = [&dir] { return dir.path(); };
        options.metadata = []() -> QCoro::Task<SupportMetadata> { co_return SupportMetadata(); };
        options.canAttachFiles = []() -> QCoro::Task<bool> { co_return false; };
        std::optional<QUrl> mailto;
        options.launchMailto = [&mailto](QUrl address) -> QCoro::Task<bool> {
            mailto = address;
            co_return true;
        };
        options.logError = [](const QString &, const QString &) {};
        SupportEmailService service(options);
        std::optional<SupportComposeResult> result;
        auto composing = [&]() -> QCoro::Task<> {
            const QString summary = QStringLiteral("summary ") + text + QStringLiteral(" & more");
            const QString description = text + QStringLiteral("\nsecond line");
            result = co_await service.composeSupportEmail(SupportRequestType::bugReport, summary, description,
                                                          true);
        };
        test::awaitTask(composing(), 30000);
        QVERIFY(result.has_value());
        QCOMPARE(result->status, SupportComposeStatus::mailtoManualAttach);
        QVERIFY(result->attachmentPath && QFileInfo(*result->attachmentPath).size() > 0);
        QVERIFY(result->subject.endsWith(QStringLiteral(" & more")));
        QVERIFY(result->body.contains(QStringLiteral("Description:\n") + text +
                                      QStringLiteral("\nsecond line\n")));

        QVERIFY(mailto && mailto->isValid());
        QCOMPARE(mailto->scheme(), QStringLiteral("mailto"));
        const QUrlQuery fields(*mailto);
        QCOMPARE(fields.queryItems().size(), 2);
        QCOMPARE(normalized(fields.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded)),
                 normalized(result->subject));
        QString crlfBody = result->body;
        crlfBody.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        QCOMPARE(normalized(fields.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded)),
                 normalized(crlfBody));
    }

    // The composer gets the whole text, without NULs, in a mailto address that holds nothing
    // a shell's echo could read as an escape.
    void composerArgumentsCarryTheWholeText()
    {
        const QString summary = QStringLiteral("crash") + QChar(u'\0') + QStringLiteral(" on C:\\config");
        const QString body =
            QStringLiteral("line one\n") + QChar(u'\0') + QStringLiteral("line two\u202E \\c");
        const QStringList arguments = desktopComposerArguments(QStringLiteral("support@example.org"), summary,
                                                               body, {QStringLiteral("/tmp/a.zip")});
        QCOMPARE(arguments.size(), 3);
        QCOMPARE(arguments.mid(0, 2), (QStringList{"--attach", "/tmp/a.zip"}));
        QVERIFY(!arguments[2].contains(QLatin1Char('\\')));
        const QUrl address(arguments[2], QUrl::StrictMode);
        QCOMPARE(address.scheme(), QStringLiteral("mailto"));
        QCOMPARE(address.path(), QStringLiteral("support@example.org"));
        const QUrlQuery fields(address);
        QCOMPARE(fields.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("crash on C:\\config"));
        QCOMPARE(fields.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("line one\r\nline two\u202E \\c"));
    }
};

QTEST_GUILESS_MAIN(TestHostileText)
#include "tst_hostile_text.moc"
