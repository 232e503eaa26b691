#pragma once

#include "eng/core/Object.h"
#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

// The track of a slider pin: the travel between two clamp ends and the
// visual parts, laid out from sliderWidth and sliderHeight while levels are
// authored (UpdateSettings). On the first frame the clamp markers and the
// target are switched off; their transforms keep working.
class SliderObject : public eng::Component {
public:
    ENG_COMPONENT(SliderObject)
    static void Describe(eng::TypeBuilder<SliderObject>& t);

    eng::Handle<eng::SceneObject> sliderClampPos0;
    eng::Handle<eng::SceneObject> sliderClampPos1;
    eng::Handle<eng::SceneObject> sliderSideLeft;
    eng::Handle<eng::SceneObject> sliderScobaBottomL;
    eng::Handle<eng::SceneObject> sliderScobaMiddleL;
    eng::Handle<eng::SceneObject> sliderScobaTopL;
    eng::Handle<eng::SceneObject> sliderLatchL;
    eng::Handle<eng::SceneObject> sliderPlatformL;
    eng::Handle<eng::SceneObject> sliderSideRight;
    eng::Handle<eng::SceneObject> sliderScobaBottomR;
    eng::Handle<eng::SceneObject> sliderScobaMiddleR;
    eng::Handle<eng::SceneObject> sliderScobaTopR;
    eng::Handle<eng::SceneObject> sliderLatchR;
    eng::Handle<eng::SceneObject> sliderPlatformR;
    float sliderWidth = 2.5f;
    float sliderHeight = 2.5f;
    float startPinPos = 0.0f;
    eng::Handle<eng::BoxCollider3D> boxCollider;
    eng::Handle<eng::Rigidbody2D> sliderPinRigidBody2D;
    eng::Handle<eng::SceneObject> targetObjectRB;

    // Clamps the target's local position component-wise between the clamp ends.
    void ClampPinPos();
    // The authoring layout of the parts from the width and the height.
    void UpdateSettings();

    void Start() override;
};

}  // namespace Game::Mechanisms
