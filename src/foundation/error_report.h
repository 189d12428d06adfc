#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace quillmere {

// An unexpected error: one a component caught and reports, or one that escaped an event
// handler. The context says what was going on ("while refreshing ... PDF cache").
struct ErrorReport
{
    QString error;
    QString stackTrace;
    QString context;

    bool operator==(const ErrorReport &) const = default;
};

// The process-wide hook for unexpected errors. Until the application log installs its own,
// reports are printed to standard error.
using ErrorReportHandler = std::function<void(const ErrorReport &report)>;

// Replaces the hook and returns the one it replaced.
ErrorReportHandler setErrorReportHandler(ErrorReportHandler handler);

// Hands the report to the current hook. Safe from any thread.
void reportError(const ErrorReport &report);

// Reports a caught exception with the stack of the caller.
void reportException(std::exception_ptr error, const QString &context);

// The initial hook: prints straight to standard error, not through the debug output, which
// the log captures as well.
void printErrorReport(const ErrorReport &report);

} // namespace quillmere
