#pragma once

#include <functional>

class QWidget;

namespace quillmere {

// Runs `work` once `widget` (or a widget inside it) has painted for the first time, after that
// frame, so that what the first frame does not need (network requests and their TLS and proxy
// set-up, notices) does not hold it back. A widget that does not paint within a second (never
// shown, a window started minimised) does not hold the work back either. Nothing runs once
// `widget` is gone.
void runAfterFirstPaint(QWidget *widget, std::function<void()> work);

} // namespace quillmere
