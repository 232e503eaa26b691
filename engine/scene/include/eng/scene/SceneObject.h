#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class World;
class Scene;

// An object of a scene: a name, an active flag, a layer (0..31), a tag, a
// transform and components. Scene objects are owned by the World and made
// with World::CreateObject or Instantiate; game code keeps Handle<SceneObject>,
// never raw pointers across frames.
class SceneObject : public Object {
public:
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    World& world() const { return *m_world; }
    // The scene this object's root belongs to (null for prefab templates).
    Scene* scene() const;

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Switching off disables the components of this object and of its
    // children and stops their routines; switching on enables them again.
    void SetActive(bool active);

    int layer() const { return m_layer; }
    // Layers are 0..31; other values are refused with a log line. Listeners of
    // World::OnLayerChanged (physics filtering) hear about the change at once.
    void SetLayer(int layer);
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    // Adds a component. On an active object it is awoken and enabled at once;
    // Start follows before its first update.
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponentInstance(std::unique_ptr<Component> component)
    {
        return Attach(std::move(component));
    }

    // The first live component of type T (exact type or derived), or null.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : m_components) {
            if (!c->IsDestroyed()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const
    {
        for (const auto& c : m_components) {
            if (!c->IsDestroyed()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    out.push_back(t);
                }
            }
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object first, then its children depth-first in order; inactive
    // objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !m_activeInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : m_transform.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !m_activeInHierarchy) {
            return;
        }
        GetComponents(out);
        for (Transform* child : m_transform.children()) {
            child->gameObject().GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const
    {
        for (const Transform* t = &m_transform; t != nullptr; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    // All components in order of adding, including ones being destroyed this
    // frame (check IsDestroyed).
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // True while the object is a prefab template or being built by a loader:
    // no lifecycle callbacks run until it is activated into a scene.
    bool isTemplate() const { return m_inert; }

private:
    friend class World;
    SceneObject(World& world, std::string name);
    Component& Attach(std::unique_ptr<Component> component);

    World* m_world;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    int m_sceneId = -1;  // scene of a root object; children follow their root
    std::size_t m_worldIndex = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_inert = false;
    bool m_destroying = false;
};

}  // namespace eng
