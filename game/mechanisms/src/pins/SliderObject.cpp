/*
 * Lays out a slider from its width, height and start position, and keeps the pin's drag target
 * between the two end points. UpdateSettings places the end points first and then derives the
 * pin's position from them. ClampPinPos later reads the same end points, so a change of height
 * reaches it through UpdateSettings.
 */
#include "game/mechanisms/pins/SliderObject.h"

#include "game/core/Vector31.h"

#include "eng/scene/SceneObject.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace Game::Mechanisms {

void SliderObject::Describe(eng::TypeBuilder<SliderObject>& t)
{
    t.Ref("sliderClampPos0", &SliderObject::sliderClampPos0);
    t.Ref("sliderClampPos1", &SliderObject::sliderClampPos1);
    t.Ref("sliderSideLeft", &SliderObject::sliderSideLeft);
    t.Ref("sliderScobaBottomL", &SliderObject::sliderScobaBottomL);
    t.Ref("sliderScobaMiddleL", &SliderObject::sliderScobaMiddleL);
    t.Ref("sliderScobaTopL", &SliderObject::sliderScobaTopL);
    t.Ref("sliderLatchL", &SliderObject::sliderLatchL);
    t.Ref("sliderPlatformL", &SliderObject::sliderPlatformL);
    t.Ref("sliderSideRight", &SliderObject::sliderSideRight);
    t.Ref("sliderScobaBottomR", &SliderObject::sliderScobaBottomR);
    t.Ref("sliderScobaMiddleR", &SliderObject::sliderScobaMiddleR);
    t.Ref("sliderScobaTopR", &SliderObject::sliderScobaTopR);
    t.Ref("sliderLatchR", &SliderObject::sliderLatchR);
    t.Ref("sliderPlatformR", &SliderObject::sliderPlatformR);
    t.Field("sliderWidth", &SliderObject::sliderWidth, 2.5f);
    t.Field("sliderHeight", &SliderObject::sliderHeight, 2.5f);
    t.Field("startPinPos", &SliderObject::startPinPos, 0.0f);
    t.Ref("boxCollider", &SliderObject::boxCollider);
    t.Ref("sliderPinRigidBody2D", &SliderObject::sliderPinRigidBody2D);
    t.Ref("targetObjectRB", &SliderObject::targetObjectRB);
}

void SliderObject::Start()
{
    // Deactivated markers still hold their transforms, which ClampPinPos goes on reading and
    // writing.
    for (const auto* h : {&sliderClampPos0, &sliderClampPos1, &targetObjectRB}) {
        if (eng::SceneObject* o = h->Get()) {
            o->SetActive(false);
        }
    }
}

// Works on local positions, so the target and both end points need to share one parent space for
// the limits to be right.
void SliderObject::ClampPinPos()
{
    eng::SceneObject* target = targetObjectRB.Get();
    eng::SceneObject* a = sliderClampPos0.Get();
    eng::SceneObject* b = sliderClampPos1.Get();
    if (target == nullptr || a == nullptr || b == nullptr) {
        return;
    }
    const glm::vec3 p0 = a->transform().localPosition();
    const glm::vec3 p1 = b->transform().localPosition();
    target->transform().SetLocalPosition(Core::Vector31::Clamp(target->transform().localPosition(), p0, p1));
}

void SliderObject::UpdateSettings()
{
    const float w = sliderWidth;
    const float h = sliderHeight;
    // Parts that are not assigned are skipped, so a slider with some pieces left out can still be
    // laid out.
    auto place = [](const eng::Handle<eng::SceneObject>& part, const glm::vec3& p) {
        if (eng::SceneObject* o = part.Get()) {
            o->transform().SetLocalPosition(p);
        }
    };
    auto scale = [](const eng::Handle<eng::SceneObject>& part, const glm::vec3& s) {
        if (eng::SceneObject* o = part.Get()) {
            o->transform().SetLocalScale(s);
        }
    };
    // The end points lie half the height either side of the centre: height 2.5 puts them at -1.25
    // and 1.25.
    place(sliderClampPos0, {0, -h / 2, 0});
    place(sliderClampPos1, {0, h / 2, 0});
    place(sliderSideRight, {w / 2, 0, 0.35f});
    place(sliderSideLeft, {-w / 2, 0, 0.35f});
    for (const auto* side : {&sliderSideRight, &sliderSideLeft}) {
        if (eng::SceneObject* o = side->Get()) {
            // glm::quat takes w first, so this is the identity rotation.
            o->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
    place(sliderLatchR, {0, w / 2, 0.75f});
    place(sliderLatchL, {0, -w / 2, 0.75f});
    // Width 2.5 gives (2.5 - 0.8) * 0.85 * 0.5 = 0.7225; the clamp holds the scale at zero for
    // widths below 0.8 instead of letting it turn negative.
    const glm::vec3 platform(0.8f, std::clamp(w - 0.8f, 0.0f, 100.0f) * 0.85f * 0.5f, 0.8f);
    scale(sliderPlatformR, platform);
    scale(sliderPlatformL, platform);
    for (const auto* part :
         {&sliderScobaBottomL, &sliderScobaMiddleL, &sliderScobaBottomR, &sliderScobaMiddleR}) {
        place(*part, {0, -h / 2, 0});
    }
    scale(sliderScobaBottomL, glm::vec3(0.2f));
    scale(sliderScobaBottomR, glm::vec3(0.2f));
    // The middle piece is stretched along its z in proportion to the height, about 0.718 for 2.5,
    // while its thickness stays fixed.
    scale(sliderScobaMiddleL, {0.2f, 0.2f, h * 0.2873016f});
    scale(sliderScobaMiddleR, {0.2f, 0.2f, h * 0.2873016f});
    place(sliderScobaTopL, {0, h / 2, 0});
    place(sliderScobaTopR, {0, h / 2, 0});
    scale(sliderScobaTopL, glm::vec3(0.2f));
    scale(sliderScobaTopR, glm::vec3(0.2f));
    eng::Rigidbody2D* body = sliderPinRigidBody2D.Get();
    eng::SceneObject* a = sliderClampPos0.Get();
    eng::SceneObject* b = sliderClampPos1.Get();
    if (body != nullptr && a != nullptr && b != nullptr) {
        eng::Transform& bt = body->transform();
        // A start position of 0.25 sets the pin a quarter of the way from the first end point to
        // the second; values outside 0 to 1 stop at the ends.
        const float k = std::clamp(startPinPos, 0.0f, 1.0f);
        bt.SetPosition(a->transform().position() +
                       (b->transform().position() - a->transform().position()) * k);
        // This is a world rotation that turns the pin's up axis to world +x, whatever the slider's
        // own rotation.
        bt.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, -1)));
        if (eng::SceneObject* target = targetObjectRB.Get()) {
            // The drag target starts where the pin is, so the two agree before the first drag.
            target->transform().SetPosition(bt.position());
        }
    }
    if (eng::BoxCollider3D* box = boxCollider.Get()) {
        // The box is half a unit longer than the width at either end, so width 2.5 gives 3.5.
        box->SetSize({1.3f, w + 1.0f, 1.0f});
    }
}

}  // namespace Game::Mechanisms
