#pragma once

#include <QtGlobal>

namespace quillmere {

// The platform whose conventions apply (modifier names, menu key equivalents). The build
// fixes it; tests pass another one where a function takes it as a parameter.
enum class TargetPlatform { linuxDesktop, windows, macOS, iOS, android };

constexpr TargetPlatform currentTargetPlatform()
{
#if defined(Q_OS_MACOS)
    return TargetPlatform::macOS;
#elif defined(Q_OS_IOS)
    return TargetPlatform::iOS;
#elif defined(Q_OS_WIN)
    return TargetPlatform::windows;
#elif defined(Q_OS_ANDROID)
    return TargetPlatform::android;
#else
    return TargetPlatform::linuxDesktop;
#endif
}

// macOS and iOS show modifier symbols and use Command as the primary modifier.
constexpr bool isApplePlatform(TargetPlatform platform)
{
    return platform == TargetPlatform::macOS || platform == TargetPlatform::iOS;
}

} // namespace quillmere
