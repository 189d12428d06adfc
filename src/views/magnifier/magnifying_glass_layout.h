#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <Qt>
#include <array>
#include <optional>

namespace quillmere {

// The loupe's shape: a round lens on a rim, with an arrow whose tip marks the point that is
// enlarged.
inline constexpr double kGlassRimWidth = 5.5;
inline constexpr double kGlassArrowLength = 18;
// From the tip to the lens edge along the axis.
inline constexpr double kGlassTipToLens = kGlassRimWidth + kGlassArrowLength;
inline constexpr double kGlassRingWidth = 4;
// The lens takes pointers a little beyond its rim.
inline constexpr double kGlassHitMargin = kGlassRimWidth + 12;
inline constexpr double kGlassMinDiameter = 120;
inline constexpr double kGlassMaxDiameter = 320;
inline constexpr double kGlassDefaultDiameter = 180;
inline constexpr std::array<double, 5> kGlassMagnifications{1.5, 2.0, 2.5, 3.0, 4.0};

// Standard ease-in-out (cubic 0.42, 0, 0.58, 1) of a value clamped to 0...1.
double glassEase(double t);

// Where the lens stands for one tip: above it, swung aside near the left and right edges and
// below it near the top.
struct MagnifyingGlassLayout
{
    QPointF tip;
    QPointF center;
    double radius = kGlassDefaultDiameter / 2;

    // `angleOverride` replaces the automatic direction (radians, screen y downwards).
    static MagnifyingGlassLayout compute(std::optional<double> angleOverride, QPointF tip, QSizeF screenSize,
                                         double diameter, double topInset = 0);
    // The direction the automatic layout gives.
    static double automaticAngle(QPointF tip, QSizeF screenSize, double diameter, double topInset = 0);

    QRectF lensRect() const;
    // The square under the tip that fills the lens.
    QRectF sourceRect(double magnification) const;
    // From the tip to the centre, and from the centre to the tip.
    double angle() const;
    double arrowAngle() const;

    // On the rim, give or take 12 for touch and 2 for a mouse.
    bool isOnEdge(QPointF point, bool touch) const;
    Qt::CursorShape resizeCursorAt(QPointF point) const;

    bool operator==(const MagnifyingGlassLayout &) const = default;
};

// The next magnification step up or down from `current`; none past the ends.
std::optional<double> steppedMagnification(bool up, double current);
// The step closest to `value`; a tie goes to the smaller step.
double nearestMagnification(double value);

// The lens radius that keeps the tip and the direction `settleAngle` fixed and puts the rim
// point grabbed `rimGrabOffset` beyond the lens edge under `pointer` (not yet limited).
double glassRadiusForRimDrag(QPointF tip, std::optional<double> settleAngle, QPointF pointer,
                             double rimGrabOffset);
// The diameter limits applied to a radius.
double clampGlassDiameter(double diameter);

// A point kept inside a rectangle (its right and bottom edges included).
QPointF clampIntoRect(QPointF point, const QRectF &rect);

// The settle animation: from the frozen angle to the automatic one, the short way round.
double settledAngle(double frozen, double automatic, double t);

// Top-left corner of the magnification pill of `size` on the rim of `layout`.
QPointF glassPillTopLeft(const MagnifyingGlassLayout &layout, QSizeF size);

// "2×", "2.5×".
QString magnificationLabel(double magnification);

} // namespace quillmere
