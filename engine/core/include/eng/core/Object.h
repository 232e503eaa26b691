#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace eng {

// Identity of a live engine object in the process-wide handle table. Index 0
// is never used, so a default HandleId is the null handle.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

struct HandleIdHash {
    std::size_t operator()(const HandleId& id) const
    {
        return (static_cast<std::size_t>(id.index) << 32) ^ id.generation;
    }
};

// Base of everything a weak Handle can point at (scene objects, components,
// later physics bodies and renderers). Registering in the handle table happens
// in the constructor and unregistering in the destructor, so a handle to a
// destroyed object reads as null from then on. A destroyed-but-not-yet-freed
// object (destroy is deferred to the end of the frame) reads as null too, once
// MarkDestroyed was called. Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object& other);             // a copy is a new object with a new identity
    Object& operator=(const Object& other);  // keeps this object's identity

    HandleId Id() const { return m_id; }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Handles to this object read as null from now on; the memory stays valid
    // until its owner frees it.
    void MarkDestroyed();
    bool IsDestroyed() const { return m_destroyed; }

    // The live object with this id, or null.
    static Object* Resolve(HandleId id);
    // Live objects registered right now; for leak checks in tests.
    static std::size_t LiveCount();

private:
    HandleId m_id;
    std::string m_name;
    bool m_destroyed = false;
};

// A weak, generation-checked reference to an Object of type T. It reads as
// null once the object is destroyed, so it can be stored anywhere (statics,
// lists, fields of other components) without dangling. Not thread-safe: use
// on the main thread.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : m_id(target ? AsObject(target)->Id() : HandleId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.Get())
    {
    }

    // The target, or null when it was destroyed or never set.
    T* Get() const
    {
        Object* o = Object::Resolve(m_id);
        if (o == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    HandleId Id() const { return m_id; }
    void Reset() { m_id = {}; }

    // Equal when they were made from the same object (a dead handle still
    // equals another handle to the same dead object, never a live one).
    friend bool operator==(const Handle& a, const Handle& b) { return a.m_id == b.m_id; }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    template <class U>
    static const Object* AsObject(U* p)
    {
        if constexpr (std::is_base_of_v<Object, U>) {
            return p;
        } else {
            return dynamic_cast<const Object*>(p);
        }
    }
    HandleId m_id;
};

// A handle of a more derived type, or null when the target is of another type.
template <class To, class From>
Handle<To> HandleCast(const Handle<From>& from)
{
    return Handle<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace eng
