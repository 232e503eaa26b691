#pragma once

#include "eng/core/Object.h"
#include "eng/input/PointerClickHandler.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/AnimationCurve.h"

#include <cstdint>
#include <vector>

namespace eng {
class Rigidbody2D;
class SceneObject;
}  // namespace eng

namespace Game::Mechanisms {

// A wheel carrying gates. It spins at speedRotate once the tap-to-start
// overlay is gone; a tap (a player input, refused while the overlay is up)
// homes the gate that reaches the bottom first, stops, opens its leaves over
// timeOpen, rests timePause, closes them and spins up linearly over 1 s.
// With isDynamic the gate opens while homing and the wheel spins up while it
// closes. The wheel runs one routine at a time, each gate one of its own.
class RouletteObject : public eng::Component, public eng::PointerClickHandler {
public:
    ENG_COMPONENT(RouletteObject)
    static void Describe(eng::TypeBuilder<RouletteObject>& t);

    enum class States : std::int32_t { Rotate = 0, Stopping = 1, Stopped = 2, Started = 3 };

    struct Gates {
        enum class States : std::int32_t { Closed = 0, Opening = 1, Opened = 2, Closing = 3 };
        static constexpr float OpenAngle = 20.0f;
        States state = States::Closed;
        eng::Handle<eng::SceneObject> gateL;
        eng::Handle<eng::SceneObject> gateR;
        eng::Handle<eng::SceneObject> arrow;
        eng::RoutineHandle routine;
    };

    States state = States::Rotate;
    bool isDynamic = false;
    bool isClockwise = true;
    float speedRotate = 10.0f;
    float timePause = 1.0f;
    float timeOpen = 1.0f;
    eng::Handle<eng::Rigidbody2D> wheel;
    eng::AnimationCurve animationGatesOpen;
    eng::AnimationCurve animationGatesClose;
    // The gates as level files give them: leaves and arrows pairwise.
    std::vector<eng::Handle<eng::SceneObject>> gatesL;
    std::vector<eng::Handle<eng::SceneObject>> gatesR;
    std::vector<eng::Handle<eng::SceneObject>> gatesArrow;
    bool isRotate = false;

    const std::vector<Gates>& gates() const { return m_gates; }
    // The gate that reaches the bottom first in the spin direction, or -1
    // when the wheel has no gates.
    int ChooseGate() const;
    void Tap();

    void Awake() override;
    void Start() override;
    void OnPointerClick(const eng::PointerEventData& data) override;

private:
    void StartWheelRoutine(eng::Routine routine);
    void StartGateRoutine(Gates& gate, bool opening);
    float SpinSign() const { return isClockwise ? -1.0f : 1.0f; }
    eng::Routine Co_StartRotating();
    eng::Routine Co_StopRotating();
    eng::Routine Co_GatesMoving(std::size_t gate, bool opening);

    std::vector<Gates> m_gates;
    eng::RoutineHandle m_wheelRoutine;
};

}  // namespace Game::Mechanisms
