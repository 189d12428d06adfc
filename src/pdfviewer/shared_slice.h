#pragma once

#include <QArrayDataPointer>
#include <QtGlobal>

namespace quillmere {

// `size` elements of `whole` from `offset` that share its memory instead of copying it, as Qt's
// strings and lists share theirs once their front has been removed: the slice holds a reference
// to the allocation, which goes with the last string or list that uses it, and is copied on its
// first change like any shared QString or QList. A string slice's characters are not followed by
// a zero, so its readers go by its size. `whole` must have an allocation of its own (`isMutable()`: not raw
// data).
template<typename T>
QArrayDataPointer<T> sharedSlice(const QArrayDataPointer<T> &whole, qsizetype offset, qsizetype size)
{
    Q_ASSERT(whole.isMutable() && offset >= 0 && size >= 0);
    auto &owner = const_cast<QArrayDataPointer<T> &>(whole);
    owner.d_ptr()->ref();
    return QArrayDataPointer<T>(owner.d_ptr(), owner.data() + offset, size);
}

} // namespace quillmere
