#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QString>

// Finding and loading one of the program's own modules (the PDF engine, the web engine). Inline:
// the PDF viewer component uses it too, and links nothing of the application.
//
// QUILLMERE_MODULE_DIR_FROM_BINARY is the installed module folder relative to the executable's.

namespace quillmere {

struct OwnModule
{
    QFunctionPointer entry = nullptr;
    QString error;
};

// Only beside the executable or in its own installed folder: never a path from outside.
// Empty when it is in neither.
inline QString ownModulePath(const QString &fileName)
{
    const QDir binaryDirectory(QCoreApplication::instance()
                                   ? QCoreApplication::applicationDirPath()
                                   : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    const QString candidates[] = {
        binaryDirectory.filePath(fileName),
        QDir::cleanPath(
            binaryDirectory.filePath(QStringLiteral(QUILLMERE_MODULE_DIR_FROM_BINARY "/") + fileName)),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// Loads the module at `path` for good (its threads and static state live until the process
// ends) and resolves `entryName`. Every symbol is bound now, so that one the program lacks fails
// the load here instead of a call later.
inline OwnModule loadOwnModule(const QString &path, const char *entryName)
{
    QLibrary library(path);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return {nullptr, library.errorString()};
    if (const QFunctionPointer entry = library.resolve(entryName))
        return {entry, {}};
    return {nullptr, library.errorString()};
}

} // namespace quillmere
