#pragma once

#include "foundation/observable.h"

#include <QHash>
#include <QPointF>

#include <optional>

namespace quillmere {

// What every magnifying glass shares while the application runs: the magnification, the
// diameter and, per place the glass was opened for, where its tip was left (as an offset from
// the area's top-left corner). Nothing of it is kept across runs.
class MagnifyingGlassSession : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;

    static MagnifyingGlassSession &instance();

    double magnification() const { return m_magnification; }
    // Notifies only when the value differs.
    void setMagnification(double magnification);

    double diameter() const;
    void setDiameter(double diameter);

    std::optional<QPointF> tipOffset(int glassKey) const;
    void setTipOffset(int glassKey, QPointF offset);

    // Back to the start values (tests and tools).
    void reset();

private:
    double m_magnification = 2.0;
    std::optional<double> m_diameter;
    QHash<int, QPointF> m_tips;
};

} // namespace quillmere
