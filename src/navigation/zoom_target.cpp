/*
 * Defines the destructor of the abstract zoom interface out of line.
 */
#include "navigation/zoom_target.h"

namespace quillmere {

ZoomTarget::~ZoomTarget() = default;

} // namespace quillmere
