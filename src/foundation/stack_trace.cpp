/*
 * Captures the calling thread's stack as numbered text lines where backtrace() is available, and
 * returns an empty string elsewhere. captureStackTrace() passes the symbol lines it keeps to
 * describeFrame(), which swaps in the readable name or returns the line as it is.
 */
#include "foundation/stack_trace.h"

#include <QStringList>

#if __has_include(<execinfo.h>) && __has_include(<cxxabi.h>)
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#define QUILLMERE_HAVE_EXECINFO 1
#endif

namespace quillmere {

namespace {

#ifdef QUILLMERE_HAVE_EXECINFO
// backtrace_symbols gives "binary(mangled+0x1f) [0x7f...]"; the mangled name is made readable.
QString describeFrame(const char *symbol)
{
    const QByteArray text(symbol);
    const qsizetype open = text.indexOf('(');
    const qsizetype plus = open < 0 ? -1 : text.indexOf('+', open);
    const qsizetype close = open < 0 ? -1 : text.indexOf(')', open);
    // A line such as "app(+0x1f)" has no name to demangle. For "app(_Z3foov+0x1f)", open is 3 and
    // plus is 11, so the 7 characters between them are taken and the result is "app(foo()+0x1f)".
    if (open < 0 || plus < 0 || close < plus || plus == open + 1)
        return QString::fromLocal8Bit(text);
    const QByteArray mangled = text.mid(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled)
        return QString::fromLocal8Bit(text);
    return QString::fromLocal8Bit(text.left(open + 1)) + QString::fromLocal8Bit(demangled.get()) +
           QString::fromLocal8Bit(text.mid(plus));
}
#endif

} // namespace

QString captureStackTrace(int skipFrames)
{
#ifdef QUILLMERE_HAVE_EXECINFO
    constexpr int kMaxFrames = 64;
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    if (!symbols)
        return {};
    QStringList lines;
    // Index 0 is this function's own frame. With skipFrames 1, first is 2 and that frame is
    // printed as #0; a negative skipFrames counts as 0.
    const int first = 1 + qMax(0, skipFrames);
    for (int i = first; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - first).arg(describeFrame(symbols.get()[i]));
    return lines.join(QLatin1Char('\n'));
#else
    Q_UNUSED(skipFrames);
    return {};
#endif
}

} // namespace quillmere
