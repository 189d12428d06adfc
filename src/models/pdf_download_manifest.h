#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillmere {

// The server's description of a published document: its version, the SHA-256 digest of the
// PDF (64 lowercase hexadecimal digits) and its length in bytes.
struct PdfDownloadManifest
{
    QString version;
    QString sha256;
    qint64 size = 0;

    bool operator==(const PdfDownloadManifest &) const = default;

    // {"version":...,"sha256":...,"size":...}, keys in this order.
    QString toJson() const;

    // Reads an object with "version" (string), "sha256" (string) and "size" (integer; 12.0 is a
    // real, not an integer); other keys are ignored. Anything else, including text that is not
    // JSON, gives none.
    static std::optional<PdfDownloadManifest> fromJson(const QString &text);

    // The first content rule the manifest breaks, as the message to report, or none:
    // a non-empty version, a lowercase 64-digit hex digest, a positive size.
    std::optional<QString> contentError() const;
    bool isValid() const { return !contentError().has_value(); }

    static QString invalidPayloadMessage() { return QStringLiteral("Invalid PDF manifest payload."); }

    // True when the whole text is one JSON value of any kind (a lone scalar included), with
    // white space around it at most. An empty text or a list of values is not JSON.
    static bool isJsonSyntaxValid(const QString &text);
};

} // namespace quillmere
