#pragma once

namespace quillmere {

// Assistive technologies see the search result list as a list of its measured rows (the rows
// not measured yet are not shown either): page headers as headings, matches as items, the
// current match selected. Installs the factory that provides this, once per process.
void installSearchResultListAccessibleFactory();

} // namespace quillmere
