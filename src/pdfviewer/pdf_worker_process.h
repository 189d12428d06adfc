#pragma once

#include <QProcess>
#include <QString>

namespace quillmere {

// Work that PDFium or QPDF does best outside the application runs in a worker: this same
// executable, started with an environment variable naming its task. Every program that links
// the viewer checks for its variables at load time and, when one is set, does that task and
// ends before its own main() runs.

// To be called from a namespace-scope initialiser: if `variable` is set, runs `work` with its
// value under a QCoreApplication named `name` and ends the process with its status; otherwise
// returns false at once.
bool runPdfWorkerIfAsked(const char *variable, const char *name, int (*work)(const QString &task));

// Starts `process` as the worker for `task`, at `niceness` and ending with the application
// however that ends: an orphaned worker would go on writing where the application keeps its
// data.
void startPdfWorker(QProcess &process, const char *variable, const QString &task, int niceness);

} // namespace quillmere
