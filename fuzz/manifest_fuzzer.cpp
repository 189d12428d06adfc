// The document manifest parser: any server body. A manifest that parses must survive its own
// JSON form unchanged, since the cache's sidecar and the stored preference are written that way.
#include "fuzz_support.h"
#include "models/pdf_download_manifest.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(quillmere::fuzz::bytesOf(data, size));
    (void)quillmere::PdfDownloadManifest::isJsonSyntaxValid(text);
    if (const auto manifest = quillmere::PdfDownloadManifest::fromJson(text)) {
        const QString written = manifest->toJson();
        const auto again = quillmere::PdfDownloadManifest::fromJson(written);
        if (!again || *again != *manifest || !quillmere::PdfDownloadManifest::isJsonSyntaxValid(written))
            std::abort();
    }
    return 0;
}
