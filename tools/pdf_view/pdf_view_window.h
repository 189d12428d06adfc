#pragma once

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillmere {

class PdfDocument;
class PdfImageCacheBudget;
class SharedPdfViewerControllerHolder;
class ViewerTextSearcher;
class PdfViewer;
class PdfViewerController;
struct PdfLink;
struct PdfOutlineNode;

// The developer viewer: the component on its own, with the outline, thumbnails, search, zoom
// and page controls around it.
class PdfViewWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit PdfViewWindow(const QString &filePath, QWidget *parent = nullptr);
    ~PdfViewWindow() override;

    // Once the document is shown: go to a page (when above 0) and search for a text (when given).
    void prepare(int pageNumber, const QString &query);
    // Opens the zoom popover at its toolbar button.
    void openZoomPopover();

private:
    void handleReady(const std::shared_ptr<PdfDocument> &document);
    void handleLink(const PdfLink &link);
    void fillOutline(QTreeWidgetItem *parent, const QList<PdfOutlineNode> &nodes);
    void search();
    void goToMatch(int delta);
    void refreshStatus();

    QString m_filePath;
    std::shared_ptr<PdfImageCacheBudget> m_budget;
    SharedPdfViewerControllerHolder *m_holder;
    PdfViewerController *m_controller;
    PdfViewer *m_viewer;
    ViewerTextSearcher *m_search = nullptr;
    QTreeWidget *m_outline;
    QWidget *m_thumbnails;
    QLineEdit *m_query;
    QLabel *m_page;
    QLabel *m_matches;
    QAction *m_zoomPopover = nullptr;
    int m_initialPage = 0;
    QString m_initialQuery;
};

} // namespace quillmere
