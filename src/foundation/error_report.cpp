/*
 * Routes unexpected errors to one replaceable process-wide hook, at first printErrorReport().
 * reportException() builds a report from the exception text, a stack trace and the context, and
 * reportError() hands it to the hook. A mutex guards the hook's slot.
 */
#include "foundation/error_report.h"

#include "foundation/async.h"
#include "foundation/stack_trace.h"

#include <QMutex>

#include <cstdio>

namespace quillmere {

namespace {

QMutex &handlerMutex()
{
    static QMutex mutex;
    return mutex;
}

ErrorReportHandler &currentHandler()
{
    static ErrorReportHandler handler = printErrorReport;
    return handler;
}

} // namespace

ErrorReportHandler setErrorReportHandler(ErrorReportHandler handler)
{
    QMutexLocker lock(&handlerMutex());
    return std::exchange(currentHandler(), std::move(handler));
}

void reportError(const ErrorReport &report)
{
    ErrorReportHandler handler;
    {
        QMutexLocker lock(&handlerMutex());
        // The copy keeps the callable alive through the call even if another thread replaces the
        // hook meanwhile.
        handler = currentHandler();
    }
    // Called outside the lock: a handler may report again or replace itself.
    if (handler)
        handler(report);
}

void reportException(std::exception_ptr error, const QString &context)
{
    // captureStackTrace() already drops its own frame; the 1 drops this function's too.
    reportError({describeException(error), captureStackTrace(1), context});
}

void printErrorReport(const ErrorReport &report)
{
    QString text = QStringLiteral("Error");
    if (!report.context.isEmpty())
        text += QLatin1Char(' ') + report.context;
    text += QStringLiteral(": ") + report.error + QLatin1Char('\n');
    if (!report.stackTrace.isEmpty())
        text += report.stackTrace + QLatin1Char('\n');
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace quillmere
