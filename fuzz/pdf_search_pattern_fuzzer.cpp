// The tolerant PDF search: any query against any page text. The input is the query, a 0xFF
// byte (never part of UTF-8), then the page text. Compiling and matching must stay bounded:
// a slow input shows as a libFuzzer time-out.
#include "fuzz_support.h"
#include "pdf/pdf_search_pattern.h"

namespace {

void matchAll(const QRegularExpression &pattern, const QString &text)
{
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext())
        (void)it.next();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = quillmere::fuzz::bytesOf(data, size);
    const auto [query, text] = quillmere::fuzz::queryAndText(bytes);

    const QRegularExpression pattern = quillmere::pdfSearchPattern(query);
    if (pattern.pattern().isEmpty())
        return 0;
    if (!pattern.isValid())
        __builtin_trap();
    // A query finds itself; the pattern reads only its first 256 characters, so a text of
    // the query repeated is matched too, and the page text as extraction gives it.
    if (!pattern.match(query).hasMatch())
        __builtin_trap();
    matchAll(pattern, query.repeated(4));
    matchAll(pattern, text);
    // The page text as it is shown: no line-end marks, no font ligature codes.
    const QString shown = quillmere::pdfDisplayText(text);
    for (const QChar c : shown) {
        if (c == QChar(0x0002) || c == QChar(0xFFFE) || c == QChar(0x0012) || c == QChar(0x001A))
            __builtin_trap();
    }
    return 0;
}
