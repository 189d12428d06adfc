#pragma once

#include <QString>

namespace quillmere {

// The calling thread's stack, one frame per line ("#0 function+0x1f [0x7f...]"), innermost
// first, without this function's own frame and `skipFrames` more. Empty where the platform
// cannot walk the stack.
QString captureStackTrace(int skipFrames = 0);

} // namespace quillmere
