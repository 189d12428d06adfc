#pragma once

namespace quillmere {

// How the application picks light or dark: following the desktop, or fixed by the user.
enum class ThemeMode { system, light, dark };

} // namespace quillmere
