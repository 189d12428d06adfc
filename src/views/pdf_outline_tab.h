#pragma once

#include <QWidget>

namespace quillmere {

class SharedPdfViewerControllerHolder;

// The Table of Content tab: the holder's outline as an expandable tree; a row goes to its
// destination keeping the zoom.
class PdfOutlineTab : public QWidget
{
    Q_OBJECT

public:
    explicit PdfOutlineTab(SharedPdfViewerControllerHolder &holder, QWidget *parent = nullptr);
};

} // namespace quillmere
