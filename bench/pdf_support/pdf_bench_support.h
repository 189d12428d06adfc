#pragma once

// Helpers of the PDF viewer benchmarks: the 2000-page sample, timing, waiting without a test
// framework, percentiles, resident memory and the reference tools run as processes.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace quillmere::pdfbench {

inline void print(const QString &name, double value)
{
    std::printf("%s: %.3f\n", qPrintable(name), value);
    std::fflush(stdout);
}

inline void print(const QString &name, const QString &value)
{
    std::printf("%s: %s\n", qPrintable(name), qPrintable(value));
    std::fflush(stdout);
}

// Processes events until the condition holds; false after the timeout. It sleeps in the event
// loop between events instead of polling: the condition is checked after every batch of events,
// so an operation that ends with an event is seen at once, and a waiting benchmark takes no CPU
// from the threads and processes it measures. A coarse timer wakes it for conditions that change
// without an event of this thread.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 600000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(50);
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype index = std::min(values.size() - 1, qsizetype(std::ceil(p * values.size())) - 1);
    return values[std::max<qsizetype>(0, index)];
}

// Resident set size of this process in KiB (Linux).
inline qint64 residentKiB(const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

struct ProcessRun
{
    double milliseconds = 0;
    int exitCode = -1;
    QByteArray output;
};

// Runs a command line through the shell and times it from start to exit.
inline ProcessRun runTimed(const QString &command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    process.waitForFinished(-1);
    ProcessRun run;
    run.milliseconds = clock.nsecsElapsed() / 1e6;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    return run;
}

inline QString shellQuote(const QString &text);

// The handbook at 2000 pages, written once by the sample documents tool into the build folder.
inline QString samplePdf(int pages = 2000)
{
    const QString folder = QStringLiteral(QUILLMERE_BENCH_SAMPLES_DIR "/%1").arg(pages);
    const QString pdf = folder + QStringLiteral("/documents/the-vantorel.pdf");
    if (QFile::exists(pdf))
        return pdf;
    QDir().mkpath(folder);
    const ProcessRun run =
        runTimed(QStringLiteral("%1 --output %2 --handbook-pages %3 >/dev/null 2>&1")
                     .arg(shellQuote(QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_TOOL)), shellQuote(folder))
                     .arg(pages));
    return run.exitCode == 0 && QFile::exists(pdf) ? pdf : QString();
}

inline QString shellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Benchmarks measure offscreen, with or without a display; call before the application.
inline void useOffscreenPlatformUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The PDF named by "--file", else the 2000-page sample. Empty, with `usage` printed, when
// there is none.
inline QString benchPdfFromArguments(const QStringList &args, const char *usage)
{
    const int fileOption = int(args.indexOf(QStringLiteral("--file")));
    const QString path = fileOption > 0 ? args.value(fileOption + 1) : samplePdf();
    if (path.isEmpty() || !QFile::exists(path)) {
        std::fprintf(stderr, "usage: %s\n(the 2000-page sample could not be written)\n", usage);
        return {};
    }
    return path;
}

} // namespace quillmere::pdfbench
