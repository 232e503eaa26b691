#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

// Groups rows of push pins while levels are authored; no behaviour in play.
class PushpinHoneycombs : public eng::Component {
public:
    ENG_COMPONENT(PushpinHoneycombs)
    static void Describe(eng::TypeBuilder<PushpinHoneycombs>& t);

    eng::Handle<eng::SceneObject> target;

    // Moves every switched-on push pin under target to be a child of this object.
    void ImportFromTarget();
};

}  // namespace Game::Mechanisms
