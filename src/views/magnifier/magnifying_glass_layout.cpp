/*
 * Computes the geometry of the glass without touching a widget: where the lens stands for a tip,
 * which square it enlarges, how it reacts to dragging, and where the pill sits. compute() takes an
 * angle, given or automatic, and places the centre along it; the other methods derive their
 * results from the stored tip, centre and radius. Angles are radians with y pointing down, so
 * -pi/2 is straight up. Limits are applied separately: the radius from a rim drag comes back
 * unclamped.
 */
#include "views/magnifier/magnifying_glass_layout.h"

#include <QLineF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmere {

namespace {
constexpr double kPi = std::numbers::pi;

// One coordinate of a cubic Bezier curve whose end points are fixed at 0 and 1, which is why the
// term for the start point is absent.
double bezierComponent(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Tiny components are snapped to zero: cos(pi/2) is about 6e-17 in floating point, and without
// this a lens straight above its tip would be off by a rounding error.
QPointF directionOf(double angle)
{
    double x = std::cos(angle);
    double y = std::sin(angle);
    if (std::abs(x) < 1e-9)
        x = 0;
    if (std::abs(y) < 1e-9)
        y = 0;
    return {x, y};
}
} // namespace

double glassEase(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    // x(s) is monotonic for these control points: find s by bisection, then y(s).
    double lo = 0;
    double hi = 1;
    // Forty halvings narrow the interval to about 1e-12.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (bezierComponent(mid, 0.42, 0.58) < t ? lo : hi) = mid;
    }
    return bezierComponent((lo + hi) / 2, 0, 1);
}

double MagnifyingGlassLayout::automaticAngle(QPointF tip, QSizeF screenSize, double diameter, double topInset)
{
    const double r = diameter / 2;
    const double d = r + kGlassRimWidth;
    const double e = 2 * d;
    const double width = screenSize.width();
    // For diameter 180, d is 95.5 and e is 191: the left weight is 0 from tip.x = 286.5 on and
    // reaches 1 at 191. Left alone turns the angle to 0 (lens to the right), right alone to -pi,
    // and neither leaves -pi/2. On a narrow screen both weights can act and offset each other.
    const double left = glassEase((e - (tip.x() - d)) / (e / 2));
    const double right = glassEase((e - (width - tip.x() - d)) / (e / 2));
    double a = (left - right) * kPi / 2 - kPi / 2;
    // Measured from the upper edge of the rim at the angle found so far, not from the tip, so a
    // lens already swung aside turns down later.
    const double top =
        glassEase((e - (tip.y() + std::sin(a) * (kGlassArrowLength + d) - d - topInset)) / (e / 2));
    if (top > 0) {
        // Below the tip, turning through the side the lens already leans to.
        double target;
        // Both targets point straight down; they differ by a full turn, so that the blend passes
        // through the left side for one and the right side for the other. An upright lens goes by
        // the half of the screen its tip is in.
        if (a < -kPi / 2)
            target = -3 * kPi / 2;
        else if (a > -kPi / 2)
            target = kPi / 2;
        else
            target = tip.x() > width / 2 ? -3 * kPi / 2 : kPi / 2;
        a += top * (target - a);
    }
    return a;
}

MagnifyingGlassLayout MagnifyingGlassLayout::compute(std::optional<double> angleOverride, QPointF tip,
                                                     QSizeF screenSize, double diameter, double topInset)
{
    const double a = angleOverride.value_or(automaticAngle(tip, screenSize, diameter, topInset));
    const double r = diameter / 2;
    const double reach = kGlassArrowLength + r + kGlassRimWidth;
    return {tip, tip + directionOf(a) * reach, r};
}

QRectF MagnifyingGlassLayout::lensRect() const
{
    return {center - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)};
}

QRectF MagnifyingGlassLayout::sourceRect(double magnification) const
{
    // Radius 90 at magnification 2 gives a square of side 90 around the tip, which fills the lens
    // of 180.
    const double half = radius / magnification;
    return {tip - QPointF(half, half), QSizeF(2 * half, 2 * half)};
}

double MagnifyingGlassLayout::angle() const
{
    return std::atan2(center.y() - tip.y(), center.x() - tip.x());
}

double MagnifyingGlassLayout::arrowAngle() const
{
    return std::atan2(tip.y() - center.y(), tip.x() - center.x());
}

bool MagnifyingGlassLayout::isOnEdge(QPointF point, bool touch) const
{
    const double tolerance = touch ? 12 : 2;
    const double distance = QLineF(center, point).length();
    // For radius 90 the mouse band is 88 to 97.5 from the centre, the touch band 78 to 107.5.
    return distance >= radius - tolerance && distance <= radius + kGlassRimWidth + tolerance;
}

Qt::CursorShape MagnifyingGlassLayout::resizeCursorAt(QPointF point) const
{
    const double degrees = std::atan2(point.y() - center.y(), point.x() - center.x()) * 180 / kPi;
    const int octant = int(std::lround(degrees / 45));
    // Opposite directions share a cursor, and the double modulo also folds negatives: -135 degrees
    // is octant -3, which becomes 1, the same as 45 degrees.
    switch (((octant % 4) + 4) % 4) {
    case 0:
        return Qt::SizeHorCursor;
    case 1:
        return Qt::SizeFDiagCursor;
    case 2:
        return Qt::SizeVerCursor;
    default:
        return Qt::SizeBDiagCursor;
    }
}

std::optional<double> steppedMagnification(bool up, double current)
{
    const auto steps = kGlassMagnifications;
    // The 0.001 lets a value a rounding error above a step still match it. From 2.0 this finds
    // index 1, so up gives 2.5 and down 1.5. A value past the last step counts as the last.
    const auto found =
        std::find_if(steps.begin(), steps.end(), [current](double step) { return step >= current - 0.001; });
    const int index = found == steps.end() ? int(steps.size()) - 1 : int(found - steps.begin());
    const int next = up ? index + 1 : index - 1;
    if (next < 0 || next >= int(steps.size()))
        return std::nullopt;
    return steps.at(std::size_t(next));
}

double nearestMagnification(double value)
{
    double best = kGlassMagnifications.front();
    for (const double step : kGlassMagnifications) {
        // Strictly closer only: on a tie the smaller (earlier) step stays.
        if (std::abs(step - value) < std::abs(best - value) - 1e-12)
            best = step;
    }
    return best;
}

double glassRadiusForRimDrag(QPointF tip, std::optional<double> settleAngle, QPointF pointer,
                             double rimGrabOffset)
{
    // Solves |v - u(r + L)| = r + g for r, with L the distance from tip to lens; the squares of r
    // cancel and leave a linear equation. Straight up with g = 0 and the pointer 203.5 above the
    // tip, it gives 180 * 180 / 360 = 90.
    const QPointF u = directionOf(settleAngle.value_or(-kPi / 2));
    const QPointF v = pointer - tip;
    const double c = dot(u, v);
    const double g = rimGrabOffset;
    const double denominator = 2 * (c + g - kGlassTipToLens);
    // Near or below zero the quotient blows up or changes sign, so the smallest allowed radius is
    // returned instead.
    if (denominator < 1)
        return 60;
    return (dot(v, v) - 2 * kGlassTipToLens * c + kGlassTipToLens * kGlassTipToLens - g * g) / denominator;
}

double clampGlassDiameter(double diameter)
{
    return std::clamp(diameter, kGlassMinDiameter, kGlassMaxDiameter);
}

QPointF clampIntoRect(QPointF point, const QRectF &rect)
{
    // std::clamp needs its lower bound not above the upper one; the max keeps that true for a
    // rectangle of negative size, which yields its left or top.
    return {std::clamp(point.x(), rect.left(), std::max(rect.left(), rect.right())),
            std::clamp(point.y(), rect.top(), std::max(rect.top(), rect.bottom()))};
}

double settledAngle(double frozen, double automatic, double t)
{
    // The difference wrapped into -pi...pi, so the lens turns the short way.
    const double difference =
        std::fmod(std::fmod(automatic - frozen + kPi, 2 * kPi) + 2 * kPi, 2 * kPi) - kPi;
    return frozen + difference * glassEase(t);
}

QPointF glassPillTopLeft(const MagnifyingGlassLayout &layout, QSizeF size)
{
    // The pill sits 135 degrees from the arrow, at the upper right when the arrow points down.
    // There its lower left corner reaches 12 left of and 8 below the anchor on the rim, so the two
    // overlap.
    const double b = layout.arrowAngle() - 3 * kPi / 4;
    const QPointF w(std::cos(b), std::sin(b));
    const QPointF anchor = layout.center + w * (layout.radius + kGlassRimWidth);
    const double halfW = size.width() / 2;
    const double halfH = size.height() / 2;
    return anchor - QPointF(halfW - w.x() * (halfW - 12) * std::numbers::sqrt2,
                            halfH - w.y() * (halfH - 8) * std::numbers::sqrt2);
}

QString magnificationLabel(double magnification)
{
    return QString::number(magnification) + QChar(0x00D7);
}

} // namespace quillmere
