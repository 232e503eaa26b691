/*
 * Keeps an object's activity, layer and components, and tells its world when one of them changes.
 */
#include "eng/scene/SceneObject.h"

#include "eng/core/Log.h"
#include "eng/scene/World.h"

namespace eng {

SceneObject::SceneObject(World& world, std::string name) : m_world(&world), m_transform(*this)
{
    SetName(std::move(name));
}

SceneObject::~SceneObject() = default;

Scene* SceneObject::scene() const
{
    const Transform* t = &m_transform;
    while (t->parent() != nullptr) {
        t = t->parent();
    }
    // The topmost object's m_sceneId decides, so a child belongs to its root's scene whatever its
    // own field holds. A negative id means no scene.
    const int id = t->gameObject().m_sceneId;
    if (id < 0) {
        return nullptr;
    }
    for (const auto& s : m_world->m_scenes) {
        if (s->id() == id) {
            return s.get();
        }
    }
    return nullptr;
}

void SceneObject::SetActive(bool active)
{
    if (m_activeSelf == active || IsDestroyed()) {
        return;
    }
    m_activeSelf = active;
    m_world->RefreshActive(*this);
}

void SceneObject::SetLayer(int layer)
{
    if (layer < 0 || layer > 31) {
        LogError("scene", Str("refused layer ", layer, " for object '", name(), "': layers are 0 to 31"));
        return;
    }
    if (layer == m_layer) {
        return;
    }
    const int old = m_layer;
    m_layer = layer;
    m_world->m_onLayerChanged.Send(*this, old);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    c.m_owner = this;
    // Owner and list are set before the world is told, so ComponentAttached finds the component in
    // place. c stays valid, as moving the unique_ptr does not move the component.
    m_components.push_back(std::move(component));
    m_world->ComponentAttached(c);
    return c;
}

}  // namespace eng
