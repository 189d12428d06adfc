#pragma once

#include "pdfviewer/pdf_outline_node.h"

#include <QList>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

class QStandardItemModel;

namespace quillmere {

class SharedPdfViewerControllerHolder;

// The Table of Content tab: the holder's outline as an expandable tree; a row goes to its
// destination keeping the zoom.
class PdfOutlineTab : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLevelIndent = 16;
    static constexpr int kToggleSlot = 24;

    explicit PdfOutlineTab(SharedPdfViewerControllerHolder &holder, QWidget *parent = nullptr);

    // The tree while the document has an outline, else null.
    QTreeView *tree() const { return m_tree; }

private:
    void scheduleRebuild();
    void rebuild();
    void showContent(QWidget *content);
    QWidget *buildTree(const QList<PdfOutlineNode> &outline);
    void activate(const QModelIndex &index);
    // Row widgets exist only for the rows on screen; a long outline costs nothing until seen.
    void scheduleRowWidgets();
    void ensureRowWidgets();
    void createRowWidget(const QModelIndex &index);
    void updateToggle(const QModelIndex &index);

    SharedPdfViewerControllerHolder &m_holder;
    // The outline the tree shows; items point into it by position.
    QList<PdfOutlineNode> m_outline;
    QList<const PdfOutlineNode *> m_entries;
    QPointer<QWidget> m_content;
    QPointer<QTreeView> m_tree;
    QStandardItemModel *m_model = nullptr;
    bool m_rowWidgetsScheduled = false;
    bool m_rebuildScheduled = false;
};

} // namespace quillmere
