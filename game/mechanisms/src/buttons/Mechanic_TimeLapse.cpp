/*
 * Slows the whole game down for a while after an active ball enters the trigger, then brings it
 * back. Three routines share one slot and hand over in order: ease in, hold, ease out. Each drives
 * the global time scale through SetTimeScale and reports progress on signals shared by all
 * instances, while Update separately turns two clock hands.
 */
#include "game/mechanisms/buttons/Mechanic_TimeLapse.h"

#include "game/core/RoutineSlots.h"
#include "game/core/SoundModule.h"
#include "game/mechanisms/LayersController.h"

#include "eng/app/Engine.h"
#include "eng/core/Time.h"
#include "eng/physics/Collision2D.h"
#include "eng/render/RenderFieldCodecs.h"
#include "eng/routine/NextPhysicsStep.h"
#include "eng/scene/SceneObject.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace Game::Mechanisms {

namespace {

constexpr float kBaseFixedStep = 0.02f;

}  // namespace

void Mechanic_TimeLapse::Describe(eng::TypeBuilder<Mechanic_TimeLapse>& t)
{
    t.Field("timeLapseDuration", &Mechanic_TimeLapse::timeLapseDuration, 5.0f);
    t.Field("timeLapseDurationTransition", &Mechanic_TimeLapse::timeLapseDurationTransition, 1.0f);
    t.Field("downTimeScale", &Mechanic_TimeLapse::downTimeScale, 0.1f);
    t.Field("animationTimeScaleStart", &Mechanic_TimeLapse::animationTimeScaleStart,
            eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    t.Field("animationTimeScaleEnd", &Mechanic_TimeLapse::animationTimeScaleEnd,
            eng::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    t.Ref("lineHour", &Mechanic_TimeLapse::lineHour);
    t.Ref("lineMinutes", &Mechanic_TimeLapse::lineMinutes);
    t.Field("rotationTimeEnd", &Mechanic_TimeLapse::rotationTimeEnd, 60.0f);
}

// A function-local static gives one signal for all instances, so listeners can subscribe without
// having one. It carries the transition amount: 0 at normal speed, 1 at full slowdown.
eng::Signal<float>& Mechanic_TimeLapse::OnChangeTimeLapse()
{
    static eng::Signal<float> signal;
    return signal;
}

eng::Signal<float>& Mechanic_TimeLapse::OnZDistanceTimeLapse()
{
    static eng::Signal<float> signal;
    return signal;
}

void Mechanic_TimeLapse::SetTimeScale(float timeScale)
{
    if (eng::Engine* engine = eng::Engine::Current()) {
        engine->SetTimeScale(timeScale);
    } else {
        eng::Time::timeScale = std::max(0.0f, timeScale);
    }
    // Shrinking the physics step with the scale keeps the number of steps per real second steady:
    // at scale 0.1 the step is 0.002. The stored scale is read back so that the clamp above counts
    // too.
    eng::Time::fixedDeltaTime = kBaseFixedStep * eng::Time::timeScale;
}

void Mechanic_TimeLapse::Start()
{
    // Despite its name, this is the scale found at Start; it is the level that Blend starts from
    // and the ease-out returns to.
    curTimeScale = eng::Time::timeScale;
}

void Mechanic_TimeLapse::OnTriggerEnter2D(const eng::Collision2D& collision)
{
    if (collision.otherObject().layer() != LayersController::ActiveBallLayer || timeLapseActive ||
        isActiveOne) {
        return;
    }
    isActiveOne = true;
    // None of the three routines clears this flag, so a finished run doesn't rearm the trigger.
    timeLapseActive = true;
    Core::RoutineSlots::StartRoutine(*this, routineTimeLapse, Co_StartTimeLapse());
}

// At scale 0.1 this gives 0.002 / 0.1 = 0.02, so the durations count real seconds, not slowed
// ones. A zero scale would divide by zero, hence the fallback.
float Mechanic_TimeLapse::PhaseStep()
{
    // The step follows the scale, so this is the real time of one physics step.
    return eng::Time::timeScale > 0.0f ? eng::Time::fixedDeltaTime / eng::Time::timeScale : kBaseFixedStep;
}

// Going from 1 to 0.1, p = 0.5 gives 0.55. The ease-out uses the same formula with a curve that
// falls from 1 to 0 by default.
float Mechanic_TimeLapse::Blend(float p) const
{
    return curTimeScale + (downTimeScale - curTimeScale) * std::clamp(p, 0.0f, 1.0f);
}

eng::Routine Mechanic_TimeLapse::Co_StartTimeLapse()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayTimeplapseIn();
    }
    OnZDistanceTimeLapse().Send(0.5f);
    // The floor only protects the division; the loop tests the raw duration, so a zero transition
    // skips straight to the final values.
    const float transition = std::max(timeLapseDurationTransition, 1e-4f);
    float t = 0.0f;
    while (t < timeLapseDurationTransition) {
        const float p = animationTimeScaleStart.Evaluate(t / transition);
        SetTimeScale(Blend(p));
        OnChangeTimeLapse().Send(p);
        co_await eng::NextPhysicsStep();
        t += PhaseStep();
    }
    // The loop ends before t reaches the full duration, so the end state is set explicitly.
    SetTimeScale(downTimeScale);
    OnChangeTimeLapse().Send(1.0f);
    Core::RoutineSlots::StartRoutine(*this, routineTimeLapse, Co_WaitTimeLapse());
}

eng::Routine Mechanic_TimeLapse::Co_WaitTimeLapse()
{
    float t = 0.0f;
    for (;;) {
        // Reapplied on each physics step, so a time scale set elsewhere lasts no longer than one
        // step during the hold.
        SetTimeScale(downTimeScale);
        if (t >= timeLapseDuration) {
            Core::RoutineSlots::StartRoutine(*this, routineTimeLapse, Co_EndTimeLapse());
            co_return;
        }
        co_await eng::NextPhysicsStep();
        t += PhaseStep();
    }
}

eng::Routine Mechanic_TimeLapse::Co_EndTimeLapse()
{
    if (auto* sound = Game::Sound::SoundModule::Instance()) {
        sound->PlayTimelapseOut();
    }
    OnZDistanceTimeLapse().Send(1.0f);
    const float transition = std::max(timeLapseDurationTransition, 1e-4f);
    float t = 0.0f;
    while (t < timeLapseDurationTransition) {
        const float p = animationTimeScaleEnd.Evaluate(t / transition);
        SetTimeScale(Blend(p));
        OnChangeTimeLapse().Send(p);
        co_await eng::NextPhysicsStep();
        t += PhaseStep();
    }
    SetTimeScale(curTimeScale);
    OnChangeTimeLapse().Send(0.0f);
    isActiveOne = false;
}

void Mechanic_TimeLapse::Update()
{
    if (rotationTimeEnd <= 0.0f) {
        return;
    }
    // With the default of 60, the minute hand turns 6 degrees per second of deltaTime and the hour
    // hand, at a twelfth, half a degree.
    const float minutes = -360.0f * eng::Time::deltaTime / rotationTimeEnd;
    if (eng::SceneObject* hand = lineMinutes.Get()) {
        eng::Transform& t = hand->transform();
        t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(minutes), glm::vec3(0, 1, 0)));
    }
    if (eng::SceneObject* hand = lineHour.Get()) {
        eng::Transform& t = hand->transform();
        t.SetLocalRotation(t.localRotation() *
                           glm::angleAxis(glm::radians(minutes / 12.0f), glm::vec3(0, 1, 0)));
    }
}

void Mechanic_TimeLapse::OnDestroy()
{
    // The slowdown is global and would outlast this object if it were destroyed mid-run.
    SetTimeScale(1.0f);
    isActiveOne = false;
    OnChangeTimeLapse().Send(0.0f);
}

}  // namespace Game::Mechanisms
