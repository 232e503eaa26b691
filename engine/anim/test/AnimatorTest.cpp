/*
 * Runs animators in a small world and checks states, transitions, triggers, events, fades, clocks
 * and copying. Most tests share a fixture in which the animator and a probe sit on "root" and the
 * clips move its child "Body". A test sets parameters or calls Play, advances time with Step, then
 * reads the body's transform, the probe's recorded values and the list of clip ends. The last test
 * builds its controller from JSON and needs no fixture. Expected numbers depend on a state entered
 * by a transition starting at time zero in that same update.
 */
#include "eng/anim/AnimatedPropertyTarget.h"
#include "eng/anim/AnimationEventReceiver.h"
#include "eng/anim/Animator.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using eng::AnimatedProperty;
using eng::AnimationClip;
using eng::AnimationCurve;
using eng::Animator;
using eng::AnimatorConditionMode;
using eng::AnimatorController;
using eng::AnimatorTransition;

// Receives events and animated properties on the animator's object.
class Probe : public eng::Component, public eng::AnimationEventReceiver, public eng::AnimatedPropertyTarget {
public:
    ENG_COMPONENT(Probe)
    std::vector<std::string> events;
    // Starts at a value the test clips never produce, so a property that was never written shows
    // up.
    float fill = -1.0f;
    glm::vec4 color{-1.0f};
    void OnAnimationEvent(const eng::AnimationEvent& e) override { events.push_back(e.function); }
    // Returning false for other names reports that this component does not have the property.
    bool SetAnimatedFloat(std::string_view name, float value) override
    {
        if (name != "_Fill") {
            return false;
        }
        fill = value;
        return true;
    }
    bool SetAnimatedColor(std::string_view name, const glm::vec4& rgba) override
    {
        if (name != "_Color") {
            return false;
        }
        color = rgba;
        return true;
    }
};

// A one-second loop: the body turns 90 degrees per loop, and the event at time zero marks each
// loop's start.
std::shared_ptr<AnimationClip> Loop()
{
    auto c = std::make_shared<AnimationClip>("Idle");
    c->SetLoop(true);
    c->AddCurve("Body", AnimatedProperty::RotationZ, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 90.0f));
    c->AddEvent({0.0f, "LoopStart", 0.0f, 0, ""});
    return c;
}

// Grows the body's x scale from 1 to 2 over 0.5 s and fills from 0 to 1.
std::shared_ptr<AnimationClip> Grow()
{
    auto c = std::make_shared<AnimationClip>("Grow");
    c->AddCurve("Body", AnimatedProperty::ScaleX, AnimationCurve::Linear(0.0f, 1.0f, 0.5f, 2.0f));
    c->AddPropertyCurve("", "_Fill", AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f));
    c->AddColorCurves("", "_Color", {}, {}, {}, AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f));
    c->AddEvent({0.25f, "Hit", 0.0f, 0, ""});
    c->AddEvent({0.5f, "Done", 0.0f, 0, ""});
    return c;
}

// Both curves have a single key at time zero, so they hold constant values and the length has to
// be set explicitly. Active at 0 switches the body off.
std::shared_ptr<AnimationClip> Hide()
{
    auto c = std::make_shared<AnimationClip>("Hide");
    c->AddCurve("Body", AnimatedProperty::Active, AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}}));
    c->AddCurve("Body", AnimatedProperty::ScaleX, AnimationCurve({{0.0f, 5.0f, 0.0f, 0.0f}}));
    c->SetLength(0.2f);
    return c;
}

// Idle is added first and is the state the animator starts in. An empty source name makes the
// "Hide" transition apply from any state. Fast has no clip, which lets a test enter a state that
// animates nothing. Conditions are checked against parameters, so these are declared before the
// transitions that name them.
std::shared_ptr<AnimatorController> MakeController()
{
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("grow");
    c->AddBool("hidden");
    c->AddInt("level", 0);
    c->AddFloat("speed", 0.0f);
    c->AddState("Idle", Loop());
    c->AddState("Grow", Grow());
    c->AddState("Hide", Hide());
    c->AddState("Fast", nullptr);
    EXPECT_TRUE(
        c->AddTransition({"Idle", "Grow", {{"grow", AnimatorConditionMode::If, 0}}, false, 1, 0, false}));
    EXPECT_TRUE(c->AddTransition({"Grow", "Idle", {}, true, 1.0f, 0.0f, false}));
    EXPECT_TRUE(
        c->AddTransition({"", "Hide", {{"hidden", AnimatorConditionMode::If, 0}}, false, 1, 0, false}));
    EXPECT_TRUE(c->AddTransition(
        {"Hide", "Idle", {{"hidden", AnimatorConditionMode::IfNot, 0}}, false, 1, 0, false}));
    EXPECT_TRUE(c->AddTransition(
        {"Idle", "Fast", {{"level", AnimatorConditionMode::Greater, 2}}, false, 1, 0, false}));
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time is global, so a scale or delta left by an earlier test must be cleared first.
        eng::Time::Reset();
        root = &world.CreateObject("root");
        body = &world.CreateObject("Body", &root->transform());
        probe = &root->AddComponent<Probe>();
        animator = &root->AddComponent<Animator>();
        animator->SetController(MakeController());
        // Captures this, which is sound because the fixture owns both the world and the list.
        animator->OnClipEnd().Subscribe([this](const std::string& s) { clipEnds.push_back(s); });
    }
    // Advances the world by whole frames of the given real length. Only the scaled delta follows
    // timeScale, so a test can pause game time while unscaled time keeps running. RunStart comes
    // before RunUpdate in each frame.
    void Step(float seconds, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            eng::Time::deltaTime = seconds * eng::Time::timeScale;
            eng::Time::unscaledDeltaTime = seconds;
            world.RunStart();
            world.RunUpdate();
        }
    }
    float BodyScaleX() const { return body->transform().localScale().x; }

    eng::World world;
    eng::SceneObject* root = nullptr;
    eng::SceneObject* body = nullptr;
    Probe* probe = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> clipEnds;
};

TEST_F(AnimatorTest, TriggerStartsTheClipIsConsumedAndTheClipEndReturnsToIdle)
{
    EXPECT_EQ(animator->currentStateName(), "Idle");
    Step(0.25f);
    // A quarter of the one-second turn of 90 degrees.
    EXPECT_NEAR(body->transform().localEulerAngles().z, 22.5f, 1e-3f);

    animator->SetTrigger("grow");
    // This step only takes the transition; its 0.1 s is not added to Grow's time.
    Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Grow");
    EXPECT_FALSE(animator->IsTriggerSet("grow"));  // consumed by the transition
    EXPECT_FLOAT_EQ(BodyScaleX(), 1.0f);           // the new state starts at its beginning
    EXPECT_FLOAT_EQ(probe->fill, 0.0f);

    Step(0.25f);
    // Grow is at 0.25 of 0.5 s, so scale is 1 + 0.5 and fill is 0.5.
    EXPECT_NEAR(BodyScaleX(), 1.5f, 1e-4f);
    EXPECT_NEAR(probe->fill, 0.5f, 1e-4f);
    EXPECT_NEAR(probe->color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(probe->color.r, 1.0f);  // channels without keys read 1
    // LoopStart came from the first Idle step; the step that took the trigger sent nothing.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"LoopStart", "Hit"}));
    EXPECT_TRUE(clipEnds.empty());

    Step(0.3f);  // passes the end: Done, the clip end, then the exit-time transition
    EXPECT_EQ(probe->events, (std::vector<std::string>{"LoopStart", "Hit", "Done"}));
    EXPECT_EQ(clipEnds, (std::vector<std::string>{"Grow"}));
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // Idle was re-entered at time zero, and its start event is sent only when the next update
    // advances it.
    Step(0.1f);
    EXPECT_EQ(probe->events.back(), "LoopStart");
    EXPECT_EQ(clipEnds.size(), 1u);
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionTakesIt)
{
    animator->Play("Grow");
    animator->SetTrigger("grow");  // nothing leaves Grow on "grow"
    // 0.3 s leaves Grow short of its 0.5 s end, with the trigger still set.
    Step(0.1f, 3);
    EXPECT_EQ(animator->currentStateName(), "Grow");
    EXPECT_TRUE(animator->IsTriggerSet("grow"));
    // Grow reaches 0.6 s and exits. The trigger is not used in the same update, even though Idle
    // has a transition waiting for it.
    Step(0.3f);  // back in Idle, where the pending trigger is taken at the next update
    EXPECT_EQ(animator->currentStateName(), "Idle");
    Step(0.01f);
    EXPECT_EQ(animator->currentStateName(), "Grow");
    EXPECT_FALSE(animator->IsTriggerSet("grow"));
}

TEST_F(AnimatorTest, PlayAtTheEndAppliesAtOnceWithoutEvents)
{
    // The second argument is a fraction of the clip, so 1 means its end. Values are written inside
    // Play, without a Step, and the events at 0.25 and 0.5 are passed over silently.
    EXPECT_TRUE(animator->Play("Grow", 1.0f));
    EXPECT_FLOAT_EQ(BodyScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(probe->fill, 1.0f);
    EXPECT_TRUE(animator->IsCurrentStateFinished());
    EXPECT_TRUE(probe->events.empty());

    animator->Play("Grow");  // from the start again
    EXPECT_FLOAT_EQ(BodyScaleX(), 1.0f);
    EXPECT_FALSE(animator->IsCurrentStateFinished());
    // 0.3 s crosses Hit at 0.25 but not Done at 0.5.
    Step(0.3f);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"Hit"}));

    eng::LogCapture log;
    eng::Log::SetStderrEnabled(false);
    // Each of the three bad calls is logged and otherwise ignored: an unknown state, an unknown
    // parameter, and an integer written to a bool. The current state must survive them.
    EXPECT_FALSE(animator->Play("Nope"));
    animator->SetFloat("missing", 1.0f);
    animator->SetInteger("hidden", 1);
    eng::Log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("unknown state Nope"));
    EXPECT_TRUE(log.Contains("unknown parameter missing"));
    EXPECT_TRUE(log.Contains("of another type"));
    EXPECT_EQ(animator->currentStateName(), "Grow");
}

TEST_F(AnimatorTest, ConditionsOnBoolsAndIntsAndTheAnyStateTransition)
{
    animator->SetInteger("level", 2);
    Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");  // 2 is not greater than 2
    // The hash overload has to reach the same parameter as the name.
    animator->SetInteger(Animator::StringToHash("level"), 3);
    Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Fast");

    animator->SetBool("hidden", true);  // from any state
    // Hide's values are applied in the same update that enters it.
    Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Hide");
    EXPECT_FALSE(body->activeSelf());
    EXPECT_FLOAT_EQ(BodyScaleX(), 5.0f);
    Step(0.1f, 3);
    EXPECT_EQ(animator->currentStateName(), "Hide");  // not re-entered while the bool holds

    animator->SetBool("hidden", false);
    // Level is still 3, which would satisfy Idle's transition to Fast, so it is reset to keep Idle
    // current.
    animator->SetInteger("level", 0);
    Step(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(body->activeSelf());  // Idle does not animate the active flag
}

TEST_F(AnimatorTest, CrossFadeBlendsValuesAndEndsInTheNewState)
{
    // Starting Grow at its end holds the scale at 2, and Hide is constant at 5, so the blend
    // depends on the fade alone.
    animator->Play("Grow", 1.0f);
    ASSERT_FLOAT_EQ(BodyScaleX(), 2.0f);
    animator->CrossFade("Hide", 0.2f);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_EQ(animator->nextStateName(), "Hide");
    Step(0.1f);
    EXPECT_NEAR(BodyScaleX(), 3.5f, 1e-4f);  // halfway from 2 to 5
    EXPECT_FALSE(body->activeSelf());        // flags follow the state faded to
    // The second 0.1 s completes the 0.2 s fade, and the target becomes the current state.
    Step(0.1f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(animator->currentStateName(), "Hide");
    EXPECT_FLOAT_EQ(BodyScaleX(), 5.0f);
}

TEST_F(AnimatorTest, SpeedAndUpdateModeChooseTheClock)
{
    animator->Play("Grow");
    eng::Time::timeScale = 0.0f;
    // With timeScale at 0 the scaled delta is 0, while the unscaled one is still 0.1.
    Step(0.1f);
    EXPECT_FLOAT_EQ(BodyScaleX(), 1.0f);  // paused game time
    animator->SetUpdateMode(eng::AnimatorUpdateMode::UnscaledTime);
    animator->SetSpeed(2.0f);
    Step(0.1f);
    // 0.1 s at double speed is 0.2 s of the clip's 0.5 s, so the scale is 1 + 0.4.
    EXPECT_NEAR(BodyScaleX(), 1.4f, 1e-4f);
    // Negative speeds are clamped to zero, so playback does not run backwards.
    animator->SetSpeed(-3.0f);
    EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
}

TEST_F(AnimatorTest, LoopingClipSendsItsEventsAndClipEndEveryLoop)
{
    std::vector<std::string> heard;
    animator->OnEvent().Subscribe([&](const eng::AnimationEvent& e) { heard.push_back(e.function); });
    Step(0.5f);   // the start event
    // One long step must still send the events of every loop it crosses, going from 0.5 to 3.25
    // seconds.
    Step(2.75f);  // three more loop starts at 1, 2 and 3 seconds
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(clipEnds, (std::vector<std::string>{"Idle", "Idle", "Idle"}));
    // Normalized time keeps counting whole loops instead of wrapping to 0.25.
    EXPECT_NEAR(animator->normalizedTime(), 3.25f, 1e-4f);
}

TEST_F(AnimatorTest, AnEventListenerMayPlayAnotherState)
{
    // Changes state from inside event delivery, while the animator is still in its update.
    animator->OnEvent().Subscribe([&](const eng::AnimationEvent& e) {
        if (e.function == "Hit") {
            animator->Play("Hide");
        }
    });
    animator->Play("Grow");
    // The step runs past Hit at 0.25. The rest of Grow's update must not overwrite Hide's scale of
    // 5 afterwards.
    Step(0.4f);  // Hit switches to Hide; Done is never sent
    EXPECT_EQ(animator->currentStateName(), "Hide");
    EXPECT_EQ(probe->events, (std::vector<std::string>{"Hit"}));
    EXPECT_FLOAT_EQ(BodyScaleX(), 5.0f);
}

TEST_F(AnimatorTest, CopyAnimatesItsOwnTreeAndStartsInTheDefaultState)
{
    animator->SetInteger("level", 1);
    // Moves the original away from its default state, so the copy's state shows whether playback
    // was carried over.
    animator->Play("Grow", 1.0f);
    eng::SceneObject& copy = world.Instantiate(*root);
    Animator* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->currentStateName(), "Idle");
    // Parameter values are copied, although the playing state is not.
    EXPECT_EQ(copied->GetInteger("level"), 1);
    copied->Play("Hide");
    // Finding "Body" under the copy shows that its animator drives its own child and not the
    // original's.
    EXPECT_FLOAT_EQ(copy.transform().Find("Body")->localScale().x, 5.0f);
    EXPECT_FLOAT_EQ(BodyScaleX(), 2.0f);  // the original is untouched
    EXPECT_TRUE(body->activeSelf());
}

TEST(AnimatorControllerTest, JsonBuildsAControllerThatRuns)
{
    eng::Log::SetStderrEnabled(false);
    // "Open" is defined inline, while "External" is not among the clips and has to come from the
    // callback. One transition names an undeclared parameter and another an unknown mode; each is
    // dropped without failing the controller.
    const auto controller = AnimatorController::FromJson(
        R"({
        "parameters": [{"name": "open", "type": "bool"}, {"name": "n", "type": "int", "default": 4}],
        "clips": {"Open": {"curves": [{"property": "position.y", "keys": [[0, 0], [1, 10]]}],
                           "events": [{"time": "end", "function": "Opened"}]}},
        "states": [{"name": "Closed"}, {"name": "Open", "clip": "Open", "speed": 2},
                   {"name": "Ext", "clip": "External"}],
        "defaultState": "Closed",
        "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "open", "mode": "if"}]},
                        {"from": "*", "to": "Closed", "conditions": [{"parameter": "nope", "mode": "if"}]},
                        {"from": "Closed", "to": "Open", "conditions": [{"parameter": "open", "mode": "sideways"}]}]
    })",
        "door.json", [](std::string_view name) -> std::shared_ptr<const AnimationClip> {
            return name == "External" ? std::make_shared<AnimationClip>("External") : nullptr;
        });
    eng::Log::SetStderrEnabled(true);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->states().size(), 3u);
    // The Ext state received its clip from the callback.
    EXPECT_NE(controller->states()[2].clip, nullptr);
    EXPECT_EQ(controller->transitions().size(), 1u);  // the two bad ones are skipped

    eng::Time::Reset();
    eng::World world;
    eng::SceneObject& door = world.CreateObject("door");
    Animator& a = door.AddComponent<Animator>();
    a.SetController(controller);
    EXPECT_EQ(a.GetInteger("n"), 4);
    std::vector<std::string> heard;
    a.OnEvent().Subscribe([&](const eng::AnimationEvent& e) { heard.push_back(e.function); });
    a.SetBool("open", true);
    // The first frame enters Open at time zero. The next two each advance 0.25 * 2 = 0.5 s,
    // reaching the end at 1 s, where y is 10 and the event is sent.
    eng::Time::deltaTime = 0.25f;
    for (int i = 0; i < 3; ++i) {
        world.RunStart();
        world.RunUpdate();
    }
    EXPECT_NEAR(door.transform().localPosition().y, 10.0f, 1e-4f);  // two frames of double speed
    EXPECT_EQ(heard, (std::vector<std::string>{"Opened"}));

    eng::LogCapture log;
    eng::Log::SetStderrEnabled(false);
    // Text that does not parse gives null instead of a partial controller, and the log names the
    // origin passed in.
    EXPECT_EQ(AnimatorController::FromJson("{", "broken.json"), nullptr);
    eng::Log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("broken.json"));
}

}  // namespace
