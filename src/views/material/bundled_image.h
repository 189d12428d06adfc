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

// The images bundled with the application, premultiplied and shared (QImage shares its pixels):
// shown in place from the pixels the build baked into the program, else decoded once per
// process. A path that is not a bundled image (":/...") is decoded on every call.
QImage bundledImage(const QString &path);

} // namespace quillmere
