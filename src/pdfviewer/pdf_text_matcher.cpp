#include "pdfviewer/pdf_text_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace quillmere {

namespace {

// QRegularExpression's options as PCRE2 compile options; it always works in UTF mode.
uint32_t compileOptions(QRegularExpression::PatternOptions options)
{
    using O = QRegularExpression;
    static constexpr std::pair<O::PatternOption, uint32_t> kOptions[] = {
        {O::CaseInsensitiveOption, PCRE2_CASELESS},    {O::DotMatchesEverythingOption, PCRE2_DOTALL},
        {O::MultilineOption, PCRE2_MULTILINE},         {O::ExtendedPatternSyntaxOption, PCRE2_EXTENDED},
        {O::InvertedGreedinessOption, PCRE2_UNGREEDY}, {O::DontCaptureOption, PCRE2_NO_AUTO_CAPTURE},
        {O::UseUnicodePropertiesOption, PCRE2_UCP},
    };
    uint32_t result = PCRE2_UTF;
    for (const auto &[option, pcre] : kOptions) {
        if (options & option)
            result |= pcre;
    }
    return result;
}

QString withoutLoneSurrogates(const QString &text)
{
    QString result = text;
    QChar *c = result.data();
    const qsizetype size = result.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < size && c[i + 1].isLowSurrogate())
            ++i;
        else if (c[i].isSurrogate())
            c[i] = QChar::ReplacementCharacter;
    }
    return result;
}

} // namespace

// The compiled expression and what matching it needs, kept for the whole search.
struct PdfTextMatcher::Program
{
    pcre2_code *code = nullptr;
    pcre2_match_data *data = nullptr;
    pcre2_match_context *context = nullptr;
    // Room for the compiled program's backtracking beyond the default 32 KiB, as
    // QRegularExpression gives it, so that a long query is not given up on.
    pcre2_jit_stack *stack = nullptr;

    ~Program()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

PdfTextMatcher::PdfTextMatcher(const QRegularExpression &expression)
{
    const QString pattern = expression.pattern();
    if (pattern.isEmpty() || !expression.isValid())
        return;
    auto program = std::make_unique<Program>();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    program->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                  compileOptions(expression.patternOptions()), &error, &errorOffset, nullptr);
    if (!program->code)
        return;
    // Without JIT (no executable memory allowed) the same program is interpreted.
    pcre2_jit_compile(program->code, PCRE2_JIT_COMPLETE);
    program->data = pcre2_match_data_create_from_pattern(program->code, nullptr);
    program->context = pcre2_match_context_create(nullptr);
    program->stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
    if (!program->data || !program->context)
        return;
    if (program->stack)
        pcre2_jit_stack_assign(program->context, nullptr, program->stack);
    m_program = std::move(program);
}

PdfTextMatcher::~PdfTextMatcher() = default;

void PdfTextMatcher::forEachMatch(const QString &text, const std::function<void(int, int)> &found) const
{
    if (!m_program || text.isEmpty())
        return;
    if (!matchAll(text, found))
        matchAll(withoutLoneSurrogates(text), found);
}

// False when the text is not valid UTF-16 (checked once, before anything is found).
bool PdfTextMatcher::matchAll(const QString &text, const std::function<void(int, int)> &found) const
{
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto length = PCRE2_SIZE(text.size());
    // Empty matches are never wanted; the whole subject is checked for valid UTF-16 once.
    uint32_t options = PCRE2_NOTEMPTY;
    PCRE2_SIZE offset = 0;
    while (offset < length) {
        const int result = pcre2_match(m_program->code, subject, length, offset, options, m_program->data,
                                       m_program->context);
        // The text is checked at the first call only: that is where invalid UTF-16 shows.
        if (result <= PCRE2_ERROR_UTF16_ERR1 && result >= PCRE2_ERROR_UTF16_ERR3)
            return false;
        // No further match, or one the engine gave up on (a limit): the page is done.
        if (result < 0)
            return true;
        options |= PCRE2_NO_UTF_CHECK;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_program->data);
        if (ovector[1] > ovector[0])
            found(int(ovector[0]), int(ovector[1]));
        offset = std::max(ovector[1], ovector[0] + 1);
    }
    return true;
}

} // namespace quillmere
