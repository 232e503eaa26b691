/*
 * Holds the numbers and part references of a stretched pin and registers them by name with the
 * component registry, with no code that applies them.
 */
#pragma once

#include "eng/core/Object.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {
class BoxCollider3D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// Used while levels are authored (a pin stretched to a length); no behaviour in play.
class PinObjectResizer : public eng::Component {
public:
    ENG_COMPONENT(PinObjectResizer)
    static void Describe(eng::TypeBuilder<PinObjectResizer>& t)
    {
        // The default repeats the member's initializer below (1.0 here, false for the latches), so
        // change both together.
        t.Field("Size", &PinObjectResizer::Size, 1.0f);
        t.Field("LatchesEnabled", &PinObjectResizer::LatchesEnabled, false);
        // References are registered without a default; each handle starts out empty, and a reader
        // must allow for a part that was not assigned.
        t.Ref("PinPlatform", &PinObjectResizer::PinPlatform);
        t.Ref("PinEnd", &PinObjectResizer::PinEnd);
        t.Ref("FarLatch", &PinObjectResizer::FarLatch);
        t.Ref("ThisBoxCollider", &PinObjectResizer::ThisBoxCollider);
        t.Ref("Latches", &PinObjectResizer::Latches);
    }
    float Size = 1.0f;
    bool LatchesEnabled = false;
    eng::Handle<eng::SceneObject> PinPlatform;
    eng::Handle<eng::SceneObject> PinEnd;
    eng::Handle<eng::SceneObject> FarLatch;
    eng::Handle<eng::BoxCollider3D> ThisBoxCollider;
    eng::Handle<eng::SceneObject> Latches;
};

}  // namespace Game::Mechanisms
