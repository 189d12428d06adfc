#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Colour-space helpers shared by the CAM16 / HCT code. Colours are 0xAARRGGBB.
// Linear RGB components and XYZ are on a 0..100 scale, L* (tone) on 0..100.
namespace quillmere::color {

using Vec3 = std::array<double, 3>;

constexpr uint32_t argbFromRgb(int red, int green, int blue)
{
    return 0xFF000000u | (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF);
}
constexpr int alphaFromArgb(uint32_t argb)
{
    return int((argb >> 24) & 0xFF);
}
constexpr int redFromArgb(uint32_t argb)
{
    return int((argb >> 16) & 0xFF);
}
constexpr int greenFromArgb(uint32_t argb)
{
    return int((argb >> 8) & 0xFF);
}
constexpr int blueFromArgb(uint32_t argb)
{
    return int(argb & 0xFF);
}

// sRGB transfer function: 0..255 channel to 0..100 linear, and back (rounded, clamped).
double linearized(int rgbComponent);
int delinearized(double rgbComponent);
// Same as delinearized() but unrounded, on a 0..255 scale.
double trueDelinearized(double rgbComponent);

uint32_t argbFromLinrgb(const Vec3 &linrgb);
Vec3 xyzFromArgb(uint32_t argb);
uint32_t argbFromXyz(double x, double y, double z);
Vec3 whitePointD65();

// L* and Y measure the same luminance; L* is the perceptual (linear-looking) scale.
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(uint32_t argb);
// The grey with this L*.
uint32_t argbFromLstar(double lstar);

// Degrees in [0, 360).
double sanitizeDegrees(double degrees);
Vec3 matrixMultiply(const Vec3 &v, const std::array<Vec3, 3> &matrix);

// "#RRGGBB" (upper case), alpha dropped.
std::string hexFromArgb(uint32_t argb);
// Accepts "#RRGGBB" or "RRGGBB" in either case; the result is opaque.
std::optional<uint32_t> argbFromHex(std::string_view text);

} // namespace quillmere::color
