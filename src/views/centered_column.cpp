/*
 * Puts a stretch, a width-capped widget and a second stretch side by side in a horizontal layout.
 */
#include "views/centered_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace quillmere {

QVBoxLayout *centeredColumn(QWidget *content, int padding, int maxWidth)
{
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->setSpacing(0);
    auto *column = new QWidget;
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addStretch(1);
    // With factors 1, 100 and 1 the column takes nearly all the width until `maxWidth` caps it;
    // the stretches share the rest.
    outer->addWidget(column, 100);
    outer->addStretch(1);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace quillmere
