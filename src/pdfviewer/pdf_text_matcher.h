#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <memory>

namespace quillmere {

// Finds the matches of a regular expression in page after page of text. It compiles the
// expression once, with the same engine and options as QRegularExpression, and reuses one
// result buffer for the whole search: QRegularExpression allocates a match context and a result
// for every call, which over the thousands of matches in a long document took most of the
// search's time. Text that is not valid UTF-16 (a lone surrogate from a damaged font) is
// searched with U+FFFD in place of each lone surrogate, so the rest of that page is still
// found and every offset stays the page text's own.
class PdfTextMatcher
{
public:
    // An invalid or empty expression finds nothing.
    explicit PdfTextMatcher(const QRegularExpression &expression);
    ~PdfTextMatcher();
    PdfTextMatcher(const PdfTextMatcher &) = delete;
    PdfTextMatcher &operator=(const PdfTextMatcher &) = delete;

    bool isValid() const { return m_program != nullptr; }

    // Calls `found(start, end)` for each non-empty match, left to right, as a global match does.
    void forEachMatch(const QString &text, const std::function<void(int start, int end)> &found) const;

private:
    bool matchAll(const QString &text, const std::function<void(int, int)> &found) const;

    struct Program;
    std::unique_ptr<Program> m_program;
};

} // namespace quillmere
