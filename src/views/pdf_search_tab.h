#pragma once

#include <QWidget>

namespace quillmere {

class FocusRequest;
class SharedPdfViewerControllerHolder;

// The Search tab of the PDF navigation popover: the search field over the holder's current
// text searcher and the matches grouped by page. A new searcher gets a fresh tab.
class PdfSearchTab : public QWidget
{
    Q_OBJECT

public:
    PdfSearchTab(SharedPdfViewerControllerHolder &holder, FocusRequest &focusRequest, QWidget *parent = nullptr);
};

} // namespace quillmere
