#include "eng/tween/TweenManager.h"

#include "eng/core/Log.h"
#include "eng/core/Object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::Ease;
using eng::LoopType;
using eng::Sequence;
using eng::Tween;
using eng::UpdateKind;

struct Target : eng::Object {
    float x = 0.0f;
};

class SequenceTest : public testing::Test {
protected:
    void SetUp() override { eng::Log::SetStderrEnabled(false); }
    void TearDown() override { eng::Log::SetStderrEnabled(true); }

    // A linear tween of target from its value to 1 that records its start and completion.
    Tween Track(float& target, const std::string& name, float duration)
    {
        return tweens.To([&target] { return target; }, [&target](float v) { target = v; }, 1.0f, duration)
            .SetEase(Ease::Linear)
            .OnStart(Record(name + " start"))
            .OnComplete(Record(name + " done"));
    }
    std::function<void()> Record(const std::string& event)
    {
        return [this, event] { events.push_back(eng::Str(event, "@", now)); };
    }
    void Step(float seconds, UpdateKind kind = UpdateKind::Scaled)
    {
        now += seconds;
        tweens.Update(kind, seconds);
    }

    eng::TweenManager tweens;
    std::vector<std::string> events;
    float now = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

TEST_F(SequenceTest, TimelinePlacesTweensIntervalsAndCallbacksInOrder)
{
    const Sequence seq = tweens.CreateSequence();
    seq.Append(Track(a, "A", 1.0f))              // 0 .. 1
        .Append(Track(b, "B", 1.0f))             // 1 .. 2
        .Join(Track(c, "C", 0.5f))               // 1 .. 1.5
        .Insert(0.25f, Track(d, "D", 1.0f))      // 0.25 .. 1.25
        .AppendInterval(0.5f)                    // length 2.5
        .AppendCallback(Record("end callback"))  // 2.5
        .InsertCallback(1.0f, Record("mid callback"))
        .PrependInterval(0.5f);  // everything 0.5 later
    seq.OnStart(Record("seq start")).OnComplete(Record("seq done"));
    EXPECT_EQ(seq.Duration(), 3.0f);

    for (int i = 0; i < 4; ++i) {
        Step(0.25f);
    }
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(d, 0.25f);
    EXPECT_EQ(b, 0.0f);
    while (seq.IsActive()) {
        Step(0.25f);
    }
    EXPECT_EQ(now, 3.0f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    const std::vector<std::string> expected = {
        "seq start@0.25",   "A start@0.5", "D start@0.75", "A done@1.5", "B start@1.5",    "C start@1.5",
        "mid callback@1.5", "D done@1.75", "C done@2",     "B done@2.5", "end callback@3", "seq done@3",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(tweens.ActiveCount(), 0u);  // the sequence took its tweens with it
}

TEST_F(SequenceTest, LoopsRestartOrPlayBackwards)
{
    struct Case {
        const char* name;
        LoopType type;
        std::vector<std::vector<float>> samples;  // {time, a, b}
        int midCallbacks;
        int endCallbacks;
    };
    const Case cases[] = {
        {"restart",
         LoopType::Restart,
         {{0.5f, 0.5f, 0.0f}, {1.5f, 1.0f, 0.5f}, {2.0f, 0.0f, 0.0f}, {2.5f, 0.5f, 0.0f}, {4.0f, 1.0f, 1.0f}},
         2,
         2},
        {"yoyo",
         LoopType::Yoyo,
         {{0.5f, 0.5f, 0.0f},
          {1.5f, 1.0f, 0.5f},
          {2.0f, 1.0f, 1.0f},
          {2.5f, 1.0f, 0.5f},
          {3.5f, 0.5f, 0.0f},
          {4.0f, 0.0f, 0.0f}},
         2,
         1},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        a = b = now = 0.0f;
        int mid = 0;
        int end = 0;
        int steps = 0;
        const Sequence seq = tweens.CreateSequence();
        seq.Append(Track(a, "A", 1.0f)).Append(Track(b, "B", 1.0f));
        seq.InsertCallback(1.0f, [&] { ++mid; }).AppendCallback([&] { ++end; });
        seq.SetLoops(2, cs.type).OnStepComplete([&] { ++steps; });
        for (const std::vector<float>& sample : cs.samples) {
            while (now < sample[0]) {
                Step(0.25f);
            }
            EXPECT_FLOAT_EQ(a, sample[1]) << "at " << now;
            EXPECT_FLOAT_EQ(b, sample[2]) << "at " << now;
        }
        EXPECT_EQ(mid, cs.midCallbacks);
        EXPECT_EQ(end, cs.endCallbacks);
        EXPECT_EQ(steps, 2);
        EXPECT_FALSE(seq.IsActive());
    }
}

TEST_F(SequenceTest, GotoJumpsBothWaysWithoutCallbacks)
{
    int calls = 0;
    const Sequence seq = tweens.CreateSequence();
    seq.Append(Track(a, "A", 1.0f)).Append(Track(b, "B", 1.0f)).InsertCallback(1.0f, [&] { ++calls; });
    seq.SetLoops(2, LoopType::Restart);
    seq.Goto(1.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    seq.Goto(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.0f);
    seq.Goto(3.5f);  // second loop
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    seq.Goto(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(seq.IsActive());
}

TEST_F(SequenceTest, CompleteAndKillReachEveryNestedTween)
{
    struct Case {
        const char* name;
        bool complete;
        float a;
        float b;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // The jump starts B (reading its start value) but runs no completion
        // callback on the way: only the sequence's own.
        {"complete",
         true,
         1.0f,
         1.0f,
         {"B start@0.5", "seq done@0.5", "A kill@0.5", "B kill@0.5", "seq kill@0.5"}},
        {"kill", false, 0.5f, 0.0f, {"A kill@0.5", "B kill@0.5", "seq kill@0.5"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        a = b = now = 0.0f;
        const Sequence seq = tweens.CreateSequence();
        seq.Append(Track(a, "A", 1.0f).OnKill(Record("A kill")))
            .Append(Track(b, "B", 1.0f).OnKill(Record("B kill")));
        seq.OnComplete(Record("seq done")).OnKill(Record("seq kill"));
        Step(0.5f);
        events.clear();
        seq.Kill(cs.complete);
        EXPECT_EQ(a, cs.a);
        EXPECT_EQ(b, cs.b);
        EXPECT_EQ(events, cs.events);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST_F(SequenceTest, SequenceAloneDrivesItsTweens)
{
    eng::LogCapture log;
    const Tween child = Track(a, "A", 1.0f).SetUpdate(UpdateKind::Fixed);
    const Sequence seq = tweens.CreateSequence();
    seq.Append(child);
    seq.Append(child);
    EXPECT_TRUE(log.Contains("already inside a sequence"));
    child.Pause();
    EXPECT_TRUE(log.Contains("Pause on a tween inside a sequence is refused"));
    child.SetDelay(1.0f);
    EXPECT_TRUE(log.Contains("SetDelay after the tween started or joined a sequence"));

    Step(0.5f, UpdateKind::Fixed);
    EXPECT_EQ(a, 0.0f);  // its own update kind no longer counts
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_TRUE(child.IsPlaying());
    seq.Pause();
    EXPECT_FALSE(child.IsPlaying());
    seq.Play();

    const Tween late = Track(b, "B", 1.0f);
    seq.Append(late);
    EXPECT_TRUE(log.Contains("Append on a sequence that has started"));
    Step(0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f);  // refused, so it plays on its own
    seq.Append(late);
    EXPECT_TRUE(log.Contains("Append on a sequence that has started"));
    const Sequence other = tweens.CreateSequence();
    other.Append(late);
    EXPECT_TRUE(log.Contains("tween has already started"));
    EXPECT_EQ(seq.Duration(), 1.0f);
}

TEST_F(SequenceTest, FromInsideSequenceShowsItsStartFromTheFirstUpdate)
{
    a = 5.0f;
    const Sequence seq = tweens.CreateSequence();
    seq.AppendInterval(1.0f).Append(
        tweens.From([this] { return a; }, [this](float v) { a = v; }, 1.0f, 1.0f).SetEase(Ease::Linear));
    Step(0.25f);
    EXPECT_EQ(a, 1.0f);
    Step(1.25f);
    EXPECT_FLOAT_EQ(a, 3.0f);
    Step(0.5f);
    EXPECT_EQ(a, 5.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, LinkedTweenInsideDiesAloneAndTheSequencePlaysOn)
{
    auto target = std::make_unique<Target>();
    Target* raw = target.get();
    bool dead = false;
    int touchedAfterDeath = 0;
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
    const Tween linked = tweens.To(get, set, 1.0f, 1.0f).SetLink(target->Id()).OnKill(Record("linked kill"));
    const Sequence seq = tweens.CreateSequence();
    seq.Append(linked).Append(Track(b, "B", 1.0f)).Join(Track(c, "C", 2.0f));
    Step(0.5f);
    EXPECT_GT(raw->x, 0.0f);
    target.reset();
    dead = true;
    Step(1.0f);
    EXPECT_EQ(touchedAfterDeath, 0);
    EXPECT_FALSE(linked.IsActive());
    EXPECT_TRUE(seq.IsActive());
    EXPECT_FLOAT_EQ(b, 0.5f);
    while (seq.IsActive()) {
        Step(0.5f);
    }
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"linked kill@1.5", "B start@1.5", "C start@1.5", "B done@2",
                                                "C done@3"}));
}

TEST_F(SequenceTest, NestedSequencePlaysAsOneTweenInEachLoop)
{
    int innerCompletes = 0;
    const Sequence inner = tweens.CreateSequence();
    inner.Append(Track(a, "A", 1.0f));
    inner.SetLoops(2).OnComplete([&] { ++innerCompletes; });
    const Sequence outer = tweens.CreateSequence();
    outer.Append(inner).Append(Track(b, "B", 1.0f));  // inner 0 .. 2, B 2 .. 3
    outer.SetLoops(2);
    EXPECT_EQ(outer.Duration(), 3.0f);
    const float samples[][3] = {
        {1.5f, 0.5f, 0.0f}, {2.5f, 1.0f, 0.5f}, {3.5f, 0.5f, 0.0f}, {6.0f, 1.0f, 1.0f}};
    for (const auto& sample : samples) {
        while (now < sample[0]) {
            Step(0.25f);
        }
        EXPECT_FLOAT_EQ(a, sample[1]) << "at " << now;
        EXPECT_FLOAT_EQ(b, sample[2]) << "at " << now;
    }
    EXPECT_EQ(innerCompletes, 2);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, CallbackKillingItsSequenceStopsTheSweep)
{
    Sequence seq = tweens.CreateSequence();
    seq.Append(Track(a, "A", 0.5f)).AppendCallback([&] { seq.Kill(); }).Append(Track(b, "B", 0.5f));
    Step(2.0f);  // one step over the whole timeline
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"A start@2", "A done@2"}));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
