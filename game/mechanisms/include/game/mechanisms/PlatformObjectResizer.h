#pragma once

#include "eng/core/Object.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

// Used while levels are authored (a platform stretched between its ends);
// no behaviour in play.
class PlatformObjectResizer : public eng::Component {
public:
    ENG_COMPONENT(PlatformObjectResizer)
    static void Describe(eng::TypeBuilder<PlatformObjectResizer>& t)
    {
        t.Field("Size", &PlatformObjectResizer::Size, 2.0f);
        t.Ref("Middle", &PlatformObjectResizer::Middle);
        t.Ref("LeftEnd", &PlatformObjectResizer::LeftEnd);
        t.Ref("RightEnd", &PlatformObjectResizer::RightEnd);
    }
    float Size = 2.0f;
    eng::Handle<eng::SceneObject> Middle;
    eng::Handle<eng::SceneObject> LeftEnd;
    eng::Handle<eng::SceneObject> RightEnd;
};

}  // namespace Game::Mechanisms
