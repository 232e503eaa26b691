/*
 * Drives the tween manager through its public calls with hand-picked time steps, so that expected
 * values can be worked out on paper. The fixture holds the manager, a float to animate, a count of
 * setter calls and a list of recorded events. Tests create tweens whose lambdas capture these or
 * local variables, advance one UpdateKind by some seconds, and compare. Time passes only through
 * those Update calls, so their order and step sizes are each test's timeline.
 */
#include "eng/tween/TweenManager.h"

#include "eng/core/Log.h"
#include "eng/core/Object.h"
#include "eng/tween/TweenSettings.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using eng::Ease;
using eng::LoopType;
using eng::Tween;
using eng::UpdateKind;

// Derives from eng::Object to have an Id that SetLink and KillByLink accept.
struct Target : eng::Object {
    float x = 0.0f;
};

class TweenTest : public testing::Test {
protected:
    // The switch is static and outlives the test, so TearDown must turn it back on for whatever
    // runs next in the process.
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // A tween of `value` that counts its setter calls.
    Tween FloatTo(float end, float duration)
    {
        auto set = [this](float v) {
            value = v;
            ++sets;
        };
        // Sets no ease, so the tween takes the default from TweenSettings; tests that expect
        // straight-line values must add SetEase(Ease::Linear).
        return tweens.To([this] { return value; }, set, end, duration);
    }
    Tween FloatTo(float& target, float end, float duration)
    {
        // The target is captured by reference and must outlive the tween. Linear ease makes the
        // value a plain fraction of the way, and these setter calls do not count in sets.
        return tweens.To([&target] { return target; }, [&target](float v) { target = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Record(std::string event)
    {
        // The event name is captured by copy, since the parameter is gone by the time the callback
        // runs.
        return [this, event] { events.push_back(event); };
    }

    eng::TweenManager tweens;
    float value = 0.0f;
    int sets = 0;
    std::vector<std::string> events;
};

TEST_F(TweenTest, DelayedEasedTweenReachesEndExactlyAndCompletesOnce)
{
    value = 0.1f;
    int starts = 0;
    int completes = 0;
    const Tween t =
        FloatTo(0.7f, 1.0f).SetDelay(0.5f).SetEase(Ease::InQuad).OnStart([&] { ++starts; }).OnComplete([&] {
            ++completes;
        });

    tweens.Update(UpdateKind::Scaled, 0.25f);
    EXPECT_EQ(sets, 0);  // still in its delay: nothing read, nothing written
    EXPECT_EQ(starts, 0);
    // 0.25 + 0.75 s minus the 0.5 s delay leaves 0.5 s of play. InQuad gives 0.5 * 0.5 = 0.25 of
    // the way, so the value is 0.1 + 0.6 * 0.25 = 0.25.
    tweens.Update(UpdateKind::Scaled, 0.75f);  // the delay ends 0.5 s into this step
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
    EXPECT_NEAR(value, 0.1f + 0.6f * 0.25f, 1e-6);
    tweens.Update(UpdateKind::Scaled, 0.7f);  // overshoots the end
    // An exact comparison: the end value itself must be written, not a start plus change that may
    // differ in the last bit.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // From here the handle is stale: calls on it must neither write the value nor repeat
    // OnComplete, and Elapsed reads 0.
    const int setsAtEnd = sets;
    tweens.Update(UpdateKind::Scaled, 1.0f);
    t.Complete();
    t.Kill(true);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(sets, setsAtEnd);
    EXPECT_EQ(t.Elapsed(), 0.0f);
}

TEST_F(TweenTest, DefaultEaseIsReadFromSettingsAtCreation)
{
    EXPECT_EQ(eng::TweenSettings::defaultEase, Ease::OutQuad);
    FloatTo(10.0f, 1.0f);
    const Ease saved = eng::TweenSettings::defaultEase;
    // Linear is the default only while the second tween is created. It is restored before Update,
    // so a tween that looked up its ease later would give 7.5 for both.
    eng::TweenSettings::defaultEase = Ease::Linear;
    float other = 0.0f;
    tweens.To([&] { return other; }, [&](float v) { other = v; }, 10.0f, 1.0f);
    eng::TweenSettings::defaultEase = saved;
    tweens.Update(UpdateKind::Scaled, 0.5f);
    // OutQuad halfway is 1 - 0.5 * 0.5 = 0.75 of 10; linear halfway is 5.
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_FLOAT_EQ(other, 5.0f);
}

TEST_F(TweenTest, LoopsGiveValuesAtChosenTimes)
{
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<std::pair<float, float>> samples;  // (seconds, value) after updating to that time
        int steps;                                     // OnStepComplete calls by the last sample
        bool activeAtEnd;
    };
    // One loop goes 0 to 10 in 1 s. At 1.25 s restart is a quarter into a new loop (2.5), while
    // yoyo is a quarter of the way back (7.5). Incremental begins each loop where the last one
    // ended, so 1.5 s gives 10 + 5. The endless restart jumps from 0.5 to 10.25 s in one update
    // and must still report the 10 loop ends it passes.
    const Case cases[] = {
        {"restart", 2, LoopType::Restart, {{0.5f, 5.0f}, {1.25f, 2.5f}, {2.0f, 10.0f}}, 2, false},
        {"yoyo", 2, LoopType::Yoyo, {{0.5f, 5.0f}, {1.25f, 7.5f}, {2.0f, 0.0f}}, 2, false},
        {"incremental",
         3,
         LoopType::Incremental,
         {{0.5f, 5.0f}, {1.5f, 15.0f}, {2.5f, 25.0f}, {3.5f, 30.0f}},
         3,
         false},
        {"endless restart", -1, LoopType::Restart, {{0.5f, 5.0f}, {10.25f, 2.5f}}, 10, true},
        {"endless yoyo", -1, LoopType::Yoyo, {{3.25f, 7.5f}, {4.5f, 5.0f}}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tween takes its start from value, so the previous case's result must not leak in.
        value = 0.0f;
        int steps = 0;
        int completes = 0;
        const Tween t = FloatTo(10.0f, 1.0f)
                            .SetEase(Ease::Linear)
                            .SetLoops(c.loops, c.type)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completes; });
        float now = 0.0f;
        for (const auto& [time, expected] : c.samples) {
            // Samples hold absolute times but Update takes a step, so the times in a case must
            // ascend.
            tweens.Update(UpdateKind::Scaled, time - now);
            now = time;
            EXPECT_NEAR(value, expected, 1e-5) << "at " << time;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completes, c.activeAtEnd ? 0 : 1);
        EXPECT_EQ(t.IsActive(), c.activeAtEnd);
        if (c.activeAtEnd) {
            EXPECT_EQ(t.CompletedLoops(), c.steps);
            EXPECT_EQ(t.FullDuration(), std::numeric_limits<float>::infinity());
        }
        // Ends the endless cases, which would otherwise keep writing value during the next case.
        tweens.KillAll();
    }
}

TEST_F(TweenTest, FromAndRelativeResolveStartAndEnd)
{
    struct Case {
        const char* name;
        bool from;
        bool relative;
        float start;
        float end;
    };
    // The target reads 2 when the tween starts; the value given is 3.
    const Case cases[] = {
        {"to", false, false, 2.0f, 3.0f},
        {"to relative", false, true, 2.0f, 5.0f},
        {"from", true, false, 3.0f, 2.0f},
        {"from relative", true, true, 5.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 2.0f;
        auto get = [this] { return value; };
        auto set = [this](float v) { value = v; };
        const Tween t = c.from ? tweens.From(get, set, 3.0f, 1.0f) : tweens.To(get, set, 3.0f, 1.0f);
        t.SetRelative(c.relative).SetEase(Ease::Linear);
        // A step of zero starts the tween and writes its start value without moving it on.
        tweens.Update(UpdateKind::Scaled, 0.0f);
        EXPECT_EQ(value, c.start);
        tweens.Update(UpdateKind::Scaled, 1.0f);
        EXPECT_EQ(value, c.end);
    }
}

TEST_F(TweenTest, DelayedFromShowsItsStartWhileWaiting)
{
    // The 5 has to be read as the end before the 1 is written over it, or the tween would have
    // nothing to return to.
    value = 5.0f;
    tweens.From([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
        .SetDelay(1.0f)
        .SetEase(Ease::Linear);
    tweens.Update(UpdateKind::Scaled, 0.25f);
    EXPECT_EQ(value, 1.0f);
    // 1.5 s in total minus the 1 s delay is half of the play time, halfway from 1 to 5.
    tweens.Update(UpdateKind::Scaled, 1.25f);
    EXPECT_FLOAT_EQ(value, 3.0f);
    tweens.Update(UpdateKind::Scaled, 0.5f);
    EXPECT_EQ(value, 5.0f);
}

TEST_F(TweenTest, SpeedBasedDurationFollowsDistance)
{
    glm::vec3 p(0.0f);
    // With SetSpeedBased the last argument is a speed, not a duration. The distance is the
    // vector's length, sqrt(9 + 16) = 5, so 1.25 s covers half of it: (1.5, 2, 0).
    const Tween t = tweens.To([&] { return p; }, [&](const glm::vec3& v) { p = v; }, glm::vec3(3, 4, 0), 2.0f)
                        .SetSpeedBased()
                        .SetEase(Ease::Linear);
    EXPECT_EQ(t.Duration(), 0.0f);  // unknown until the start value is read
    tweens.Update(UpdateKind::Scaled, 1.25f);
    EXPECT_FLOAT_EQ(t.Duration(), 2.5f);  // 5 units at 2 units per second
    EXPECT_NEAR(p.x, 1.5f, 1e-5);
    EXPECT_NEAR(p.y, 2.0f, 1e-5);
    tweens.Update(UpdateKind::Scaled, 1.25f);
    EXPECT_EQ(p, glm::vec3(3, 4, 0));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, IntRoundsAndQuaternionSlerpsAndColourMixes)
{
    int n = 0;
    tweens.To([&] { return n; }, [&](int v) { n = v; }, 10, 1.0f).SetEase(Ease::Linear);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    tweens.To([&] { return q; }, [&](glm::quat v) { q = v; }, quarter, 1.0f).SetEase(Ease::Linear);
    glm::vec4 colour(1, 0, 0, 1);
    tweens.To([&] { return colour; }, [&](const glm::vec4& v) { colour = v; }, glm::vec4(0, 0, 1, 0), 1.0f)
        .SetEase(Ease::Linear);

    tweens.Update(UpdateKind::Scaled, 0.25f);
    EXPECT_EQ(n, 3);  // 2.5 rounds away from zero
    tweens.Update(UpdateKind::Scaled, 0.25f);
    EXPECT_EQ(n, 5);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3);
    EXPECT_NEAR(glm::axis(q).z, 1.0f, 1e-5);
    // Tells a slerp from a plain blend of components, which halfway through this quarter turn
    // would have a length of about 0.92.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6);
    EXPECT_NEAR(colour.r, 0.5f, 1e-6);
    EXPECT_NEAR(colour.b, 0.5f, 1e-6);
    EXPECT_NEAR(colour.a, 0.5f, 1e-6);
    tweens.Update(UpdateKind::Scaled, 0.5f);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(q, quarter);
}

TEST_F(TweenTest, CompleteAndKillRunTheirCallbacks)
{
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float playFor;
        std::function<void(const Tween&)> action;
        float value;
        std::vector<std::string> events;
    };
    // At 0.25 s the value is 2.5. A plain kill leaves it there and sends only "kill"; completing
    // writes the end value first, then sends "complete" before "kill". "step" is not sent in these
    // cases, not even for a single loop.
    const Case cases[] = {
        {"complete",
         1,
         LoopType::Restart,
         0.25f,
         [](const Tween& t) { t.Complete(); },
         10.0f,
         {"complete", "kill"}},
        {"kill", 1, LoopType::Restart, 0.25f, [](const Tween& t) { t.Kill(); }, 2.5f, {"kill"}},
        {"kill completing",
         1,
         LoopType::Restart,
         0.25f,
         [](const Tween& t) { t.Kill(true); },
         10.0f,
         {"complete", "kill"}},
        // Endless loops complete at the end of the loop they are in (here a
        // backward one), skipping OnStepComplete.
        {"complete endless",
         -1,
         LoopType::Yoyo,
         1.25f,
         [](const Tween& t) { t.Complete(); },
         0.0f,
         {"complete", "kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.0f;
        const Tween t = FloatTo(10.0f, 1.0f)
                            .SetEase(Ease::Linear)
                            .SetLoops(c.loops, c.type)
                            .OnStepComplete(Record("step"))
                            .OnComplete(Record("complete"))
                            .OnKill(Record("kill"));
        tweens.Update(UpdateKind::Scaled, c.playFor);
        // The endless case passes a loop end at 1 s and records "step" while playing; clearing
        // leaves only what the action itself sends.
        events.clear();
        c.action(t);
        EXPECT_FLOAT_EQ(value, c.value);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, PauseAndGotoControlThePlayhead)
{
    int completes = 0;
    const Tween t = FloatTo(10.0f, 2.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    t.Pause();
    tweens.Update(UpdateKind::Scaled, 1.0f);
    EXPECT_EQ(sets, 0);
    EXPECT_FALSE(t.IsPlaying());
    // Works on a tween that has not started: the start is read and the value for 0.5 of 2 s is
    // written at once, without an Update. The tween stays paused.
    t.Goto(0.5f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    tweens.Update(UpdateKind::Scaled, 1.0f);
    EXPECT_FLOAT_EQ(value, 2.5f);  // still paused
    // The true also resumes play. From 1 s (value 5) the next 0.5 s leads to 1.5 of 2 s, so 7.5.
    t.Goto(1.0f, true);
    EXPECT_TRUE(t.IsPlaying());
    tweens.Update(UpdateKind::Scaled, 0.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    t.Goto(0.25f);
    EXPECT_FLOAT_EQ(value, 1.25f);
    t.Goto(5.0f);  // past the end: completes
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LinkedTweenDiesWithItsObjectAndNeverTouchesItAgain)
{
    auto target = std::make_unique<Target>();
    Target* raw = target.get();
    bool dead = false;
    int touchedAfterDeath = 0;
    // The lambdas hold a raw pointer that dangles once target is reset. With dead set they count
    // the call instead of following the pointer, so a late call fails the test rather than reading
    // freed memory.
    auto get = [&, raw] {
        if (dead) {
            ++touchedAfterDeath;
            return 0.0f;
        }
        return raw->x;
    };
    auto set = [&, raw](float v) {
        if (dead) {
            ++touchedAfterDeath;
            return;
        }
        raw->x = v;
    };
    const Tween running = tweens.To(get, set, 1.0f, 1.0f)
                              .SetLink(target->Id())
                              .OnComplete(Record("complete"))
                              .OnKill(Record("kill running"));
    // Never started: its getter must not run either.
    const Tween waiting =
        tweens.To(get, set, 1.0f, 1.0f).SetDelay(1.0f).SetLink(target->Id()).OnKill(Record("kill waiting"));
    tweens.Update(UpdateKind::Scaled, 0.5f);
    EXPECT_GT(raw->x, 0.0f);

    target.reset();
    dead = true;
    // 0.75 s would be enough to finish the running tween and to end the other's delay. Both would
    // then call their lambdas if the link were not checked first.
    tweens.Update(UpdateKind::Scaled, 0.75f);
    EXPECT_EQ(touchedAfterDeath, 0);
    EXPECT_FALSE(running.IsActive());
    EXPECT_FALSE(waiting.IsActive());
    // The running tween ends by a kill, without "complete", and the kills come in creation order.
    EXPECT_EQ(events, (std::vector<std::string>{"kill running", "kill waiting"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringUpdate)
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    // The handles start null and are filled in later; the callbacks capture them by reference and
    // see the tweens assigned by the time Update runs.
    Tween tb;
    Tween tc;
    Tween td;
    int selfRuns = 0;
    // This tween is created first and updates first, so its kill reaches b before b has moved.
    FloatTo(a, 1.0f, 1.0f).OnUpdate([&] {
        tb.Kill();
        // IsNull is true only until the first assignment, so just one tween is created however
        // often the callback runs.
        if (tc.IsNull()) {
            tc = FloatTo(c, 1.0f, 1.0f);
        }
    });
    tb = FloatTo(b, 1.0f, 1.0f).OnKill(Record("b killed"));
    // Replaces its own running callback, then kills itself.
    td = FloatTo(d, 1.0f, 1.0f).OnUpdate([&] {
        ++selfRuns;
        // Replaces the callback while it is executing, so the running one must stay alive until it
        // returns. The kill that follows means the new one, which would add 100, does not run.
        td.OnUpdate([&] { selfRuns += 100; });
        td.Kill();
    });

    tweens.Update(UpdateKind::Scaled, 0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.0f);  // killed before its turn
    EXPECT_EQ(c, 0.0f);  // created during the update: first moves in the next one
    EXPECT_FLOAT_EQ(d, 0.5f);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_FALSE(td.IsActive());
    EXPECT_EQ(events, std::vector<std::string>{"b killed"});
    // The tweens of a and c are left; those of b and d were killed.
    EXPECT_EQ(tweens.ActiveCount(), 2u);

    tweens.Update(UpdateKind::Scaled, 0.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_EQ(selfRuns, 1);

    // KillAll from a callback ends everything, the caller included.
    tc.OnUpdate([&] { tweens.KillAll(); });
    tweens.Update(UpdateKind::Scaled, 0.25f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, UpdateKindsAreKeptApart)
{
    float scaled = 0.0f;
    float unscaled = 0.0f;
    float fixed = 0.0f;
    FloatTo(scaled, 1.0f, 1.0f);
    FloatTo(unscaled, 1.0f, 1.0f).SetUpdate(UpdateKind::Unscaled);
    FloatTo(fixed, 1.0f, 1.0f).SetUpdate(UpdateKind::Fixed).SetDelay(0.25f);

    // The steps here are multiples of 0.125, which float holds exactly, so linear results can be
    // compared with EXPECT_EQ.
    tweens.Update(UpdateKind::Scaled, 0.25f);
    EXPECT_EQ(scaled, 0.25f);
    EXPECT_EQ(unscaled, 0.0f);
    EXPECT_EQ(fixed, 0.0f);
    tweens.Update(UpdateKind::Unscaled, 0.5f);
    EXPECT_EQ(scaled, 0.25f);
    EXPECT_EQ(unscaled, 0.5f);
    // 4 * 0.125 = 0.5 s of fixed time, less the 0.25 s delay, leaves a quarter of the way.
    for (int step = 0; step < 4; ++step) {
        tweens.Update(UpdateKind::Fixed, 0.125f);  // the delay takes the first two steps
    }
    EXPECT_EQ(fixed, 0.25f);
    EXPECT_EQ(scaled, 0.25f);
    EXPECT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, KillByIdAndLinkCountTheirMatches)
{
    Target owner;
    float sink = 0.0f;
    FloatTo(sink, 1.0f, 1.0f).SetId(7);
    FloatTo(sink, 1.0f, 1.0f).SetId(7).SetLink(owner.Id());
    FloatTo(sink, 1.0f, 1.0f).SetId("menu");
    FloatTo(sink, 1.0f, 1.0f).SetId("menu").SetId(7);  // the last id replaces the first
    int completes = 0;
    FloatTo(value, 4.0f, 1.0f).SetLink(owner.Id()).OnComplete([&] { ++completes; });
    FloatTo(sink, 1.0f, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 6u);

    // Only the third tween still has "menu"; the fourth gave it up for 7, which makes three
    // matches for 7 below.
    EXPECT_EQ(tweens.KillById("menu"), 1);
    EXPECT_EQ(tweens.KillById(7), 3);
    EXPECT_EQ(tweens.KillById(7), 0);
    // Two tweens were linked to owner, but one of them already went with id 7. The true completes
    // the other, so value reaches 4 and OnComplete runs.
    EXPECT_EQ(tweens.KillByLink(owner.Id(), true), 1);
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(completes, 1);
    // What is left is the tween with neither id nor link.
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, BadInputIsLoggedAndGetsItsDefault)
{
    eng::LogCapture log;
    // A negative duration is logged and acts as 0, so even an update of 0 s takes the tween to its
    // end.
    const Tween instant = FloatTo(5.0f, -1.0f);
    EXPECT_TRUE(log.Contains("duration -1"));
    tweens.Update(UpdateKind::Scaled, 0.0f);
    EXPECT_EQ(value, 5.0f);
    EXPECT_FALSE(instant.IsActive());

    std::function<float()> noGetter;
    const Tween none = tweens.To(
        noGetter, [](float) {}, 1.0f, 1.0f);
    // With an empty getter no tween is made; the caller gets a null handle back.
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(log.Contains("getter or setter is empty"));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Tween t = FloatTo(1.0f, 1.0f).SetDelay(nan).SetEase(static_cast<Ease>(-3));
    EXPECT_TRUE(log.Contains("SetDelay(nan)"));
    EXPECT_TRUE(log.Contains("unknown ease -3"));
    // Both steps count as 0 s, so Elapsed stays 0, yet the message is logged once for the two.
    tweens.Update(UpdateKind::Scaled, nan);
    tweens.Update(UpdateKind::Scaled, -1.0f);
    EXPECT_EQ(log.Count("read as 0"), 1u);
    EXPECT_EQ(t.Elapsed(), 0.0f);

    tweens.Update(UpdateKind::Scaled, 0.5f);
    t.Goto(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(log.Contains("Goto(inf): not a finite time"));
    t.SetLoops(3);  // too late: it has started
    EXPECT_TRUE(log.Contains("SetLoops after the tween started"));
    // A default-made handle refers to no tween; setting something on it is logged and has no other
    // effect here.
    Tween().SetDelay(1.0f);
    EXPECT_TRUE(log.Contains("SetDelay on a tween that is not active"));

    // The nested Update must be refused. Elapsed goes from 0.5 to 0.75 with the outer step alone;
    // a nested second would carry the tween past its end. The sum also shows that the NaN delay
    // counted as none and that the infinite Goto left the playhead in place.
    t.OnUpdate([&] { tweens.Update(UpdateKind::Scaled, 1.0f); });
    tweens.Update(UpdateKind::Scaled, 0.25f);
    EXPECT_TRUE(log.Contains("called from inside a tween update"));
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
}

}  // namespace
