// The About dialog's texts: the legal texts' small markup and the tidying of licence texts
// (comment markers, bullet lists, paragraphs, grouping by library). The first line names the
// libraries of the licence, separated by commas; the whole input is also read as a legal text.
#include "fuzz_support.h"
#include "models/license_entry.h"
#include "views/dialogs/legal_text_markup.h"

namespace {

void checkLegalText(const QString &text)
{
    for (const quillmere::LegalTextLine &line : quillmere::parseLegalText(text)) {
        if (line.text.contains(QLatin1Char('\n')))
            __builtin_trap();
        qsizetype spanLength = 0;
        for (const quillmere::LegalTextSpan &span : quillmere::legalTextSpans(line.text))
            spanLength += span.text.size();
        // Spans only lose their markers.
        if (spanLength > line.text.size())
            __builtin_trap();
    }
}

void checkLicence(const QString &text)
{
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    const QStringList packages = text.left(firstBreak < 0 ? 0 : firstBreak).split(QLatin1Char(','));
    const QList<quillmere::LicenseEntry> tidied = quillmere::tidyLicenseEntries(
        {{packages, text.mid(firstBreak + 1)}, {{QStringLiteral("quillmere")}, text}});
    for (const quillmere::LicenseEntry &entry : tidied) {
        for (const quillmere::LicenseParagraph &paragraph : entry.paragraphs()) {
            if (paragraph.text.isEmpty() || paragraph.text.contains(QLatin1Char('\n')) ||
                paragraph.indent < quillmere::LicenseParagraph::kCentred)
                __builtin_trap();
        }
    }
    const auto grouped = quillmere::groupLicensesByPackage(tidied, QStringLiteral("quillmere"));
    for (qsizetype i = 0; i < grouped.size(); ++i) {
        if (grouped[i].first == QLatin1String("quillmere"))
            __builtin_trap();
        if (i > 0 && grouped[i].first.toLower() < grouped[i - 1].first.toLower())
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(quillmere::fuzz::bytesOf(data, size));
    checkLegalText(text);
    checkLicence(text);
    return 0;
}
