/*
 * Keeps a list of the enabled lights, in the order they were enabled, which All exposes by
 * reference.
 */
#include "eng/render/Light.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<Light*>& Registry()
{
    static std::vector<Light*> registry;
    return registry;
}
}  // namespace

Light::~Light()
{
    // Covers destruction while still enabled, which would leave a dangling pointer.
    if (m_registered) {
        std::erase(Registry(), this);
    }
}

const std::vector<Light*>& Light::All()
{
    return Registry();
}

void Light::OnEnable()
{
    if (!m_registered) {
        Registry().push_back(this);
        m_registered = true;
    }
}

void Light::OnDisable()
{
    if (m_registered) {
        std::erase(Registry(), this);
        m_registered = false;
    }
}

}  // namespace eng
