/*
 * Writes a one-page PDF with coloured text and a picture, opens it in the reader inside a root
 * window and saves what the reader shows. In the dark theme a second picture follows after the
 * dark pages setting is switched off in the same window. Every picture waits until the viewer
 * reports that layout and rendering are done, because both go on after the window is shown.
 */
#include "dark_pages_shots.h"

#include "controllers/pdf_navigation_settings_controller.h"
#include "foundation/async.h"
#include "models/pdf_document_config.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer.h"
#include "shot_support.h"

#include <QFont>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace quillmere {

namespace {

// A landscape-like picture: sky, sun, hills; colours a negative would ruin.
QImage picture()
{
    // The new image has undefined pixels; the sky covers all of them, so it has to be painted
    // first. Later shapes lie on top of earlier ones.
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(250, 210, 160));
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(360, 90), 50);
    sun.setColorAt(0, QColor(255, 250, 220));
    // The outer colour is fully transparent and also applies beyond the radius of 50, so filling
    // the whole image changes just the disc of the sun.
    sun.setColorAt(1, QColor(255, 200, 80, 0));
    painter.fillRect(image.rect(), sun);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 120, 60));
    // The ellipses reach past the edges of the image, which cuts them off and leaves their upper
    // parts as hills. This one spans 200 to 420 in an image 300 high.
    painter.drawEllipse(QRectF(-100, 200, 420, 220));
    painter.setBrush(QColor(30, 80, 40));
    painter.drawEllipse(QRectF(180, 230, 420, 200));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(150, 235, 40, 28));
    painter.setBrush(QColor(170, 40, 30));
    painter.drawPolygon(QPolygonF({QPointF(145, 236), QPointF(170, 215), QPointF(195, 236)}));
    return image;
}

// Returns false when the file cannot be opened for painting or the document cannot be completed.
bool writePage(const QString &path)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one unit is one point, so the coordinates below are points on an A5 page
    // of about 420 by 595. With the margins at zero they count from the corner of the paper. These
    // settings come before begin(), which starts the first page.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QFont heading(QStringLiteral("DejaVu Sans"));
    heading.setPixelSize(20);
    heading.setBold(true);
    painter.setFont(heading);
    painter.setPen(QColor(190, 30, 30));
    painter.drawText(QPointF(36, 60), QStringLiteral("1. Harbour Lights"));
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(10);
    painter.setFont(body);
    painter.setPen(Qt::black);
    const QStringList lines{
        QStringLiteral("The lighthouse keeper climbs the stairs at dusk and trims the wick."),
        QStringLiteral("Ships round the headland by its beam; the picture below shows the"),
        QStringLiteral("bay as painted in the spring, colours and all."),
    };
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(36, 90 + i * 14), lines[i]);
    // The width of 348 leaves 36 points on either side, in line with the text, and 348 by 218
    // keeps the proportions of the 480 by 300 image to within a point.
    painter.drawImage(QRectF(36, 140, 348, 218), picture());
    painter.setPen(QColor(20, 90, 180));
    // Text in a link's colour, but not a link; drawText adds no link to the PDF.
    painter.drawText(QPointF(36, 380), QStringLiteral("Figure 1: the bay in spring (link colour)."));
    painter.setPen(QColor(90, 90, 90));
    for (int i = 0; i < 8; ++i)
        painter.drawText(
            QPointF(36, 410 + i * 14),
            QStringLiteral("Grey footnote line %1 with small print for the archive.").arg(i + 1));
    return painter.end();
}

// A failed save is reported on stderr and does not stop the run, while a saved path is printed to
// stdout.
void saveWhenRendered(MyApp &root, PdfViewer *viewer, const QDir &dir, const QString &name)
{
    waitUntil([&] { return viewer->isLaidOut() && !viewer->isRendering() && viewer->missingImages() == 0; });
    QTest::qWait(100);
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (root.grab().save(path))
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

} // namespace

void saveDarkPagesShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                        const std::function<MyApp *(ThemeMode)> &makeRoot)
{
    // Declared before root, so the PDF stays on disk until the window and the page reading it are
    // gone.
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("harbour.pdf"));
    if (!writePage(path)) {
        std::fprintf(stderr, "could not write the dark pages document\n");
        return;
    }
    std::unique_ptr<MyApp> root(makeRoot(mode));
    root->resize(900, 700);
    SharedPdfViewerControllerHolder holder;
    // root is the parent and deletes the page. The page is not part of the normal navigation; it
    // is laid over the whole window and raised above it.
    auto *page = new EmbeddedPdfViewPage(path, PdfDocumentConfig::handbook(), holder, root.get());
    page->setGeometry(root->rect());
    page->raise();
    root->show();
    PdfViewer *viewer = page->findChild<PdfViewer *>();
    if (!viewer)
        return;
    saveWhenRendered(*root, viewer, dir, QStringLiteral("dark-pages-") + suffix);
    if (mode != ThemeMode::dark)
        return;
    PdfNavigationSettingsController &settings = root->pdfNavigationSettings();
    startDetached(settings.setDarkPages(false), QStringLiteral("while turning dark pages off"));
    // The change runs as a detached task. Without this pause the viewer's finished state from
    // before the change could satisfy the wait at once, and the old look would be saved.
    QTest::qWait(50);
    saveWhenRendered(*root, viewer, dir, QStringLiteral("dark-pages-setting-off-") + suffix);
    // Switches the setting on again, and the pause after it lets the detached task run while root
    // still exists.
    startDetached(settings.setDarkPages(true), QStringLiteral("while turning dark pages on"));
    QTest::qWait(50);
}

} // namespace quillmere
