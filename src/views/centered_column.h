#pragma once

class QVBoxLayout;
class QWidget;

namespace quillmere {

// Lays `content` out as one column at most `maxWidth` wide, centred, `padding` from every
// edge, and answers the column's (empty, unspaced) layout for the page to fill.
QVBoxLayout *centeredColumn(QWidget *content, int padding, int maxWidth);

} // namespace quillmere
