#include "pdfviewer/pdf_backend.h"

#include "foundation/own_module.h"
#include "pdfviewer/pdf_destination.h"

#include <QDebug>

// Defined when the engine is linked into the program (tests and tools); the application loads
// it from its module instead.
#pragma weak quillmerePdfBackend

namespace quillmere {

namespace {

constexpr char kModuleFileName[] = "quillmere-pdf.so";

// What the module calls back into the program for. Named here so that the program links these
// in (and exports them) even where nothing else of it calls them; e2e_module_symbols checks the
// list against the module.
[[gnu::used]] const void *const kUsedByModule[] = {
    reinterpret_cast<const void *>(&mergePdfTextBoxes),
    reinterpret_cast<const void *>(&pdfDestinationKindFromName),
};
constexpr char kModuleEntry[] = "quillmerePdfBackend";

struct LoadedBackend
{
    const PdfBackend *backend = nullptr;
    QString error;
};

LoadedBackend load()
{
    if (quillmerePdfBackend)
        return {quillmerePdfBackend(), {}};
    const QString path = ownModulePath(QLatin1String(kModuleFileName));
    if (path.isEmpty())
        return {nullptr,
                QStringLiteral("%1 is not installed beside the program").arg(QLatin1String(kModuleFileName))};
    using Entry = const PdfBackend *(*)();
    const OwnModule module = loadOwnModule(path, kModuleEntry);
    const PdfBackend *backend = module.entry ? reinterpret_cast<Entry>(module.entry)() : nullptr;
    if (!backend)
        return {nullptr, module.entry ? QStringLiteral("%1 gave no engine").arg(path) : module.error};
    return {backend, {}};
}

const LoadedBackend &loaded()
{
    static const LoadedBackend backend = [] {
        LoadedBackend result = load();
        if (!result.backend)
            qWarning().noquote() << "The PDF engine could not be loaded:" << result.error;
        return result;
    }();
    return backend;
}

class UnavailableDocument final : public PdfEngineDocument
{
public:
    PdfLoadError load(std::unique_ptr<QIODevice>) override { return PdfLoadError::engineUnavailable; }
    int pageCount() const override { return 0; }
    QSizeF pagePointSize(int) const override { return {}; }
    QImage render(int, QSize, QRect, bool) override { return {}; }
    PdfPageText pageText(int) override { return {}; }
    PdfTextRange selectionBetween(int, QPointF, QPointF) override { return {}; }
    QList<QRectF> rangeRects(int, int, int) override { return {}; }
    QList<QList<QRectF>> literalOccurrences(int, const QString &) override { return {}; }
    std::optional<QList<QRectF>> imageAreas(int) override { return std::nullopt; }
};

} // namespace

const PdfBackend *pdfBackend()
{
    return loaded().backend;
}

QString pdfBackendError()
{
    return loaded().error;
}

std::unique_ptr<PdfEngineDocument> createUnavailablePdfDocument()
{
    return std::make_unique<UnavailableDocument>();
}

} // namespace quillmere
