// Replaces the global allocation functions of this test binary to count
// allocations while sources play.
#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/audio/AudioSystem.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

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

TEST(AudioAllocationTest, PlayingOneShotsAndUpdatesAllocateNothing)
{
    eng::AudioSystem system;
    eng::World world;
    auto& source = world.CreateObject("speaker").AddComponent<eng::AudioSource>();
    source.SetSystem(system);
    source.SetClip(eng::AudioClip::FromSamples("loop", std::vector<float>(500, 0.1f), 1, 1000));
    source.SetLoop(true);
    const auto click = eng::AudioClip::FromSamples("click", std::vector<float>(50, 0.1f), 1, 1000);
    int started = 0;
    system.OnVoiceStarted().Subscribe([&started](const eng::AudioClip&, float, float) { ++started; });
    std::vector<float> buffer(2 * 256);
    eng::Time::Reset();
    eng::Time::unscaledDeltaTime = 1.0f / 60.0f;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (i % 60 == 0) {
                source.Play();
            }
            if (i % 10 == 0) {
                source.PlayOneShot(click, 0.5f);
                source.SetPitch(1.0f + 0.01f * static_cast<float>(i % 30));
            }
            world.RunStart();
            world.RunUpdate();
            system.mixer().Mix(buffer.data(), 256);
        }
    };
    frames(60);
    g_allocations = 0;
    g_counting = true;
    frames(600);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(started, 11 + 66);  // 660 frames: a Play every 60, a one-shot every 10
    EXPECT_TRUE(source.isPlaying());
}

}  // namespace
