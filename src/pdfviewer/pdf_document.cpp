#include "pdfviewer/pdf_document.h"

#include "pdfviewer/pdf_backend.h"
#include "pdfviewer/pdf_future_result.h"
#include "pdfviewer/pdf_image_memory.h"
#include "pdfviewer/pdf_structure_worker.h"
#include "pdfviewer/pdf_text_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <future>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace quillmere {

namespace {

struct OpenResult
{
    bool ok = false;
    QString error;
    int pageCount = 0;
    QList<QSizeF> pageSizes;
};

constexpr int kPagesMeasuredAtOpening = 16;
constexpr int kLoadProgressIntervalMs = 100;
// The longest the structure read waits for the first page image.
constexpr int kStructureWaitMs = 300;

// Background reading (the outline and links of every page) runs below the threads that
// draw, search and answer the reader, so that it fills idle time instead of taking theirs;
// at nice 10 it still gets about a tenth of a busy core, so it cannot be starved. Its own
// threads, since a thread's nice value cannot be lowered again.
QThreadPool &backgroundPool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        // As for the global pool: a read still running ends before the application object
        // goes, not among the static destructors after it.
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

void runInBackground(std::function<void()> work)
{
    backgroundPool().start([work = std::move(work)] {
#ifdef Q_OS_LINUX
        static thread_local const bool lowered = [] {
            return setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10) == 0;
        }();
        Q_UNUSED(lowered);
#endif
        work();
    });
}

// The document's file, telling how far into it PDFium has read: the loading banner shows
// that amount while a document opens.
class ReadCountingFile : public QFile
{
public:
    ReadCountingFile(const QString &path, std::shared_ptr<std::atomic<qint64>> furthest, QObject *parent)
        : QFile(path, parent)
        , m_furthest(std::move(furthest))
    {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 start = pos();
        const qint64 read = QFile::readData(data, maxSize);
        if (read > 0) {
            qint64 known = m_furthest->load();
            while (start + read > known && !m_furthest->compare_exchange_weak(known, start + read)) {
            }
        }
        return read;
    }

private:
    std::shared_ptr<std::atomic<qint64>> m_furthest;
};
constexpr int kPagesMeasuredPerJob = 200;

QString describeError(PdfLoadError error)
{
    switch (error) {
    case PdfLoadError::none:
        return QStringLiteral("the document has no pages it can show");
    case PdfLoadError::fileNotFound:
        return QStringLiteral("file not found or not readable");
    case PdfLoadError::invalidFileFormat:
        return QStringLiteral("not a valid PDF file");
    case PdfLoadError::incorrectPassword:
        return QStringLiteral("the document is protected by a password");
    case PdfLoadError::unsupportedSecurityScheme:
        return QStringLiteral("unsupported security scheme");
    case PdfLoadError::dataNotYetAvailable:
        return QStringLiteral("incomplete document");
    case PdfLoadError::engineUnavailable:
        return QStringLiteral("the PDF engine could not be loaded (%1)").arg(pdfBackendError());
    case PdfLoadError::unknown:
        break;
    }
    return QStringLiteral("the document could not be opened");
}

QHash<QString, std::weak_ptr<PdfDocument>> &openDocuments()
{
    static QHash<QString, std::weak_ptr<PdfDocument>> documents;
    return documents;
}

qint64 fileStamp(const QFileInfo &info)
{
    return info.lastModified().toMSecsSinceEpoch() ^ (info.size() << 20);
}

} // namespace

QImage pdfOpaqueWhite(QImage image)
{
    if (image.isNull())
        return image;
    // A page image is composed into a buffer of its own (see pdf_image_memory.h), and the
    // engine's image goes back to its thread's arena at once, for the next render to reuse; a
    // small one (a thumbnail) is made opaque in place.
    QImage page = image.sizeInBytes() >= kPooledImageMinimumBytes
                      ? newPageImage(image.size(), QImage::Format_ARGB32_Premultiplied)
                      : QImage();
    QPainter painter;
    if (page.isNull()) {
        page = std::move(image);
        painter.begin(&page);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(page.rect(), Qt::white);
    } else {
        page.setDevicePixelRatio(image.devicePixelRatio());
        page.fill(Qt::white);
        painter.begin(&page);
        painter.drawImage(0, 0, image);
    }
    painter.end();
    page.reinterpretAsFormat(QImage::Format_RGB32);
    return page;
}

std::shared_ptr<PdfDocument> PdfDocument::open(const QString &filePath, const QString &textIndexPath)
{
    const QFileInfo info(filePath);
    const QString key = info.absoluteFilePath();
    auto &documents = openDocuments();
    if (auto existing = documents.value(key).lock()) {
        if (existing->m_fileStamp == fileStamp(info) && existing->m_state != State::failed) {
            if (!textIndexPath.isEmpty())
                existing->m_textStore->setIndexPath(textIndexPath);
            return existing;
        }
    }
    std::shared_ptr<PdfDocument> document(new PdfDocument(key));
    document->m_textStore->setIndexPath(textIndexPath);
    document->m_fileSize = info.exists() ? info.size() : 0;
    document->m_fileStamp = fileStamp(info);
    documents.insert(key, document);
    document->start();
    return document;
}

PdfDocument::PdfDocument(const QString &filePath)
    : m_filePath(filePath)
    , m_engine(std::make_unique<PdfEngine>())
{
    m_textStore = std::make_unique<PdfTextStore>(this);
}

PdfDocument::~PdfDocument()
{
    auto &documents = openDocuments();
    auto found = documents.find(m_filePath);
    if (found != documents.end() && found->expired())
        documents.erase(found);
}

void PdfDocument::start()
{
    const QString path = m_filePath;
    const std::shared_ptr<std::atomic<qint64>> furthest = m_bytesRead;
    QFuture<OpenResult> opened =
        m_engine->submit<OpenResult>(PdfJobPriority::visible, [path, furthest](PdfEngineDocument &document) {
            OpenResult result;
            // The file goes with the engine's document, which reads pages from it later.
            auto file = std::make_unique<ReadCountingFile>(path, furthest, nullptr);
            if (!file->open(QIODevice::ReadOnly)) {
                result.error = describeError(PdfLoadError::fileNotFound);
                return result;
            }
            if (const PdfLoadError error = document.load(std::move(file)); error != PdfLoadError::none) {
                result.error = describeError(error);
                return result;
            }
            // Reading a page's size costs Qt PDF about a tenth of a millisecond, so a long
            // document opens with the first pages measured and the others taken to be like the
            // first; the rest are measured in the background (readRemainingPageSizes).
            const int count = document.pageCount();
            result.pageCount = count;
            for (int i = 0; i < std::min(count, kPagesMeasuredAtOpening); ++i)
                result.pageSizes.append(document.pagePointSize(i));
            result.ok = true;
            return result;
        });
    // While the document opens, how far it has been read is told every tenth of a second.
    auto *progress = new QTimer(this);
    progress->setInterval(kLoadProgressIntervalMs);
    connect(progress, &QTimer::timeout, this, [this] {
        const qint64 read = bytesLoaded();
        if (read != m_reportedBytesLoaded) {
            m_reportedBytesLoaded = read;
            Q_EMIT bytesLoadedChanged(read);
        }
    });
    progress->start();
    onPdfFutureResult(opened, this, [this, progress](OpenResult result) {
        progress->deleteLater();
        m_state = result.ok ? State::ready : State::failed;
        m_errorString = result.error;
        if (result.ok) {
            m_pageSizes = result.pageSizes;
            const QSizeF provisional = m_pageSizes.value(0, QSizeF(612, 792));
            while (m_pageSizes.size() < result.pageCount)
                m_pageSizes.append(provisional);
            m_pageSizesFinal = m_pageSizes.size() == result.pageSizes.size();
            if (!m_pageSizesFinal)
                readRemainingPageSizes(int(result.pageSizes.size()));
            m_textStore->start();
        }
        Q_EMIT loaded(result.ok);
    });
}

void PdfDocument::readRemainingPageSizes(int from)
{
    const int count = pageCount();
    const int to = std::min(count, from + kPagesMeasuredPerJob);
    QFuture<QList<QSizeF>> sizes =
        m_engine->submit<QList<QSizeF>>(PdfJobPriority::prefetch, [from, to](PdfEngineDocument &document) {
            QList<QSizeF> result;
            for (int i = from; i < to; ++i)
                result.append(document.pagePointSize(i));
            return result;
        });
    onPdfFutureResult(sizes, this, [this, from, to, count](QList<QSizeF> result) {
        for (int i = 0; i < result.size() && from + i < m_pageSizes.size(); ++i) {
            if (!result[i].isEmpty() && result[i] != m_pageSizes[from + i]) {
                m_pageSizes[from + i] = result[i];
                m_pageSizesDiffer = true;
            }
        }
        if (to < count) {
            readRemainingPageSizes(to);
            return;
        }
        m_pageSizesFinal = true;
        if (m_pageSizesDiffer)
            Q_EMIT pageSizesChanged();
    });
}

QSizeF PdfDocument::pageSize(int pageIndex) const
{
    return pageIndex >= 0 && pageIndex < m_pageSizes.size() ? m_pageSizes.at(pageIndex) : QSizeF();
}

QFuture<QImage> PdfDocument::render(const PdfRenderRequest &request, PdfJobPriority priority)
{
    QFuture<QImage> image = m_engine->submit<QImage>(priority, [request](PdfEngineDocument &document) {
        if (request.pageIndex < 0 || request.pageIndex >= document.pageCount() || request.fullSize.isEmpty())
            return QImage();
        const QRect whole(QPoint(), request.fullSize);
        const QRect region = request.region.isNull() ? whole : request.region.intersected(whole);
        if (region.isEmpty())
            return QImage();
        // Where the pictures are is read beside the render, on a second core, so that dark
        // pages cost little more than light ones.
        std::future<std::optional<QList<QRectF>>> pictureAreas;
        if (!request.colors.isAsPrinted())
            pictureAreas = std::async(std::launch::async, [&document, index = request.pageIndex] {
                return document.imageAreas(index);
            });
        QImage page = pdfOpaqueWhite(document.render(
            request.pageIndex, request.fullSize, region == whole ? QRect() : region, request.annotations));
        page.setDevicePixelRatio(request.devicePixelRatio);
        if (page.isNull() || request.colors.isAsPrinted())
            return page;
        // Pictures stay as they are; a page whose content cannot be read is recoloured whole.
        QList<QRect> pictures;
        if (const std::optional<QList<QRectF>> areas = pictureAreas.get()) {
            const double width = request.fullSize.width();
            const double height = request.fullSize.height();
            for (const QRectF &area : *areas) {
                const QRectF pixels(area.x() * width, area.y() * height, area.width() * width,
                                    area.height() * height);
                pictures.append(pixels.toAlignedRect().translated(-region.topLeft()));
            }
        }
        recolorPdfPage(page, request.colors, pictures);
        return page;
    });
    if (!m_imageRendered && !m_watchingFirstImage) {
        m_watchingFirstImage = true;
        // Whichever way the job ends (done, cancelled, failed), the first page has had its go.
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            watcher->deleteLater();
            noteImageRendered();
        });
        watcher->setFuture(image);
    }
    return image;
}

void PdfDocument::noteImageRendered()
{
    m_imageRendered = true;
    startStructureRead();
}

QCoro::Task<std::optional<QImage>> PdfDocument::renderRegion(PdfRenderRequest request,
                                                             PdfJobPriority priority)
{
    QFuture<QImage> future = render(request, priority);
    co_await future;
    if (future.isCanceled() || future.resultCount() == 0)
        co_return std::nullopt;
    QImage image = future.result();
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

QFuture<PdfDocumentStructure> PdfDocument::structure()
{
    if (!m_structure) {
        auto promise = std::make_shared<QPromise<PdfDocumentStructure>>();
        promise->start();
        m_structure = promise->future();
        m_readStructure = [this, path = m_filePath, promise] {
            const auto readHere = [path] {
                auto here = std::make_shared<QPromise<PdfDocumentStructure>>();
                here->start();
                runInBackground([path, here] {
                    PdfDocumentStructure structure;
                    if (const PdfBackend *backend = pdfBackend())
                        structure = backend->readStructure(path, {});
                    else
                        structure.error = describeError(PdfLoadError::engineUnavailable);
                    here->addResult(structure);
                    here->finish();
                });
                return here->future();
            };
            onPdfFutureResult(readPdfStructureInWorker(path, this, readHere), this,
                              [promise](PdfDocumentStructure structure) {
                                  promise->addResult(std::move(structure));
                                  promise->finish();
                              });
        };
        if (m_imageRendered)
            startStructureRead();
        else
            QTimer::singleShot(kStructureWaitMs, this, &PdfDocument::startStructureRead);
    }
    return *m_structure;
}

void PdfDocument::startStructureRead()
{
    if (auto read = std::exchange(m_readStructure, {}))
        read();
}

QCoro::Task<QList<PdfOutlineNode>> PdfDocument::loadOutline()
{
    QFuture<PdfDocumentStructure> future = structure();
    co_await future;
    const PdfDocumentStructure structure = future.result();
    // A file QPDF cannot read at all has no outline to offer: say so instead of "empty".
    if (structure.outline.isEmpty() && structure.linksPerPage.isEmpty() && !structure.error.isEmpty())
        throw std::runtime_error(structure.error.toStdString());
    co_return structure.outline;
}

QCoro::Task<QList<PdfLink>> PdfDocument::loadPageLinks(int pageIndex)
{
    QFuture<PdfDocumentStructure> future = structure();
    co_await future;
    const auto &links = future.result().linksPerPage;
    co_return pageIndex >= 0 && pageIndex < links.size() ? links.at(pageIndex) : QList<PdfLink>();
}

} // namespace quillmere
