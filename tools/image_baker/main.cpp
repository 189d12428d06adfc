// image_baker IN OUT: writes a bundled image as the pixels the application paints with
// (premultiplied ARGB, 32 bits a pixel), behind a 16-byte header: "QMIMG1\0\0", then the
// width and the height as 32-bit little-endian numbers. The application shows these in place,
// from the program's image, where a PNG would be decoded at every start.
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: image_baker IN.png OUT\n");
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "image_baker: cannot read %s\n", argv[1]);
        return 1;
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes("QMIMG1\0\0", 8);
    const auto appendNumber = [&bytes](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    };
    appendNumber(quint32(image.width()));
    appendNumber(quint32(image.height()));
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        std::fprintf(stderr, "image_baker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
