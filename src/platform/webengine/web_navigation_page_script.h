#pragma once

#include <QString>

namespace quillmere {

// The application's script in every page of an embedded web view. It lives in a script world
// of its own, where the page's scripts can neither see nor replace it, and defines
// window.__quillmereNavigation there: scrollToEdge(bottom), scrollPage(direction),
// requestText() (answers { id, text, visibleStart }: the page's visible text, an identifier
// of that text and where the part in view begins), clearSearch(), highlight(id, ranges,
// current, scroll) and setCurrent(id, index, scroll). Ranges are offsets into the text given
// with that id; a page whose text changed since ignores them.
QString webNavigationPageScript();

} // namespace quillmere
