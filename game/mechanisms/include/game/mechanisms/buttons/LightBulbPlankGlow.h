#pragma once

#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace Game::Mechanisms {

// Marks the glow object under a light bulb's plank renderer.
class LightBulbPlankGlow : public eng::Component {
public:
    ENG_COMPONENT(LightBulbPlankGlow)
    static void Describe(eng::TypeBuilder<LightBulbPlankGlow>&) {}
};

}  // namespace Game::Mechanisms
