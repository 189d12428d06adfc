#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace quillmere::fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Search inputs: the query, a 0xFF byte (never part of UTF-8), then the page text.
struct QueryAndText
{
    QString query;
    QString text;
};

inline QueryAndText queryAndText(const QByteArray &bytes)
{
    const qsizetype split = bytes.indexOf('\xff');
    return {QString::fromUtf8(split < 0 ? bytes : bytes.left(split)),
            split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1))};
}

// Some readers take a file: the input goes into one, in a folder of the run.
inline QString writeInput(const uint8_t *data, size_t size, const QString &name)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytesOf(data, size));
    return path;
}

// Readers that use Qt's threads or event types want an application object.
inline void ensureApplication(int *argc, char ***argv)
{
    static QCoreApplication *app = nullptr;
    if (!app)
        app = new QCoreApplication(*argc, *argv);
}

} // namespace quillmere::fuzz
