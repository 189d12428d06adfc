#include "pdfviewer/pdf_backend.h"

#include "pdfviewer/pdf_destination.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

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

QString executableDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// Only beside the executable or in its own installed folder: never a path from outside.
QString modulePath()
{
    const QDir binaryDirectory(executableDirectory());
    const QString candidates[] = {
        binaryDirectory.filePath(QLatin1String(kModuleFileName)),
        QDir::cleanPath(binaryDirectory.filePath(QStringLiteral(QUILLMERE_MODULE_DIR_FROM_BINARY "/") +
                                                 QLatin1String(kModuleFileName))),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

LoadedBackend load()
{
    if (quillmerePdfBackend)
        return {quillmerePdfBackend(), {}};
    const QString path = modulePath();
    if (path.isEmpty())
        return {nullptr,
                QStringLiteral("%1 is not installed beside the program").arg(QLatin1String(kModuleFileName))};
    // Never unloaded: engine threads use it until the process ends. Every symbol is bound now,
    // so that one the program lacks fails the load here instead of a call later.
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    using Entry = const PdfBackend *(*)();
    const auto entry = library.load() ? reinterpret_cast<Entry>(library.resolve(kModuleEntry)) : nullptr;
    const PdfBackend *backend = entry ? entry() : nullptr;
    if (!backend)
        return {nullptr, library.errorString()};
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
