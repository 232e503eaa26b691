#pragma once

#include "eng/core/Object.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/physics/Rigidbody2D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

class SliderObject;

// The handle of a slider pin: dragging it moves an invisible target along
// the track (World: the finger's point projected on the track's up axis;
// Screen: 30 world units per screen height, any direction), clamped to the
// track's ends; while held the pin's body chases the target each physics
// step (at most sliderSpeedClamp, twice that in slowed time) and the level
// camera stops following the balls. Released, the body stays still.
class SliderPinObject : public eng::Component,
                        public eng::BeginDragHandler,
                        public eng::DragHandler,
                        public eng::EndDragHandler {
public:
    ENG_COMPONENT(SliderPinObject)
    static void Describe(eng::TypeBuilder<SliderPinObject>& t);

    enum class SpaceControl : std::int32_t { World = 0, Screen = 1 };
    static constexpr float kScreenUnits = 30.0f;  // world units per screen height

    SpaceControl controllSpace = SpaceControl::World;
    bool isLockCamera = true;
    eng::Handle<SliderObject> sliderObject;
    eng::Handle<eng::Rigidbody2D> sliderPinRigidBody2D;
    eng::Handle<eng::SceneObject> targetObjectRB;
    float sliderSpeed = 0.5f;
    float sliderSpeedClamp = 0.5f;

    bool IsTouch() const { return isTouch; }
    void BeginDrag(const glm::vec2& screen);
    void Drag(const glm::vec2& screen);
    void EndDrag();

    void FixedUpdate() override;
    void OnDisable() override;
    void OnBeginDrag(const eng::PointerEventData& data) override { BeginDrag(data.position); }
    void OnDrag(const eng::PointerEventData& data) override { Drag(data.position); }
    void OnEndDrag(const eng::PointerEventData&) override { EndDrag(); }

private:
    bool isTouch = false;
    bool m_locked = false;
    glm::vec2 positionScreenLast{0.0f};
    glm::vec2 positionPinDown{0.0f};
};

}  // namespace Game::Mechanisms
