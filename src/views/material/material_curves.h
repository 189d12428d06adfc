#pragma once

#include <QEasingCurve>

namespace quillmere {

// Material's standard ease-out: fast at first, settling gently (cubic 0, 0, 0.58, 1).
inline QEasingCurve easeOutCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace quillmere
