#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_image_memory.h"

#include <QTest>
#include <QThread>

#include <vector>

using namespace quillmere;

namespace {

// A tile of the viewer at high zoom: 512 x 512 pixels, 1 MiB.
const QSize kTile(512, 512);

} // namespace

class TestPdfImageMemory : public QObject
{
    Q_OBJECT

private slots:
    void init() { returnFreedMemoryToSystem(); }

    void freedBuffersServeTheNextImagesOfTheirSize()
    {
        const uchar *first = nullptr;
        {
            QImage image = newPageImage(kTile, QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(image.size(), kTile);
            QCOMPARE(image.bytesPerLine(), kTile.width() * 4);
            QVERIFY(quintptr(image.constBits()) % 64 == 0);
            image.fill(Qt::red);
            first = image.constBits();
        }
        QVERIFY(spareImageBufferBytes() >= kTile.width() * kTile.height() * 4);

        // The buffer is reused: by the same size, and by a tile cut at the page's edge.
        for (const QSize size : {kTile, QSize(512, 480)}) {
            QImage again = newPageImage(size, QImage::Format_RGB32);
            QCOMPARE(again.constBits(), first);
            QCOMPARE(spareImageBufferBytes(), 0);
            // Written in place: the image owns its buffer alone.
            again.fill(Qt::blue);
            QCOMPARE(again.constBits(), first);
            QCOMPARE(again.pixel(size.width() - 1, size.height() - 1), QColor(Qt::blue).rgb());
        }

        // Not by an image that would waste most of it.
        const QImage quarter = newPageImage(QSize(256, 256), QImage::Format_RGB32);
        QVERIFY(quarter.constBits() != first);
    }

    void copiesKeepTheBufferAndWritesDetach()
    {
        QImage image = newPageImage(kTile, QImage::Format_RGB32);
        image.fill(Qt::green);
        const uchar *bits = image.constBits();
        QImage copy = image;
        image = QImage();
        // Still held by the copy: not offered to another image.
        QCOMPARE(spareImageBufferBytes(), 0);
        QImage other = newPageImage(kTile, QImage::Format_RGB32);
        QVERIFY(other.constBits() != bits);
        QCOMPARE(copy.pixel(10, 10), QColor(Qt::green).rgb());
        // A copy that is written to gets pixels of its own; the original's stay.
        QImage second = copy;
        second.fill(Qt::black);
        QCOMPARE(copy.pixel(10, 10), QColor(Qt::green).rgb());
        QCOMPARE(copy.constBits(), bits);
    }

    void keptBuffersStayFewAndGoWhenQuiet()
    {
        {
            std::vector<QImage> images;
            for (int i = 0; i < 40; ++i)
                images.push_back(newPageImage(kTile, QImage::Format_RGB32));
        }
        QVERIFY2(spareImageBufferBytes() <= kSpareImageBufferBytes,
                 QByteArray::number(spareImageBufferBytes()).constData());
        QVERIFY(spareImageBufferBytes() > kSpareImageBufferBytes / 2);
        returnFreedMemoryToSystem();
        QCOMPARE(spareImageBufferBytes(), 0);

        // Small images (thumbnails) come from malloc and leave nothing behind.
        {
            const QImage small = newPageImage(QSize(100, 140), QImage::Format_RGB32);
            QVERIFY(!small.isNull());
        }
        QCOMPARE(spareImageBufferBytes(), 0);
        // So do empty and impossible sizes.
        QVERIFY(newPageImage(QSize(), QImage::Format_RGB32).isNull());
        QVERIFY(newPageImage(QSize(0, 100), QImage::Format_RGB32).isNull());
    }

    void imagesOutliveTheirThread()
    {
        QImage image;
        QThread *thread = QThread::create([&image] {
            image = newPageImage(kTile, QImage::Format_RGB32);
            image.fill(Qt::yellow);
        });
        thread->start();
        QVERIFY(thread->wait(10000));
        delete thread;
        QCOMPARE(image.pixel(511, 511), QColor(Qt::yellow).rgb());
        image = QImage();
        QVERIFY(spareImageBufferBytes() >= kTile.width() * kTile.height() * 4);
    }

    // What PDFium drew over transparency, made opaque over white, in large and small images.
    void opaqueWhitePages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("tile") << kTile;
        QTest::newRow("thumbnail") << QSize(60, 80);
    }

    void opaqueWhitePages()
    {
        QFETCH(QSize, size);
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        drawn.setPixel(0, 0, qRgba(0, 0, 0, 255));
        drawn.setPixel(1, 0, qPremultiply(qRgba(255, 0, 0, 128)));
        drawn.setDevicePixelRatio(2);
        const QImage page = pdfOpaqueWhite(drawn);
        QCOMPARE(page.size(), size);
        QCOMPARE(page.format(), QImage::Format_RGB32);
        QCOMPARE(page.devicePixelRatio(), 2.0);
        QCOMPARE(page.pixel(0, 0), qRgb(0, 0, 0));
        const QRgb half = page.pixel(1, 0);
        QCOMPARE(qRed(half), 255);
        QVERIFY2(qAbs(qGreen(half) - 127) <= 1 && qAbs(qBlue(half) - 127) <= 1,
                 qPrintable(QColor(half).name()));
        QCOMPARE(page.pixel(size.width() - 1, size.height() - 1), qRgb(255, 255, 255));
        QVERIFY(pdfOpaqueWhite(QImage()).isNull());
    }
};

QTEST_MAIN(TestPdfImageMemory)
#include "tst_pdf_image_memory.moc"
