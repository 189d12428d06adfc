#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillmere {

class SharedPdfViewerControllerHolder;

enum class PdfPageStep { first, previous, next, last };

// The page a step leads to from `current` of `pageCount`; absent where there is none (before
// the first page, after the last, or while the current page is unknown).
std::optional<int> pdfPageStepTarget(PdfPageStep step, std::optional<int> current, int pageCount);

// The page a typed page number leads to: any whole number, however long and with or without a
// sign, clamped to 1 ... `pageCount`; absent when `text` (blanks around it aside) is not one.
std::optional<int> pdfPageNumberTarget(const QString &text, int pageCount);

// Goes one step keeping the zoom, then announces a settled page; nothing happens (and
// nothing is announced) unless the viewer is ready and the step exists.
QCoro::Task<> runPdfPageStep(SharedPdfViewerControllerHolder &holder, PdfPageStep step);

// The viewer's own zoom stop up or down, when it is ready.
QCoro::Task<> stepPdfZoom(SharedPdfViewerControllerHolder &holder, bool increase);

} // namespace quillmere
