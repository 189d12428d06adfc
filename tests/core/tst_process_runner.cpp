/*
 * Runs small Unix programs through the coroutine-based process functions and checks exit status,
 * argument passing and captured output. Each test starts a coroutine that stores its result in
 * locals, then lets the event loop run until the result appears.
 */
#include "platform/core/process_runner.h"

#include "task_test_support.h"

#include <QTest>

#include <optional>

using namespace quillmere;

class TestProcessRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exitStatus_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expected"); // -2: the program cannot be started
        QTest::newRow("success") << "true" << QStringList() << 0;
        QTest::newRow("failure") << "false" << QStringList() << 1;
        // No shell: the argument reaches the program as one word, quotes and all.
        QTest::newRow("arguments verbatim")
            << "sh" << QStringList{"-c", "test \"$0\" = 'a b;c'", "a b;c"} << 0;
        QTest::newRow("exit status") << "sh" << QStringList{"-c", "exit 7"} << 7;
        // The shell replaces $$ with its own process id and so kills itself; an end by signal is
        // reported as -1, not as an exit code.
        QTest::newRow("killed") << "sh" << QStringList{"-c", "kill -9 $$"} << -1;
        QTest::newRow("missing program") << "/nonexistent/quillmere-tool" << QStringList() << -2;
    }

    void exitStatus()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, expected);
        std::optional<int> status;
        bool failed = false;
        // The captures live in this lambda object, not in the coroutine's frame, so it must stay
        // in scope until the coroutine has finished.
        auto run = [&]() -> QCoro::Task<> {
            try {
                status = co_await runProcess(program, arguments);
            } catch (const std::exception &) {
                failed = true;
            }
        };
        auto running = run();
        // Processes events while polling, which lets the coroutine resume; it gives up after a
        // timeout.
        QTRY_VERIFY(status.has_value() || failed);
        if (expected == -2)
            QVERIFY(failed);
        else
            QCOMPARE(status, std::optional<int>(expected));
    }

    void standardOutputKept()
    {
        std::optional<ProcessOutput> output;
        // The doubled backslashes leave the escapes for the shell's printf to turn into a newline
        // and a NUL byte.
        const QStringList arguments{"-c", "printf 'one\\ntwo\\0three'; exit 4"};
        auto run = [&]() -> QCoro::Task<> { output = co_await runProcessForOutput("sh", arguments); };
        auto running = run();
        QTRY_VERIFY(output.has_value());
        QCOMPARE(output->exitStatus, 4);
        // The length of 13 is given because the text would otherwise end at the NUL, after 7
        // bytes.
        QCOMPARE(output->standardOutput, QByteArray("one\ntwo\0three", 13));
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
