// Weak handles to scene objects and components. A handle to something destroyed reads as empty,
// never as a dangling pointer: the world frees objects only at the end of a frame.
#pragma once

#include <memory>
#include <type_traits>

namespace ls {

class Object;
class Component;
class Transform;

/// Weak reference to an Object or a Component (or any subclass of Component).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { if (p) ptr_ = std::static_pointer_cast<T>(p->shared_from_this()); }
    Ref(T& p) : Ref(&p) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : ptr_(o.weak()) {}

    T* get() const { return ptr_.lock().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool alive() const { return !ptr_.expired(); }
    void reset() { ptr_.reset(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::weak_ptr<T> ptr_;
};

/// A transform handle is a handle to the transform's object.
template <>
class Ref<Transform> {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(Transform* t);
    Ref(Transform& t) : Ref(&t) {}
    Ref(Object* o);
    Ref(const Ref<Object>& o);

    Transform* get() const;
    Transform* operator->() const { return get(); }
    Transform& operator*() const { return *get(); }
    explicit operator bool() const { return !obj_.expired(); }
    bool alive() const { return !obj_.expired(); }
    void reset() { obj_.reset(); }
    Object* object() const { return obj_.lock().get(); }
    const std::weak_ptr<Object>& weak() const { return obj_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.object() == b.object(); }

private:
    std::weak_ptr<Object> obj_;
};

/// True when the handle names an object that has not been destroyed (not even marked for it).
template <class T>
bool isAlive(const Ref<T>& r);

}  // namespace ls
