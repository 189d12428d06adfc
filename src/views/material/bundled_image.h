#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace quillmere {

// The application's icon, as the window, the home page and the About dialog show it.
inline QString appIconPath()
{
    return QStringLiteral(":/assets/icon/app_icon.png");
}

// The window's icon at the sizes window managers and task bars draw, drawn for each size.
inline QStringList appWindowIconPaths()
{
    QStringList paths;
    for (const char *size : {"32x32", "64x64", "128x128"})
        paths << QStringLiteral(":/assets/icon/hicolor/%1/apps/quillmere.png").arg(QLatin1String(size));
    return paths;
}

// The images bundled with the application, each decoded once per process and shared (QImage
// shares its pixels). A path that is not a bundled image (":/...") is decoded on every call.
QImage bundledImage(const QString &path);

// Starts decoding `paths` on the thread pool, so that the first window's images are ready by the
// time it is built instead of being decoded one after another on the UI thread.
void prefetchBundledImages(const QStringList &paths);

} // namespace quillmere
