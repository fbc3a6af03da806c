#pragma once
// A guarded pointer to an object an event filter follows, which the filter compares with the
// objects it is handed.

#include <QObject>
#include <QPointer>

namespace shell {

// An event filter is handed objects in the middle of being destroyed too: a focused entry gets
// its focus-out from ~QWidget, when it is no longer an entry. QPointer<T> casts its object to T
// each time it is read or compared, and that cast is undefined behaviour then. This pointer
// compares the objects as they are, and hands out the T only while the object still is one.
template <class T>
class WatchedPointer {
public:
    WatchedPointer() = default;
    WatchedPointer(T* object) : m_object(object) {}

    // Whether `object` is the one followed (false when none is).
    bool is(const QObject* object) const { return object && m_object.get() == object; }
    // The object as a T; nullptr when none is followed, or once its own destructor has run
    // (while its base classes' destructors run).
    T* get() const { return qobject_cast<T*>(m_object.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<QObject> m_object;
};

} // namespace shell
