/*
 * Checks that an animator allocates no memory once it has warmed up. A looping clip and a short
 * triggered clip between them drive transforms, an active flag, a custom float, a colour and an
 * event. The allocation counter is compared across 600 frames, after a first run has let every
 * path execute once.
 */
#include "eng/anim/AnimatedPropertyTarget.h"
#include "eng/anim/Animator.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

class Tint : public eng::Component, public eng::AnimatedPropertyTarget {
public:
    ENG_COMPONENT(Tint)
    glm::vec4 color{1.0f};
    float glow = 0.0f;
    // Stores the value whatever the name; only the return value tells whether the name was
    // recognised.
    bool SetAnimatedFloat(std::string_view name, float value) override
    {
        glow = value;
        return name == "_Glow";
    }
    bool SetAnimatedColor(std::string_view, const glm::vec4& rgba) override
    {
        color = rgba;
        return true;
    }
};

TEST(AnimatorAllocationTest, SteadyPlaybackTransitionsAndEventsAllocateNothing)
{
    auto idle = std::make_shared<eng::AnimationClip>("Idle");
    idle->SetLoop(true);
    idle->AddCurve("Arm", eng::AnimatedProperty::RotationZ, eng::AnimationCurve::Linear(0, 0, 0.5f, 45));
    idle->AddCurve("", eng::AnimatedProperty::PositionY, eng::AnimationCurve::EaseInOut(0, 0, 0.5f, 1));
    idle->AddPropertyCurve("", "_Glow", eng::AnimationCurve::Linear(0, 0, 0.5f, 1));
    idle->AddEvent({0.25f, "Tick", 0.0f, 0, ""});
    auto pulse = std::make_shared<eng::AnimationClip>("Pulse");
    pulse->AddColorCurves("", "_Color", {}, {}, {}, eng::AnimationCurve::Linear(0, 1, 0.2f, 0));
    pulse->AddCurve("Arm", eng::AnimatedProperty::Active, eng::AnimationCurve::Linear(0, 1, 0.2f, 0));
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddTrigger("pulse");
    controller->AddState("Idle", idle);
    controller->AddState("Pulse", pulse);
    // The trigger starts Pulse with a short fade, and Pulse returns by itself at its end, so both
    // kinds of transition are measured.
    controller->AddTransition(
        {"Idle", "Pulse", {{"pulse", eng::AnimatorConditionMode::If, 0}}, false, 1, 0.05f, false});
    controller->AddTransition({"Pulse", "Idle", {}, true, 1.0f, 0.0f, false});

    eng::Time::Reset();
    eng::World world;
    eng::SceneObject& root = world.CreateObject("root");
    world.CreateObject("Arm", &root.transform());
    root.AddComponent<Tint>();
    auto& animator = root.AddComponent<eng::Animator>();
    animator.SetController(controller);
    int ticks = 0;
    animator.OnEvent().Subscribe([&ticks](const eng::AnimationEvent&) { ++ticks; });
    // Hashed once up front, so the measured frames set the trigger without passing a string.
    const int pulseHash = eng::Animator::StringToHash("pulse");
    eng::Time::deltaTime = 1.0f / 60.0f;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Forty frames at 1/60 s are about 0.67 s, long enough for the 0.2 s pulse to finish
            // and Idle to play on before the next trigger.
            if (i % 40 == 0) {
                animator.SetTrigger(pulseHash);
            }
            world.RunStart();
            world.RunUpdate();
        }
    };
    frames(120);  // warm up: every state and fade has run once
    const long before = pbtest::AllocationCount();
    frames(600);
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    // Guards against an empty pass: zero allocations would mean little if no events had been sent.
    EXPECT_GT(ticks, 5);
}

}  // namespace
