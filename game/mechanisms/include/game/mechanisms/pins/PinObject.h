#pragma once

#include "game/mechanisms/IActivatableMechanic.h"

#include "eng/core/Object.h"
#include "eng/input/BeginDragHandler.h"
#include "eng/input/DragHandler.h"
#include "eng/input/EndDragHandler.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/physics/Collider3D.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/Sequence.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace eng {
class Collider3D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// The pull-pin: the player taps it, or slides it out along its own up axis
// by more than MinSlideDistWorld, and it flies off the board (60 units up
// its axis in 0.5 s, then to scale 1 over 1 s, then off), freeing what its
// "Key"-layer 2D bodies held. A slide that strays and stays short lets the
// pin spring back to rest. Touches pass only while a tap-to-start overlay
// exists and is inactive, or when this pin is its start pin; a click pulls
// regardless. Screen points become world points on z = 0 through the level
// camera (Game::Map::LevelCameraView).
class PinObject : public eng::Component,
                  public IActivatableMechanic,
                  public eng::BeginDragHandler,
                  public eng::DragHandler,
                  public eng::EndDragHandler,
                  public eng::PointerClickHandler {
public:
    ENG_COMPONENT(PinObject)
    static void Describe(eng::TypeBuilder<PinObject>& t);

    static constexpr float kFlightDistance = 60.0f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kRescaleSeconds = 1.0f;
    static constexpr float kLatchShrinkSeconds = 0.3f;

    eng::Handle<eng::SceneObject> pinModelContainer;
    eng::Handle<eng::SceneObject> pinModelInstance;
    eng::Handle<eng::SceneObject> latchesHolder;
    eng::Handle<eng::SceneObject> pinOffset;
    eng::Handle<eng::Collider3D> touchCollider;
    bool latchesIsRemovable = false;
    bool isStartPin = false;
    bool SendPinReachedEvent = false;
    std::int32_t StageIdForAnalytics = 0;
    // The start-pin marker the level flow adds when this pin starts the level (else null).
    eng::Handle<eng::Component> startPin;

    // From the configuration, clamped to sane values: a slide length in
    // world units (>= 0) and tap tolerances as fractions of the screen width
    // (0..1); a value that is not a number gives the default.
    static float MinSlideDistWorld();
    static float MaxTapErrorFromSpeed0();
    static float MaxTapErrorFromSpeed1();

    bool IsStartPin() const { return isStartPin; }
    bool IsCanMove() const { return m_isCanMove; }
    bool IsMove() const { return m_isMove; }
    eng::SceneObject* PinOffset() const { return pinOffset.Get(); }
    eng::Component* StartPin() const { return startPin.Get(); }

    void Activate() override;
    void Init() override;
    void SetPinModel(const eng::SceneObject& pinTemplate);

    // The steps, at a world point on z = 0 and a screen point in pixels.
    void PointerDown(const glm::vec3& world, const glm::vec2& screen);
    void MoveKey(const glm::vec3& world, const glm::vec2& screen);
    void PointerUp(const glm::vec3& world, const glm::vec2& screen);
    void Click(const glm::vec3& world, const glm::vec2& screen);
    // Slides the pin along its up axis level with q; the signed distance from rest.
    float SetPinPosition(const glm::vec3& q);
    // The tap tolerance (fraction of the screen width) for a camera now at cameraY.
    float GetMaxTapError(float cameraY) const;
    glm::vec3 RestPosition() const;

    void Start() override;
    void Update() override;
    void OnBeginDrag(const eng::PointerEventData& data) override;
    void OnDrag(const eng::PointerEventData& data) override;
    void OnEndDrag(const eng::PointerEventData& data) override;
    void OnPointerClick(const eng::PointerEventData& data) override;

private:
    bool GateOpen() const;
    float FingerTravel(const glm::vec2& screen) const;
    void StartAnimateMovePin();
    void OnObjectMove();

    glm::vec3 originalLocalPosition{0.0f};
    bool isMoveAfterPointerUp = false;
    bool isTouch = false;
    glm::vec2 positionPointerDownScreen{0.0f};
    glm::vec2 positionOffset{0.0f};
    float cameraPosLastY = 0.0f;
    bool m_isCanMove = false;
    bool m_isMove = false;
    eng::Sequence m_flight;
};

}  // namespace Game::Mechanisms
