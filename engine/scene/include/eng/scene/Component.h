#pragma once

#include "eng/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>

namespace eng {

class SceneObject;
class Transform;
class ReferenceMap;
class Routine;
class RoutineHandle;
// Declare the data-file fields of a component type (ComponentRegistry.h).
template <class T>
class TypeBuilder;

// Declares the copy hook every concrete component needs (used by Instantiate)
// and the type name shown in logs. Put it in the public part of the class:
//   class PinObject : public eng::Component { ENG_COMPONENT(PinObject) ... };
// The component must be copy-constructible; the copy gets a new identity and
// its handles are remapped by RemapReferences. Runtime resources (physics
// bodies, GPU buffers, routine slots) must not be shared by copies: keep them
// in members whose copy is empty, and create them in Awake or OnEnable.
#define ENG_COMPONENT(Type)                                  \
    std::unique_ptr<::eng::Component> Clone() const override \
    {                                                        \
        return std::make_unique<Type>(*this);                \
    }                                                        \
    const char* TypeName() const override                    \
    {                                                        \
        return #Type;                                        \
    }

// A unit of behaviour on a scene object. Components are owned by their object
// and created through SceneObject::AddComponent. The lifecycle callbacks run
// on the main thread in this order:
//   Awake       once, when the object is first active in the hierarchy
//               (at once for an object that is active when the component is added)
//   OnEnable    each time it becomes enabled and its object active
//   Start       once, before its first FixedUpdate or Update, at the start of
//               the next frame phase after it was enabled
//   FixedUpdate each physics tick;  Update each frame;  LateUpdate each frame after Update
//   OnDisable   each time it stops being enabled-and-active (also before destroy)
//   OnDestroy   once, when it or its object is destroyed (only if it was awoken)
// Switching the object off stops the routines the component started.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual const char* TypeName() const = 0;

    SceneObject& gameObject() const { return *m_owner; }
    Transform& transform() const;

    // The enabled flag of this component (a disabled component gets no
    // updates). isActiveAndEnabled also needs the object active in the hierarchy.
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component: it runs at once up to its
    // first wait, stops when the object is switched off and dies with it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Rewrites handles that point into the tree being copied so that they
    // point at the copies. Override when the component keeps handles that
    // are not declared as references in its registered type.
    virtual void RemapReferences(const ReferenceMap& map);

    // The empty default bodies of FixedUpdate, Update and LateUpdate tell the
    // world, the first time one runs, that the type does not override it: the
    // component is not called for that phase again. So an override must not
    // call Component's default body of its own phase.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { m_skippedPhases |= kSkipsFixedUpdate; }
    virtual void Update() { m_skippedPhases |= kSkipsUpdate; }
    virtual void LateUpdate() { m_skippedPhases |= kSkipsLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Lifecycle state, for the engine and tests.
    bool awoken() const { return m_awoken; }
    bool started() const { return m_started; }

protected:
    // Copies keep the enabled flag and the fields of derived classes; the
    // owner and lifecycle state start fresh.
    Component(const Component& other)
        : Object(other), m_enabled(other.m_enabled), m_skippedPhases(other.m_skippedPhases)
    {
    }
    Component& operator=(const Component&) = delete;

private:
    friend class SceneObject;
    friend class World;

    SceneObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_onEnableCalled = false;  // between OnEnable and OnDisable
    bool m_inStartQueue = false;
    bool m_listed = false;  // on the world's phase lists (or skipping them all)
    // Phases whose default body ran (bits 1, 2, 4: FixedUpdate, Update, LateUpdate).
    static constexpr std::uint8_t kSkipsFixedUpdate = 1u << 0;
    static constexpr std::uint8_t kSkipsUpdate = 1u << 1;
    static constexpr std::uint8_t kSkipsLateUpdate = 1u << 2;
    std::uint8_t m_skippedPhases = 0;
    // Slots on the world's FixedUpdate, Update and LateUpdate lists.
    std::array<std::size_t, 3> m_phaseIndex{static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                            static_cast<std::size_t>(-1)};
};

}  // namespace eng
