/*
 * Runs tweens long enough for the manager's storage to grow, then repeats the same work and
 * expects the allocation count to stay where it was. One test rebuilds short sequences that have
 * finished, the other keeps a varied set of endless tweens running. The count is read between
 * warm-up and repeat, so growth during warm-up is not held against the manager.
 */
#include "eng/tween/TweenManager.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace {

using eng::Ease;
using eng::LoopType;
using eng::UpdateKind;

TEST(TweenAllocationTest, ASequenceBuiltAgainAfterOneFinishedAllocatesNothing)
{
    eng::TweenManager tweens;
    float a = 0.0f;
    float b = 0.0f;
    int calls = 0;
    // A shake as play makes them: out, back, a callback at the end.
    auto shake = [&] {
        const eng::Sequence seq = tweens.CreateSequence();
        seq.Append(tweens.To([&a] { return a; }, [&a](float x) { a = x; }, 1.0f, 0.1f))
            .Append(tweens.To([&b] { return b; }, [&b](float x) { b = x; }, 0.0f, 0.1f))
            .AppendCallback([&calls] { ++calls; });
    };
    auto playOut = [&] {
        // 20 steps of 0.016 s make 0.32 s, past the 0.2 s of a shake, so both sequences end before
        // the next round.
        for (int i = 0; i < 20; ++i) {
            tweens.Update(UpdateKind::Scaled, 0.016f);
        }
    };
    // Two overlap here because two overlap in the measured rounds; warming up with one would leave
    // the second to allocate there.
    shake();
    shake();
    playOut();
    ASSERT_EQ(calls, 2);
    const long before = pbtest::AllocationCount();
    for (int round = 0; round < 5; ++round) {
        shake();
        shake();
        playOut();
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    // 2 from the warm-up plus 5 rounds of 2.
    EXPECT_EQ(calls, 12);
    EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST(TweenAllocationTest, SteadyStateUpdatesAllocateNothing)
{
    eng::TweenManager tweens;
    float values[16] = {};
    int updates = 0;
    for (int i = 0; i < 16; ++i) {
        float& v = values[i];
        tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f + 0.1f * i)
            .SetEase(static_cast<Ease>(i % eng::kEaseCount))
            .SetLoops(-1, i % 2 == 0 ? LoopType::Yoyo : LoopType::Incremental)
            .SetUpdate(static_cast<UpdateKind>(i % 3))
            .OnUpdate([&updates] { ++updates; })
            .OnStepComplete([&updates] { ++updates; });
    }
    float curved = 0.0f;
    tweens.To([&] { return curved; }, [&](float x) { curved = x; }, 1.0f, 0.3f)
        .SetEase(eng::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f))
        .SetLoops(-1);
    glm::quat q(1, 0, 0, 0);
    tweens
        .To([&] { return q; }, [&](const glm::quat& x) { q = x; }, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)),
            0.4f)
        .SetEase([](float t) { return t * t; })
        .SetLoops(-1, LoopType::Incremental);
    glm::vec3 p(0.0f);
    int n = 0;
    const eng::Sequence seq = tweens.CreateSequence();
    seq.Append(tweens.To([&] { return p; }, [&](const glm::vec3& x) { p = x; }, glm::vec3(1, 2, 3), 0.25f))
        .Join(tweens.To([&] { return n; }, [&](int x) { n = x; }, 100, 0.5f).SetLoops(2, LoopType::Yoyo))
        .AppendCallback([&updates] { ++updates; })
        .AppendInterval(0.1f);
    seq.SetLoops(-1, LoopType::Yoyo);

    auto frame = [&tweens] {
        tweens.Update(UpdateKind::Scaled, 0.016f);
        tweens.Update(UpdateKind::Unscaled, 0.017f);
        tweens.Update(UpdateKind::Fixed, 0.02f);
    };
    for (int i = 0; i < 10; ++i) {
        frame();  // every tween has started
    }
    const long before = pbtest::AllocationCount();
    // 500 scaled steps are 8 s, so even the slowest tween (2 s, i = 15) passes several loop ends
    // while measured.
    for (int i = 0; i < 500; ++i) {
        frame();
    }
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    EXPECT_GT(updates, 1000);
    // 16 from the loop, the curve, the quaternion, the sequence and its two tweens; the callback
    // and interval add none.
    EXPECT_EQ(tweens.ActiveCount(), 21u);
}

}  // namespace
