#pragma once

#include "foundation/observable.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace quillmere {

// A fit choice of a zoom target: its button text and tooltip, the zoom it stands for, and
// how to apply it.
struct ZoomFit
{
    QString label;
    QString tooltip;
    double zoom = 1;
    std::function<QCoro::Task<>()> apply;
};

// What the zoom popover drives: a PDF viewer, or a web page. `changed()` tells that the
// zoom, the range or the fits may have changed.
class ZoomTarget : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;
    ~ZoomTarget() override;

    virtual bool isReady() const = 0;
    // Read only when ready.
    virtual double zoom() const = 0;
    virtual double minZoom() const = 0;
    virtual double maxZoom() const = 0;
    // Possibly empty.
    virtual QList<ZoomFit> fits() = 0;
    virtual QCoro::Task<> setZoom(double zoom) = 0;
};

} // namespace quillmere
