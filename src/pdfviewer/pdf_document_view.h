#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedLayout;

namespace quillmere {

class PdfDocument;

// Opens a document (a file, or one already open) and shows what `contentBuilder` makes of it
// once it is ready; until then what `loadingBuilder` gives, and `failedBuilder` when it cannot
// be opened. Thumbnail lists are built inside one of these.
class PdfDocumentView : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(const std::shared_ptr<PdfDocument> &document)>;

    explicit PdfDocumentView(QWidget *parent = nullptr);

    void setLoadingBuilder(std::function<QWidget *()> builder) { m_loadingBuilder = std::move(builder); }
    void setFailedBuilder(Builder builder) { m_failedBuilder = std::move(builder); }
    void setContentBuilder(Builder builder) { m_contentBuilder = std::move(builder); }

    void setFilePath(const QString &filePath);
    void setDocument(std::shared_ptr<PdfDocument> document);
    std::shared_ptr<PdfDocument> document() const { return m_document; }
    QWidget *content() const { return m_content; }

Q_SIGNALS:
    void documentReady(const std::shared_ptr<quillmere::PdfDocument> &document);

private:
    void rebuild();
    void showContent(QWidget *widget);

    std::shared_ptr<PdfDocument> m_document;
    std::function<QWidget *()> m_loadingBuilder;
    Builder m_failedBuilder;
    Builder m_contentBuilder;
    QStackedLayout *m_layout;
    QPointer<QWidget> m_content;
};

} // namespace quillmere
