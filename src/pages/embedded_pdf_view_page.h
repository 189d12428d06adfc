#pragma once

#include "models/pdf_document_config.h"
#include "models/pdf_page_distribution.h"
#include "pdfviewer/pdf_viewer_params.h"
#include "platform/ui/external_url_launcher.h"

#include <QPointer>
#include <QWidget>

namespace quillmere {

class HandbookPageIndicatorOverlay;
class PdfViewer;
class PdfViewerVisibility;
class SharedPdfViewerControllerHolder;

// One cached document in the PDF viewer: the page distribution of the document's navigation
// state, link handling, page keys, the page indicator, and the holder kept informed of the
// document and its outline. The viewer stops rendering while the page's tab is hidden.
class EmbeddedPdfViewPage : public QWidget
{
    Q_OBJECT

public:
    EmbeddedPdfViewPage(QString filePath, PdfDocumentConfig documentConfig,
                        SharedPdfViewerControllerHolder &holder, QWidget *parent = nullptr);
    ~EmbeddedPdfViewPage() override;

    QString filePath() const { return m_filePath; }
    // Null when the path was refused (the error banner shows instead).
    PdfViewer *viewer() const { return m_viewer; }
    bool isViewerVisible() const { return m_isVisible; }

    // The viewer parameters for a distribution, as the page gives them.
    PdfViewerParams viewerParams(PdfPageDistribution distribution);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followVisibility();
    void applyDistribution(PdfPageDistribution distribution);
    void applySearcherActivity();
    void takeKeyboardFocus();
    void showTransientFailure();

    QString m_filePath;
    PdfDocumentConfig m_config;
    SharedPdfViewerControllerHolder &m_holder;
    PdfViewer *m_viewer = nullptr;
    QWidget *m_errorBanner = nullptr;
    HandbookPageIndicatorOverlay *m_indicator = nullptr;
    QPointer<PdfViewerVisibility> m_visibility;
    bool m_isVisible = true;
    bool m_everShown = false;
    ExternalUrlLauncher m_launcher = &openUrlInExternalApplication;
};

// The loading banner's amount: "1.5 MB loaded" or "1.5 / 12.0 MB" (units of 1,048,576 bytes).
QString pdfLoadingAmountText(qint64 loadedBytes, std::optional<qint64> totalBytes);

} // namespace quillmere
