#pragma once

#include "eng/core/Object.h"
#include "eng/core/Signal.h"
#include "eng/physics/CollisionHandler2D.h"
#include "eng/routine/Routine.h"
#include "eng/routine/RoutineHandle.h"
#include "eng/scene/Component.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/tween/AnimationCurve.h"

#include <glm/vec2.hpp>

#include <vector>

namespace eng {
class SceneObject;
}

namespace Game::Mechanisms {

// A clock-faced trigger: the first active ball entering it, while no other
// time lapse runs, slows the whole game (to downTimeScale, eased in over
// timeLapseDurationTransition, held timeLapseDuration, eased out), timed in
// real seconds. Every change of the time scale also sets the physics step to
// 0.02 s times the scale. Destroying it (leaving the level) restores scale 1
// and step 0.02 s. The clock hands turn in game time.
class Mechanic_TimeLapse : public eng::Component, public eng::CollisionHandler2D {
public:
    ENG_COMPONENT(Mechanic_TimeLapse)
    static void Describe(eng::TypeBuilder<Mechanic_TimeLapse>& t);

    // Transition progress: 0 normal speed, 1 fully slowed (the motion blur follows it).
    static eng::Signal<float>& OnChangeTimeLapse();
    // The level camera's distance factor: 0.5 while slowing, 1 when speeding up again.
    static eng::Signal<float>& OnZDistanceTimeLapse();
    static bool IsActiveOne() { return isActiveOne; }

    float timeLapseDuration = 5.0f;
    float timeLapseDurationTransition = 1.0f;
    float downTimeScale = 0.1f;
    // Progress over the normalised slow-down time (0 to 1) and speed-up time (1 to 0).
    eng::AnimationCurve animationTimeScaleStart = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    eng::AnimationCurve animationTimeScaleEnd = eng::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    eng::Handle<eng::SceneObject> lineHour;
    eng::Handle<eng::SceneObject> lineMinutes;
    // Game seconds of one full turn of the minute hand.
    float rotationTimeEnd = 60.0f;

    bool TimeLapseActive() const { return timeLapseActive; }
    static void SetTimeScale(float timeScale);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(const eng::Collision2D& collision) override;

private:
    eng::Routine Co_StartTimeLapse();
    eng::Routine Co_WaitTimeLapse();
    eng::Routine Co_EndTimeLapse();
    float Blend(float p) const;
    static float PhaseStep();

    bool timeLapseActive = false;
    float curTimeScale = 1.0f;
    eng::RoutineHandle routineTimeLapse;
    static inline bool isActiveOne = false;
};

}  // namespace Game::Mechanisms
