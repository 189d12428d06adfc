/*
 * Builds one-page PDFs with QPDF and checks where the pictures on a page lie and which pixels
 * change when the page is drawn in other colours. The fixture is written to a temporary folder,
 * then either PdfPageImageAreaReader reads it or PdfDocument renders it. Areas are compared as
 * fractions of the page, renderings pixel by pixel against one made with default colours. The
 * pixel positions rely on a 200 point page rendered 400 pixels wide, so those two sizes must
 * change together.
 */
#include "pdfviewer/backend/pdf_page_image_areas.h"
#include "pdfviewer/pdf_document.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

constexpr double kPagePoints = 200;

// A page of 200 x 200 points with the given content. Its resources: Helvetica as /F1, an 8 x 8
// picture /Im1 (white, black, red and blue squares: colours a recolouring would change), a
// stencil mask /Mask1 and a form /Fm1 (moved by 100, 100) that draws /Im1 50 points wide.
void writeFixture(const QString &path, const std::string &content, int rotate = 0)
{
    QPDF pdf;
    pdf.emptyPDF();
    auto parse = [](const std::string &text) { return QPDFObjectHandle::parse(text); };
    std::string pixels;
    // Bytes above 0x7f are character literals, since brace initialisation refuses an int constant
    // that does not fit a signed char.
    const char colors[4][3] = {
        {'\xff', '\xff', '\xff'}, {0, 0, 0}, {'\xe0', 0x20, 0x20}, {0x20, 0x30, '\xd0'}};
    // Each square is two pixels wide and the colours run in diagonals: pixel (2, 4) takes entry (1
    // + 2) % 4 = 3. The data comes to 8 x 8 x 3 = 192 bytes, which has to agree with the image
    // dictionary.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            pixels.append(colors[(x / 2 + y / 2) % 4], 3);
    }
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf, pixels);
    image.replaceDict(parse("<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                            "/BitsPerComponent 8 >>"));
    // At one bit per pixel a row of eight fills one byte, hence eight bytes for eight rows.
    QPDFObjectHandle mask = QPDFObjectHandle::newStream(&pdf, std::string(8, '\x55'));
    mask.replaceDict(parse("<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true "
                           "/BitsPerComponent 1 >>"));
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, "q 50 0 0 50 0 0 cm /Im1 Do Q");
    form.replaceDict(
        parse("<< /Type /XObject /Subtype /Form /BBox [0 0 200 200] /Matrix [1 0 0 1 100 100] >>"));
    // Names used inside a form are looked up in the form's own /Resources, so it needs its own
    // /Im1 entry. Both entries refer to the same image stream.
    QPDFObjectHandle formResources = parse("<< /XObject << >> >>");
    formResources.getKey("/XObject").replaceKey("/Im1", image);
    form.getDict().replaceKey("/Resources", formResources);

    QPDFObjectHandle resources =
        parse("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << >> >>");
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    xobjects.replaceKey("/Im1", image);
    xobjects.replaceKey("/Mask1", mask);
    xobjects.replaceKey("/Fm1", form);
    QPDFObjectHandle page = pdf.makeIndirectObject(parse("<< /Type /Page /MediaBox [0 0 200 200] >>"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    if (rotate)
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotate));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    // Held in a variable because the pointer given to the writer is valid only as long as this
    // array lives.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
}

// The ink of the fixture page: black text, a red heading, the picture at 120, 20 (60 x 40).
const std::string kInkPage = "0 g BT /F1 40 Tf 10 80 Td (Ink) Tj ET "
                             "1 0 0 rg BT /F1 44 Tf 10 140 Td (Title) Tj ET "
                             "q 60 0 0 40 120 20 cm /Im1 Do Q";

// Hues lie on a circle, so the shorter way round counts: 350 and 10 differ by 340 one way and 20
// the other, and 20 is returned.
int hueDistance(int a, int b)
{
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

} // namespace

class TestPdfPageColors : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opens the file, waits until it has loaded and blocks until the page is drawn. A null image
    // stands for failure, which callers notice through its size.
    QImage render(const QString &path, const PdfPageColors &colors)
    {
        std::shared_ptr<PdfDocument> document = PdfDocument::open(path);
        // QTRY_VERIFY leaves its function with a plain return, which would not compile in one that
        // returns an image. The lambda takes that return, and the check below handles a document
        // that did not load.
        [&] { QTRY_VERIFY(document->state() != PdfDocument::State::loading); }();
        if (!document->isReady())
            return {};
        QFuture<QImage> image = document->render(PdfRenderRequest{0, QSize(400, 400), QRect(), true, colors},
                                                 PdfJobPriority::visible);
        image.waitForFinished();
        // A future can finish without a result, and asking for one then would be an error.
        return image.resultCount() ? image.result() : QImage();
    }

private Q_SLOTS:
    void pictureAreas_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QList<QRectF>>("areas"); // fractions of the page as shown

        // The picture spans 120 to 180 across and 20 to 60 up. PDF measures y from the bottom and
        // the areas from the top, so left is 120 / 200 = 0.6 and top is (200 - 60) / 200 = 0.7.
        const QList<QRectF> placed{QRectF(0.6, 0.7, 0.3, 0.2)};
        QTest::newRow("image XObject") << QByteArray("q 60 0 0 40 120 20 cm /Im1 Do Q") << 0 << placed;
        // If the doubling outlived Q, the picture would start at 240 / 200 = 1.2, off the page.
        QTest::newRow("a transform inside q/Q ends with it")
            << QByteArray("q 2 0 0 2 0 0 cm Q q 60 0 0 40 120 20 cm /Im1 Do Q") << 0 << placed;
        QTest::newRow("inline image") << QByteArray("q 40 0 0 40 10 10 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID\n"
                                                    "\x80\x10\x10\x10\x80\x10\x10\x10\x80\x80\x80\x10\nEI Q")
                                      << 0 << QList<QRectF>{QRectF(0.05, 0.75, 0.2, 0.2)};
        // The page's shift of 20 and the form's matrix of 100, 100 add up, which puts the 50 point
        // picture at 120, 100.
        QTest::newRow("image inside a form")
            << QByteArray("q 1 0 0 1 20 0 cm /Fm1 Do Q") << 0 << QList<QRectF>{QRectF(0.6, 0.25, 0.25, 0.25)};
        // Painted in the current fill colour, a stencil counts as ink. The reader still has to
        // return a list here, just an empty one.
        QTest::newRow("stencil mask is ink")
            << QByteArray("q 60 0 0 40 120 20 cm /Mask1 Do Q") << 0 << QList<QRectF>{};
        QTest::newRow("inline stencil is ink")
            << QByteArray("q 40 0 0 40 10 10 cm BI /W 8 /H 1 /IM true ID\n\x55\nEI Q") << 0
            << QList<QRectF>{};
        // The page turns clockwise, so its bottom edge becomes the left one: left is 20 / 200 =
        // 0.1, top is 120 / 200 = 0.6, and width and height change places.
        QTest::newRow("page turned a quarter") << QByteArray("q 60 0 0 40 120 20 cm /Im1 Do Q") << 90
                                               << QList<QRectF>{QRectF(0.1, 0.6, 0.2, 0.3)};
        QTest::newRow("page turned half") << QByteArray("q 60 0 0 40 120 20 cm /Im1 Do Q") << 180
                                          << QList<QRectF>{QRectF(0.1, 0.1, 0.3, 0.2)};
    }

    void pictureAreas()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, rotate);
        QFETCH(QList<QRectF>, areas);
        const QString path = m_dir.filePath(QStringLiteral("areas.pdf"));
        writeFixture(path, content.toStdString(), rotate);
        PdfPageImageAreaReader reader(path);
        const std::optional<QList<QRectF>> found = reader.imageAreas(0);
        QVERIFY(found);
        // Compared before the loop, which indexes both lists by the expected count.
        QCOMPARE(found->size(), areas.size());
        for (int i = 0; i < areas.size(); ++i) {
            const QRectF a = found->at(i);
            const QRectF b = areas.at(i);
            QVERIFY2(std::abs(a.left() - b.left()) < 1e-9 && std::abs(a.top() - b.top()) < 1e-9 &&
                         std::abs(a.width() - b.width()) < 1e-9 && std::abs(a.height() - b.height()) < 1e-9,
                     qPrintable(QStringLiteral("got %1,%2 %3x%4")
                                    .arg(a.left())
                                    .arg(a.top())
                                    .arg(a.width())
                                    .arg(a.height())));
        }
        // Pages count from 0, so 1 lies past the only page. That gives no value at all, unlike a
        // page without pictures.
        QVERIFY(!reader.imageAreas(1)); // no such page
    }

    void unreadableFileHasNoAreas()
    {
        const QString path = m_dir.filePath(QStringLiteral("garbage.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, '\x7f'));
        file.close();
        QVERIFY(!PdfPageImageAreaReader(path).imageAreas(0));
    }

    // Paper and ink take the dark colours, the red heading stays red (and light enough to
    // read), the picture keeps every pixel.
    void darkPageKeepsHueAndPictures()
    {
        const QString path = m_dir.filePath(QStringLiteral("ink.pdf"));
        writeFixture(path, kInkPage);
        const PdfPageColors dark{qRgb(0x15, 0x13, 0x0e), qRgb(0xe8, 0xe2, 0xd9)};
        // Default colours give the page as printed, the baseline that tells which pixels were ink,
        // heading or paper.
        const QImage light = render(path, PdfPageColors{});
        const QImage shown = render(path, dark);
        QCOMPARE(light.size(), QSize(400, 400));
        QCOMPARE(shown.size(), light.size());

        // This corner holds bare paper. The alpha bits are set because qRgb sets them in the
        // expected colour.
        QCOMPARE(shown.pixel(2, 2) | 0xff000000, dark.paper);
        int ink = 0;
        int heading = 0;
        for (int y = 0; y < light.height(); ++y) {
            for (int x = 0; x < light.width(); ++x) {
                const QColor before = light.pixelColor(x, y);
                const QColor after = shown.pixelColor(x, y);
                // The picture covers 240...360 across and 280...360 down; its edge pixels may
                // blend with the paper, so only those inside are compared.
                if (x >= 240 && x < 360 && y >= 280 && y < 360) {
                    if (x > 240 && x < 359 && y > 280 && y < 359)
                        QCOMPARE(after.rgb(), before.rgb());
                    continue;
                }
                // Only solid glyph pixels are judged. The blended pixels at glyph edges fit
                // neither this test nor the heading's and are passed over.
                if (std::max({before.red(), before.green(), before.blue()}) < 24) {
                    ++ink;
                    QVERIFY2(std::abs(after.red() - qRed(dark.ink)) < 24 &&
                                 std::abs(after.green() - qGreen(dark.ink)) < 24 &&
                                 std::abs(after.blue() - qBlue(dark.ink)) < 24,
                             qPrintable(QStringLiteral("%1 at %2, %3").arg(after.name()).arg(x).arg(y)));
                } else if (before.red() > 200 && before.green() < 40 && before.blue() < 40) {
                    ++heading;
                    QVERIFY2(hueDistance(after.hsvHue(), before.hsvHue()) <= 12, qPrintable(after.name()));
                    // Qt gives a grey the hue -1, which is only 1 away from red's 0, so the hue
                    // check alone would let a heading turned grey pass.
                    QVERIFY2(after.hsvSaturation() > 100, qPrintable(after.name()));
                    // The paper's grey value is 18, so the heading has to come out above 78.
                    QVERIFY2(qGray(after.rgb()) - qGray(dark.paper) > 60, qPrintable(after.name()));
                }
            }
        }
        // Without these counts a rendering that lost its text would pass, as no pixel would have
        // been checked.
        QVERIFY(ink > 200);
        QVERIFY(heading > 200);
    }

    void asPrintedIsUntouched()
    {
        // Calls the recolouring directly, with no PDF involved. White and black are included as
        // the colours a paper and ink mapping would replace.
        QImage image(4, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(255, 255, 255));
        image.setPixel(1, 0, qRgb(0, 0, 0));
        image.setPixel(2, 0, qRgb(200, 10, 10));
        image.setPixel(3, 0, qRgb(90, 120, 30));
        QImage copy = image.copy();
        recolorPdfPage(copy, PdfPageColors{});
        QCOMPARE(copy, image);
    }
};

QTEST_MAIN(TestPdfPageColors)
#include "tst_pdf_page_colors.moc"
