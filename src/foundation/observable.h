#pragma once

#include <QObject>

namespace quillmere {

// Base of the observable controllers: listeners connect to changed() and read the new
// state from the object. Setters change the value, notify, and only then persist.
class Observable : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();

protected:
    void notifyListeners() { Q_EMIT changed(); }
};

} // namespace quillmere
