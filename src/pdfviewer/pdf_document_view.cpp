/*
 * Shows one child widget for whatever state the held document is in. Each change of document, and
 * the loaded signal of one still loading, leads to rebuild(), which picks a builder by state and
 * passes its widget to showContent(). Setting a builder rebuilds nothing, so a builder given later
 * waits for the next rebuild().
 */
#include "pdfviewer/pdf_document_view.h"

#include "pdfviewer/pdf_document.h"

#include <QStackedLayout>

namespace quillmere {

PdfDocumentView::PdfDocumentView(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QStackedLayout(this))
{}

void PdfDocumentView::setFilePath(const QString &filePath)
{
    setDocument(filePath.isEmpty() ? nullptr : PdfDocument::open(filePath));
}

void PdfDocumentView::setDocument(std::shared_ptr<PdfDocument> document)
{
    if (document == m_document)
        return;
    // Otherwise the old document finishing its loading would still trigger a rebuild here.
    if (m_document)
        disconnect(m_document.get(), nullptr, this, nullptr);
    m_document = std::move(document);
    if (m_document && m_document->state() == PdfDocument::State::loading)
        connect(m_document.get(), &PdfDocument::loaded, this, &PdfDocumentView::rebuild);
    rebuild();
}

void PdfDocumentView::rebuild()
{
    QWidget *widget = nullptr;
    // No document counts as loading, so an empty path shows the loading widget.
    if (!m_document || m_document->state() == PdfDocument::State::loading) {
        if (m_loadingBuilder)
            widget = m_loadingBuilder();
    } else if (m_document->isReady()) {
        if (m_contentBuilder)
            widget = m_contentBuilder(m_document);
    } else if (m_failedBuilder) {
        widget = m_failedBuilder(m_document);
    }
    showContent(widget);
    if (m_document && m_document->isReady())
        Q_EMIT documentReady(m_document);
}

void PdfDocumentView::showContent(QWidget *widget)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = widget;
    if (widget) {
        m_layout->addWidget(widget);
        m_layout->setCurrentWidget(widget);
    }
}

} // namespace quillmere
