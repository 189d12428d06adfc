#pragma once

#include <functional>

class QWidget;

namespace quillmere {

// Measurement marks for the start-up benchmark, printed to standard error only when
// QUILLMERE_STARTUP_TRACE is set; otherwise nothing is installed and nothing costs.
//   quillmere-trace first-frame <ms>      the root view's first frame reached the window
//   quillmere-trace pdf-first-page <ms>   a PDF viewer painted its pages with every image in place
//   quillmere-trace timer <receiver> <parent>   each timer event delivered (for idle checks)
// <ms> is CLOCK_MONOTONIC in milliseconds, so that the benchmark compares it with the moment
// it started the process. `root` answers the root view, or null until it exists.
void installStartupTraceIfRequested(std::function<QWidget *()> root);

// A named step of start-up ("quillmere-trace <what> <ms>"), when the trace is on.
void startupTraceMark(const char *what);

} // namespace quillmere
