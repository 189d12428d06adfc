// Text from users and from outside with lone surrogates, NUL characters, right-to-left
// overrides and very long lines: the files it goes into stay readable and nothing else in
// them is lost.
#include "platform/core/desktop_email_composer.h"
#include "platform/core/preference_store.h"
#include "services/app_log_service.h"
#include "task_test_support.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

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
        // What UTF-8 can hold of it: each lone surrogate becomes one replacement character
        // (Qt's encoder writes "?" or U+FFFD depending on the path); nothing else changes.
        auto normalized = [](QString value) {
            for (QChar &c : value) {
                if (c.isSurrogate() || c == QChar::ReplacementCharacter)
                    c = QLatin1Char('?');
            }
            return value;
        };
        const QString actual =
            reopened->getString(QStringLiteral("settings.hostile")).value_or(QStringLiteral("-"));
        QCOMPARE(normalized(actual), normalized(text));
    }

    // An argument ends at its first NUL; the composer gets the whole text without them.
    void composerArgumentsCarryTheWholeText()
    {
        const QString summary = QStringLiteral("crash") + QChar(u'\0') + QStringLiteral(" on start");
        const QString body = QStringLiteral("line one\n") + QChar(u'\0') + QStringLiteral("line two\u202E");
        const QStringList arguments = desktopComposerArguments(QStringLiteral("support@example.org"), summary,
                                                               body, {QStringLiteral("/tmp/a.zip")});
        QCOMPARE(arguments, (QStringList{"--attach", "/tmp/a.zip", "--subject", "crash on start", "--body",
                                         QStringLiteral("line one\nline two\u202E"), "support@example.org"}));
    }
};

QTEST_GUILESS_MAIN(TestHostileText)
#include "tst_hostile_text.moc"
