/*
 * Reads a document's structure in a second process of the same executable and carries the answer
 * back as a byte stream. The child is recognised while its statics are initialised, reads the file
 * through the backend and writes the serialized structure to standard output. The parent collects
 * that output, deserializes it on a pool thread and fulfils a promise, or turns to the fallback
 * read. The writing and reading halves must change together, field by field, because the stream
 * carries no field names or types.
 */
#include "pdfviewer/pdf_structure_worker.h"

#include "pdfviewer/pdf_backend.h"
#include "pdfviewer/pdf_future_result.h"
#include "pdfviewer/pdf_worker_process.h"

#include <QDataStream>
#include <QIODevice>
#include <QProcess>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <memory>

namespace quillmere {

namespace {

constexpr char kWorkerVariable[] = "QUILLMERE_PDF_STRUCTURE_WORKER";
constexpr quint32 kStreamMagic = 0x51535431; // "QST1"
// Deeper outlines are cut by the reader; a stream that nests further is not one it wrote.
constexpr int kMaxOutlineDepth = 80;

QDataStream &operator<<(QDataStream &out, const std::optional<PdfDestination> &destination)
{
    out << destination.has_value();
    if (destination) {
        out << qint32(destination->pageNumber) << qint32(destination->kind)
            << qint32(destination->values.size());
        // Each value has its own presence flag, so an absent value, written as false and 0, stays
        // distinct from a real 0.
        for (const std::optional<double> &value : destination->values)
            out << value.has_value() << value.value_or(0);
    }
    return out;
}

bool readDestination(QDataStream &in, std::optional<PdfDestination> &destination)
{
    bool present = false;
    in >> present;
    // A failed read also leaves the flag false; the status tells that from a destination that is
    // truly absent.
    if (!present)
        return in.status() == QDataStream::Ok;
    PdfDestination result;
    qint32 page = 0;
    qint32 kind = 0;
    qint32 count = 0;
    in >> page >> kind >> count;
    // Checked before the cast and the loop, so a damaged number neither becomes an unknown
    // enumerator nor drives a long loop.
    if (kind < 0 || kind > qint32(PdfDestinationKind::unknown) || count < 0 || count > 64)
        return false;
    result.pageNumber = page;
    result.kind = PdfDestinationKind(kind);
    for (qint32 i = 0; i < count; ++i) {
        bool has = false;
        double value = 0;
        in >> has >> value;
        result.values.append(has ? std::optional<double>(value) : std::nullopt);
    }
    destination = result;
    // QDataStream keeps its first error, so this one test covers the reads above.
    return in.status() == QDataStream::Ok;
}

void writeNodes(QDataStream &out, const QList<PdfOutlineNode> &nodes)
{
    // Each list starts with its length and each node is followed directly by its children, so a
    // leaf ends in a list of length 0.
    out << qint32(nodes.size());
    for (const PdfOutlineNode &node : nodes) {
        out << node.title << node.destination;
        writeNodes(out, node.children);
    }
}

bool readNodes(QDataStream &in, QList<PdfOutlineNode> &nodes, int depth)
{
    qint32 count = 0;
    in >> count;
    // The top list has depth 0, and a leaf still carries an empty list one level deeper, so 80
    // levels of nodes pass and 81 do not.
    if (count < 0 || depth > kMaxOutlineDepth || in.status() != QDataStream::Ok)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        PdfOutlineNode node;
        in >> node.title;
        // Stopping at the first failure also ends the loop early when a damaged count promises
        // more nodes than the data holds.
        if (!readDestination(in, node.destination) || !readNodes(in, node.children, depth + 1))
            return false;
        nodes.append(std::move(node));
    }
    return true;
}

int runStructureWorker(const QString &path)
{
    const PdfBackend *backend = pdfBackend();
    if (!backend)
        return 1;
    const QByteArray data = serializePdfStructure(backend->readStructure(path, {}));
    if (std::fwrite(data.constData(), 1, size_t(data.size()), stdout) != size_t(data.size()))
        return 1;
    // Buffered bytes may fail to go out only at the flush, so its result counts as well.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Runs at load time in every program that links the viewer; does nothing unless asked.
const bool runsAsStructureWorker =
    runPdfWorkerIfAsked(kWorkerVariable, "pdf-structure-worker", runStructureWorker);

} // namespace

QByteArray serializePdfStructure(const PdfDocumentStructure &structure)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Pinned to the same version as in the reader, so that Qt's own types are encoded alike on
    // both sides.
    out.setVersion(QDataStream::Qt_6_4);
    out << kStreamMagic << structure.error;
    writeNodes(out, structure.outline);
    out << qint32(structure.linksPerPage.size());
    for (const QList<PdfLink> &links : structure.linksPerPage) {
        out << qint32(links.size());
        for (const PdfLink &link : links)
            out << qint32(link.pageNumber) << link.rects << link.destination << link.address;
    }
    return data;
}

std::optional<PdfDocumentStructure> deserializePdfStructure(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    PdfDocumentStructure structure;
    quint32 magic = 0;
    in >> magic >> structure.error;
    // Empty input ends here too, as the magic then reads as 0.
    if (magic != kStreamMagic || !readNodes(in, structure.outline, 0))
        return std::nullopt;
    qint32 pages = 0;
    in >> pages;
    if (pages < 0 || in.status() != QDataStream::Ok)
        return std::nullopt;
    for (qint32 page = 0; page < pages; ++page) {
        qint32 count = 0;
        in >> count;
        if (count < 0 || in.status() != QDataStream::Ok)
            return std::nullopt;
        QList<PdfLink> links;
        for (qint32 i = 0; i < count; ++i) {
            PdfLink link;
            qint32 pageNumber = 0;
            in >> pageNumber >> link.rects;
            link.pageNumber = pageNumber;
            if (!readDestination(in, link.destination))
                return std::nullopt;
            in >> link.address;
            links.append(std::move(link));
        }
        // The address is read after readDestination() tested the status, so the page's last link
        // needs this second test.
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        structure.linksPerPage.append(std::move(links));
    }
    // Bytes left over mean that the stream is not what the writer produced, even if every field
    // could be read.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return structure;
}

QFuture<PdfDocumentStructure>
readPdfStructureInWorker(const QString &filePath, QObject *context,
                         std::function<QFuture<PdfDocumentStructure>()> fallback)
{
    // Shared because the callbacks below each hold a copy, while a QPromise can only be moved. If
    // they are all dropped before one finishes it, the future ends as cancelled.
    auto promise = std::make_shared<QPromise<PdfDocumentStructure>>();
    promise->start();
    const auto finish = [promise](PdfDocumentStructure structure) {
        promise->addResult(std::move(structure));
        promise->finish();
    };

    auto *worker = new QProcess(context);
    // Read here instead (on the reading pool, as before) when no worker could be started, or
    // when one ended normally with an answer this program cannot read (the executable was
    // replaced by another version meanwhile). A worker that crashed is not followed by the
    // same read here: it may have met a file that crashes QPDF.
    const auto readHere = [fallback = std::move(fallback), context, finish] {
        onPdfFutureResult(fallback(), context, finish);
    };
    QObject::connect(
        worker, &QProcess::finished, worker,
        [worker, context, finish, readHere](int exitCode, QProcess::ExitStatus exitStatus) {
            // Deferred, since this runs inside a signal of the worker itself.
            worker->deleteLater();
            if (exitStatus != QProcess::NormalExit) {
                PdfDocumentStructure failed;
                failed.error = QStringLiteral("The document's outline and links could not be read.");
                finish(std::move(failed));
                return;
            }
            // A nonzero exit code becomes empty output, which deserializes to nothing and so leads
            // to the fallback read.
            const QByteArray output = exitCode == 0 ? worker->readAllStandardOutput() : QByteArray();
            // Read back beside the UI: a long document has thousands of links.
            onPdfFutureResult(QtConcurrent::run([output] { return deserializePdfStructure(output); }),
                              context, [finish, readHere](std::optional<PdfDocumentStructure> structure) {
                                  if (structure)
                                      finish(std::move(*structure));
                                  else
                                      readHere();
                              });
        });
    // A document closed before its structure came stops the read.
    QObject::connect(context, &QObject::destroyed, worker, [worker] {
        // The context emits destroyed before it deletes its children, so the worker still exists
        // here. Disconnecting first keeps the kill from reaching the finished handler, which would
        // take it for a crash.
        worker->disconnect();
        worker->kill();
        worker->waitForFinished(1000);
    });
    QObject::connect(worker, &QProcess::errorOccurred, worker,
                     [worker, readHere](QProcess::ProcessError error) {
                         // A process that never started emits no finished signal, so that case is
                         // settled here. A crash emits both signals and is left to the finished
                         // handler, or the promise would be served twice.
                         if (error != QProcess::FailedToStart)
                             return;
                         worker->deleteLater();
                         readHere();
                     });
    // Below the threads that draw and search, as the in-process read was.
    startPdfWorker(*worker, kWorkerVariable, filePath, 10);
    return promise->future();
}

} // namespace quillmere
