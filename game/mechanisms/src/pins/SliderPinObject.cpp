/*
 * Turns a pointer drag into the movement of a physics body in two stages. The drag calls only
 * place a target object, either on a track's axis or by a screen offset, and each fixed step then
 * gives the pin's body a velocity towards that target. The stages share isTouch, which decides
 * whether the body is driven or held still. A drag can also hold a camera lock, which EndDrag
 * releases and which disabling the object releases too.
 */
#include "game/mechanisms/pins/SliderPinObject.h"

#include "game/level/LevelCameraView.h"
#include "game/mechanisms/pins/SliderObject.h"

#include "eng/core/Time.h"
#include "eng/input/PointerEventData.h"
#include "eng/scene/SceneObject.h"

#include <glm/geometric.hpp>

namespace eng {
ENG_ENUM_NAMES(Game::Mechanisms::SliderPinObject::SpaceControl,
               {"World", Game::Mechanisms::SliderPinObject::SpaceControl::World},
               {"Screen", Game::Mechanisms::SliderPinObject::SpaceControl::Screen});
}  // namespace eng

namespace Game::Mechanisms {

void SliderPinObject::Describe(eng::TypeBuilder<SliderPinObject>& t)
{
    t.Field("controllSpace", &SliderPinObject::controllSpace, SpaceControl::World);
    t.Field("isLockCamera", &SliderPinObject::isLockCamera, true);
    t.Ref("sliderObject", &SliderPinObject::sliderObject);
    t.Ref("sliderPinRigidBody2D", &SliderPinObject::sliderPinRigidBody2D);
    t.Ref("targetObjectRB", &SliderPinObject::targetObjectRB);
    t.Field("sliderSpeed", &SliderPinObject::sliderSpeed, 0.5f).Range(0, 1000);
    t.Field("sliderSpeedClamp", &SliderPinObject::sliderSpeedClamp, 0.5f).Range(0, 1000);
}

void SliderPinObject::BeginDrag(const glm::vec2& screen)
{
    isTouch = true;
    positionScreenLast = screen;
    if (eng::SceneObject* target = targetObjectRB.Get()) {
        const glm::vec3 p = target->transform().position();
        positionPinDown = glm::vec2(p.x, p.y);
    }
    // The lock is recorded in m_locked, so a repeated BeginDrag does not lock twice, and EndDrag
    // unlocks correctly even if isLockCamera changes during the drag.
    if (isLockCamera && !m_locked) {
        Game::Map::LevelCameraView::LockForSlider();
        m_locked = true;
    }
}

void SliderPinObject::Drag(const glm::vec2& screen)
{
    isTouch = true;
    eng::SceneObject* target = targetObjectRB.Get();
    SliderObject* track = sliderObject.Get();
    if (target == nullptr) {
        return;
    }
    if (controllSpace == SpaceControl::World) {
        glm::vec3 world;
        if (track == nullptr || !Game::Map::LevelCameraView::ScreenToPlane(screen, world)) {
            return;
        }
        // Dropping local x and z projects the pointer onto the track's own y axis, whatever way
        // the track is turned.
        const glm::vec3 local = track->transform().InverseTransformPoint(world);
        target->transform().SetPosition(track->transform().TransformPoint(glm::vec3(0.0f, local.y, 0.0f)));
    } else {
        // The offset counts from the press, not from the previous event: Drag leaves
        // positionScreenLast and positionPinDown alone, so rounding does not build up over a long
        // drag.
        const glm::vec2 moved =
            (screen - positionScreenLast) / Game::Map::LevelCameraView::PixelHeight() * kScreenUnits;
        target->transform().SetPosition(glm::vec3(positionPinDown + moved, 0.0f));
    }
    if (track != nullptr) {
        track->ClampPinPos();
    }
}

void SliderPinObject::EndDrag()
{
    isTouch = false;
    if (m_locked) {
        Game::Map::LevelCameraView::UnlockForSlider();
        m_locked = false;
    }
}

void SliderPinObject::OnDisable()
{
    // A handle that goes away while held must not leave the camera locked.
    EndDrag();
}

void SliderPinObject::FixedUpdate()
{
    eng::Rigidbody2D* body = sliderPinRigidBody2D.Get();
    if (body == nullptr) {
        return;
    }
    eng::SceneObject* target = targetObjectRB.Get();
    if (!isTouch || target == nullptr || eng::Time::fixedDeltaTime <= 0.0f) {
        // An idle pin is made kinematic and stopped on each step, so forces cannot carry it off
        // after release.
        body->SetBodyType(eng::BodyType2D::Kinematic);
        body->SetVelocity({0.0f, 0.0f});
        return;
    }
    body->SetBodyType(eng::BodyType2D::Dynamic);
    const glm::vec3 t = target->transform().position();
    // With sliderSpeed 0.5 and a step of 0.02, a gap of 1 unit asks for 12.5, a quarter of the gap
    // per step. The clamp below then shortens the vector but keeps its direction.
    glm::vec2 v = (glm::vec2(t.x, t.y) - body->position()) * (sliderSpeed * 0.5f / eng::Time::fixedDeltaTime);
    const float length = glm::length(v);
    if (length > sliderSpeedClamp && length > 0.0f) {
        v *= sliderSpeedClamp / length;
    }
    // This comes after the clamp, so at a changed time scale the speed can reach twice
    // sliderSpeedClamp.
    if (eng::Time::timeScale != 1.0f) {
        v *= 2.0f;
    }
    body->SetVelocity(v);
}

}  // namespace Game::Mechanisms
