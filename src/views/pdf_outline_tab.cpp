/*
 * Shows a single label, centred in the tab, saying that the table of content becomes available
 * once the PDF loads.
 */
#include "views/pdf_outline_tab.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillmere {

PdfOutlineTab::PdfOutlineTab(SharedPdfViewerControllerHolder &, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Table of content becomes available once the PDF loads."), this),
                      0, Qt::AlignCenter);
}

} // namespace quillmere
