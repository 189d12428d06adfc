/*
 * Converts colours between packed sRGB, linear RGB, XYZ and L*, and between packed values and hex
 * text. The way in is linearized() for each channel, then a matrix to XYZ; the way out is the
 * opposite matrix, then delinearized(), which rounds and clamps. L* depends on Y alone, so
 * argbFromLstar() can give back no more than a grey. The functions hold no state.
 */
#include "theme/color/argb.h"

#include <algorithm>
#include <cmath>

namespace quillmere::color {

namespace {

// The middle row gives Y. Its weights add up to 1, so white comes out as Y = 100 and a grey's Y
// equals its linear channel value.
constexpr std::array<Vec3, 3> kSrgbToXyz = {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

constexpr std::array<Vec3, 3> kXyzToSrgb = {{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};

// The two constants multiply to 8, so both branches of labF() give 24 / 116 at the threshold and
// the curve has no jump there. That point is L* 8.
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

double labF(double t)
{
    return t > kLabEpsilon ? std::pow(t, 1.0 / 3.0) : (kLabKappa * t + 16.0) / 116.0;
}

double labInvf(double ft)
{
    const double ft3 = ft * ft * ft;
    return ft3 > kLabEpsilon ? ft3 : (116.0 * ft - 16.0) / kLabKappa;
}

} // namespace

double linearized(int rgbComponent)
{
    const double normalized = rgbComponent / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double trueDelinearized(double rgbComponent)
{
    // A negative component, from a colour outside sRGB, takes the linear branch, so pow() is not
    // given a negative base; delinearized() then clamps the result to 0.
    const double normalized = rgbComponent / 100.0;
    const double encoded =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

int delinearized(double rgbComponent)
{
    return std::clamp(int(std::round(trueDelinearized(rgbComponent))), 0, 255);
}

uint32_t argbFromLinrgb(const Vec3 &linrgb)
{
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 matrixMultiply(const Vec3 &v, const std::array<Vec3, 3> &matrix)
{
    Vec3 out{};
    for (size_t row = 0; row < 3; ++row)
        out[row] = matrix[row][0] * v[0] + matrix[row][1] * v[1] + matrix[row][2] * v[2];
    return out;
}

Vec3 xyzFromArgb(uint32_t argb)
{
    const Vec3 linrgb{linearized(redFromArgb(argb)), linearized(greenFromArgb(argb)),
                      linearized(blueFromArgb(argb))};
    return matrixMultiply(linrgb, kSrgbToXyz);
}

uint32_t argbFromXyz(double x, double y, double z)
{
    return argbFromLinrgb(matrixMultiply({x, y, z}, kXyzToSrgb));
}

Vec3 whitePointD65()
{
    return {95.047, 100.0, 108.883};
}

double yFromLstar(double lstar)
{
    return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

double lstarFromArgb(uint32_t argb)
{
    return lstarFromY(xyzFromArgb(argb)[1]);
}

uint32_t argbFromLstar(double lstar)
{
    // L* 50 is Y 18.4, which encodes to 119, so the result is 0xFF777777.
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

double sanitizeDegrees(double degrees)
{
    // fmod() keeps the sign of its input: -30 stays -30 and then becomes 330, while 725 becomes 5.
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

std::string hexFromArgb(uint32_t argb)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kDigits[(argb >> shift) & 0xF];
    return out;
}

std::optional<uint32_t> argbFromHex(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    // Exactly six digits fill 24 bits, so the shifts below cannot overflow into the alpha byte.
    if (text.size() != 6)
        return std::nullopt;
    uint32_t rgb = 0;
    for (char ch : text) {
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return std::nullopt;
        rgb = (rgb << 4) | uint32_t(digit);
    }
    return 0xFF000000u | rgb;
}

} // namespace quillmere::color
