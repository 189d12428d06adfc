// The web page search pattern: any query against any page text. The input is the query, a 0xFF
// byte (never part of UTF-8), then the page text. The same bytes read as UTF-16 give a second
// query, with lone surrogates and NULs. Compiling and matching must stay bounded: a slow input
// shows as a libFuzzer time-out.
#include "fuzz_support.h"
#include "navigation/web_search_text.h"

namespace {

void check(const QString &query, const QString &text)
{
    const std::optional<quillmere::WebSearchPattern> pattern = quillmere::webSearchPattern(query);
    if (!pattern)
        return;
    if (!pattern->expression.isValid() || pattern->source.isEmpty())
        __builtin_trap();
    // A query finds itself (the expression reads only its beginning, which the query holds).
    if (query.isValidUtf16() && pattern->matchesIn(query).isEmpty())
        __builtin_trap();
    int end = 0;
    for (const quillmere::WebTextRange &range : pattern->matchesIn(text)) {
        if (range.start < end || range.end <= range.start || range.end > text.size())
            __builtin_trap();
        end = range.end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = quillmere::fuzz::bytesOf(data, size);
    const auto [query, text] = quillmere::fuzz::queryAndText(bytes);
    check(query, text);

    const QString utf16(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    check(utf16, text);
    return 0;
}
