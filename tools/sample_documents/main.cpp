// Writes the two sample documents the document server publishes, their manifests and the
// release feed:
//   sample_documents --output DIR [--handbook-pages N]
// DIR/documents/{the-vantorel,user-manual}.pdf and .manifest.json, DIR/latest.json.
// The output is the same, byte for byte, on every run with the same arguments.
#include "document_layout.h"
#include "handbook.h"
#include "pdf_painter.h"
#include "pdf_structure.h"
#include "typesetter.h"
#include "user_manual.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QPdfWriter>
#include <QSaveFile>
#include <QVersionNumber>

#include <cstdio>
#include <exception>

using namespace quillmere::samples;

namespace {

// Replaces the file at path in one step or throws. The folder must already exist, which main sees
// to with mkpath.
void writeFile(const QString &path, const QByteArray &content)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a short or failed write
    // leaves an earlier file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error("could not write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

// The manifest as the download service reads it: keys in this order.
QByteArray manifestFor(const QByteArray &pdf, const QString &version)
{
    const QByteArray digest = QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex();
    // The first arg call fills %1 and %2 together, and the second fills the remaining %3 with the
    // size in bytes.
    return QStringLiteral("{\"version\":\"%1\",\"sha256\":\"%2\",\"size\":%3}\n")
        .arg(version, QString::fromLatin1(digest))
        .arg(pdf.size())
        .toUtf8();
}

// Runs one plan through layout, painting and the qpdf pass. The model outlives the painting
// because addStructure needs the same anchors, links and outline that the pages were drawn from.
QByteArray renderDocument(const DocumentPlan &plan)
{
    QBuffer painted;
    painted.open(QIODevice::WriteOnly);
    DocumentModel model;
    {
        // The writer lives in its own block so that it is finished before the buffer is read
        // below. The writer is set up before the fonts are built on it, and the layout measures
        // with the same fonts the painter draws with.
        QPdfWriter writer(&painted);
        prepareWriter(writer, plan.title);
        const FontSet fonts(&writer);
        model = layOutDocument(fonts, plan);
        paintDocument(writer, fonts, model);
    }
    return addStructure(painted.data(), model);
}

// A release one minor version newer than this build, so the update notice has something to show.
QByteArray releaseFeed()
{
    const QVersionNumber current = QVersionNumber::fromString(QStringLiteral(QUILLMERE_APP_VERSION));
    // The patch number is dropped and restarts at 0: a build 1.4.2 announces 1.5.0.
    const QString next =
        QStringLiteral("%1.%2.0").arg(current.majorVersion()).arg(current.minorVersion() + 1);
    return QStringLiteral(
               "{\"version\":\"%1\",\"build\":1,\"downloadPage\":\"https://quillmere.app/download\"}\n")
        .arg(next)
        .toUtf8();
}

} // namespace

int main(int argc, char *argv[])
{
    // The PDF writer emits its fonts in hash order: a fixed seed keeps the bytes the same.
    QHashSeed::setDeterministicGlobalSeed();
    // This has to happen before QGuiApplication is constructed, since that is when Qt picks its
    // platform plugin. Offscreen lets the tool run without a display, and a value set by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes Quillmere's sample documents, manifests and release feed."));
    parser.addHelpOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Folder to write into."), QStringLiteral("dir"));
    const QCommandLineOption pages(
        QStringLiteral("handbook-pages"),
        QStringLiteral("Exact page count of the handbook (default 240, at least 12)."), QStringLiteral("n"),
        QStringLiteral("240"));
    parser.addOptions({output, pages});
    parser.process(app);
    bool ok = false;
    const int handbookPages = parser.value(pages).toInt(&ok);
    // A value that is not a number clears ok. Bad arguments return 2, while a failure during the
    // work returns 1.
    if (!parser.isSet(output) || !ok || handbookPages < 12) {
        std::fprintf(stderr, "usage: sample_documents --output DIR [--handbook-pages N>=12]\n");
        return 2;
    }

    // Missing fonts, unwritable files and the errors thrown while adding the structure all end in
    // the handler below. Files already written by then stay on disk.
    try {
        QString missing;
        if (!FontSet::registerFonts(&missing))
            throw std::runtime_error("font not found: " + missing.toStdString());
        const QDir root(parser.value(output));
        const QString documents = root.filePath(QStringLiteral("documents"));
        // Also creates the output folder itself, which latest.json needs, and succeeds if the
        // folders already exist.
        if (!QDir().mkpath(documents))
            throw std::runtime_error("could not create " + documents.toStdString());

        const QByteArray handbook = renderDocument(handbookPlan(handbookPages));
        writeFile(documents + QStringLiteral("/the-vantorel.pdf"), handbook);
        // The digest and size are taken from the same bytes that were just written. The page count
        // is part of the version, so 240 pages give "2025.3-240p".
        writeFile(documents + QStringLiteral("/the-vantorel.manifest.json"),
                  manifestFor(handbook, QStringLiteral("2025.3-%1p").arg(handbookPages)));

        const QByteArray manual = renderDocument(userManualPlan());
        writeFile(documents + QStringLiteral("/user-manual.pdf"), manual);
        writeFile(documents + QStringLiteral("/user-manual.manifest.json"),
                  manifestFor(manual, QStringLiteral(QUILLMERE_APP_VERSION)));

        writeFile(root.filePath(QStringLiteral("latest.json")), releaseFeed());
        std::printf("%s\n", qPrintable(root.absolutePath()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "sample_documents: %s\n", error.what());
        return 1;
    }
    return 0;
}
