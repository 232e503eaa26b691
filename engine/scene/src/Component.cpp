/*
 * Answers a component's state queries through its owning object and passes enable changes on to
 * that object's world.
 */
#include "eng/scene/Component.h"

#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"

namespace eng {

Transform& Component::transform() const
{
    return m_owner->transform();
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled || IsDestroyed()) {
        return;
    }
    // Stored before the world is told; without an owner only the flag changes.
    m_enabled = enabled;
    if (m_owner == nullptr) {
        return;
    }
    World& w = m_owner->world();
    if (enabled) {
        w.EnableComponent(*this);
    } else {
        w.DisableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const
{
    return m_enabled && m_owner != nullptr && m_owner->activeInHierarchy() && !IsDestroyed();
}

void Component::RemapReferences(const ReferenceMap&) {}

}  // namespace eng
