/*
 * Holds one process-wide set of values for the magnifying glasses, created on the first call of
 * instance(). Changed magnification and diameter reach the observers through notifyListeners(),
 * while tip offsets are stored silently and looked up by key.
 */
#include "views/magnifier/magnifying_glass_session.h"

#include "views/magnifier/magnifying_glass_layout.h"

namespace quillmere {

MagnifyingGlassSession &MagnifyingGlassSession::instance()
{
    static MagnifyingGlassSession session;
    return session;
}

void MagnifyingGlassSession::setMagnification(double magnification)
{
    if (magnification == m_magnification)
        return;
    m_magnification = magnification;
    notifyListeners();
}

double MagnifyingGlassSession::diameter() const
{
    return m_diameter.value_or(kGlassDefaultDiameter);
}

void MagnifyingGlassSession::setDiameter(double diameter)
{
    // An unset diameter equals no number, so the first call stores and notifies even when it
    // passes the default.
    if (m_diameter == diameter)
        return;
    m_diameter = diameter;
    notifyListeners();
}

std::optional<QPointF> MagnifyingGlassSession::tipOffset(int glassKey) const
{
    const auto it = m_tips.constFind(glassKey);
    if (it == m_tips.constEnd())
        return std::nullopt;
    return *it;
}

void MagnifyingGlassSession::setTipOffset(int glassKey, QPointF offset)
{
    m_tips.insert(glassKey, offset);
}

void MagnifyingGlassSession::reset()
{
    m_magnification = 2.0;
    m_diameter.reset();
    m_tips.clear();
    notifyListeners();
}

} // namespace quillmere
