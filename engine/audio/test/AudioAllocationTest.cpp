/*
 * Checks that steady playback makes no heap allocations. A looping source is restarted, fires
 * one-shots and changes pitch while the world updates and the mixer fills a buffer. A private
 * AudioSystem keeps the test apart from the process-wide one.
 */
#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/audio/AudioSystem.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioAllocationTest, PlayingOneShotsAndUpdatesAllocateNothing)
{
    eng::AudioSystem system;
    eng::World world;
    auto& source = world.CreateObject("speaker").AddComponent<eng::AudioSource>();
    source.SetSystem(system);
    source.SetClip(eng::AudioClip::FromSamples("loop", std::vector<float>(500, 0.1f), 1, 1000));
    source.SetLoop(true);
    // The click lasts 50 ms and a new one starts every 10 frames, about 167 ms, so finished
    // one-shots are cleared and their slots reused.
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
    // A warm-up second lets first-use allocations happen before the count is taken.
    frames(60);
    const long before = pbtest::AllocationCount();
    frames(600);
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    EXPECT_EQ(started, 11 + 66);  // 660 frames: a Play every 60, a one-shot every 10
    EXPECT_TRUE(source.isPlaying());
}

}  // namespace
