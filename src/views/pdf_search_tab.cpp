/*
 * Shows a single label, centred in the tab, saying that search becomes available once the PDF
 * loads.
 */
#include "views/pdf_search_tab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

PdfSearchTab::PdfSearchTab(SharedPdfViewerControllerHolder &, FocusRequest &, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Search becomes available once the PDF loads."), this), 0,
                      Qt::AlignCenter);
}

} // namespace quillmere
