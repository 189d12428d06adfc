#pragma once

#include "models/pdf_document_config.h"
#include "models/pdf_download_failure.h"
#include "models/pdf_download_snapshot.h"

#include <QPointer>
#include <QScrollArea>

#include <optional>

class QAbstractButton;

namespace quillmere {

class LinearProgressIndicator;
class MaterialButton;
class PdfDownloadService;
class SymbolIconView;
class TextView;

// Shown where a document would be while it has no verified cached file: the preparation or
// the download with its progress, or after a failure a text for its kind and "Retry". It has
// no state of its own: it follows the service's snapshot.
class PdfDownloadStatusPage : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 420;
    static constexpr int kMargin = 24;
    static constexpr int kProgressWidth = 320;
    static constexpr char32_t kCloudOffSymbol = 0xE2C1;

    // Without a service it shows the preparing content with an unknown progress.
    PdfDownloadStatusPage(const PdfDocumentConfig &documentConfig, PdfDownloadService *service,
                          QWidget *parent = nullptr);

    bool showsFailure() const { return m_showsFailure; }
    QString titleText() const;
    QString bodyText() const;
    // "2.5 MB of 10 MB" while downloading with a known size.
    std::optional<QString> sizeText() const;
    // The bar's value; none while it runs indeterminate.
    std::optional<qreal> progressValue() const;
    QAbstractButton *retryButton() const;

    // What the user is told for each failure kind (the detailed message goes to the log).
    static QString failureText(PdfDownloadFailure failure);

private:
    void rebuild();
    void showPreparing(const std::optional<PdfDownloadSnapshot> &snapshot);
    void showFailure(const PdfDownloadSnapshot &snapshot);

    PdfDocumentConfig m_config;
    QPointer<PdfDownloadService> m_service;
    bool m_showsFailure = false;

    QWidget *m_preparing;
    LinearProgressIndicator *m_progress;
    TextView *m_preparingTitle;
    TextView *m_size;
    TextView *m_preparingBody;

    QWidget *m_failure;
    SymbolIconView *m_failureIcon;
    TextView *m_failureTitle;
    TextView *m_failureBody;
    MaterialButton *m_retry;
};

} // namespace quillmere
