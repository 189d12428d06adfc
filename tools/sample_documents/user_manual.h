#pragma once

#include "document_layout.h"

namespace quillmere::samples {

// The "User's Manual": Quillmere's own features and keyboard shortcuts, at its natural length,
// with the same kinds of outline entries, destinations and links as the handbook.
DocumentPlan userManualPlan();

} // namespace quillmere::samples
