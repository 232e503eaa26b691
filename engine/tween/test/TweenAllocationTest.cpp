// Replaces the global allocation functions of this test binary to count
// allocations while tweens update.
#include "eng/tween/TweenManager.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* CountedAlloc(std::size_t size) noexcept
{
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every plain form is replaced so that each pairs with a matching delete.
void* operator new(std::size_t size)
{
    if (void* p = CountedAlloc(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}

// GCC cannot see that these pair with the operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using eng::Ease;
using eng::LoopType;
using eng::UpdateKind;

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
    g_counting = true;
    for (int i = 0; i < 500; ++i) {
        frame();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(updates, 1000);
    EXPECT_EQ(tweens.ActiveCount(), 21u);
}

}  // namespace
