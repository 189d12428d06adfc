// The document manifest parser: any server body.
#include "fuzz_support.h"
#include "models/pdf_download_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(quillmere::fuzz::bytesOf(data, size));
    (void)quillmere::PdfDownloadManifest::isJsonSyntaxValid(text);
    if (const auto manifest = quillmere::PdfDownloadManifest::fromJson(text))
        (void)quillmere::PdfDownloadManifest::fromJson(manifest->toJson());
    return 0;
}
