#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/audio/AudioSystem.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

// SDL's dummy driver runs the real device thread and callback without sound
// hardware, so the device path is exercised on any machine.
TEST(AudioDeviceTest, DeviceCallbackPlaysVoicesToTheirEnd)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AudioSystem system;
    if (!system.OpenDevice(48000, 512)) {
        GTEST_SKIP() << "no SDL audio driver available";
    }
    EXPECT_TRUE(system.deviceOpen());
    eng::World world;
    auto& source = world.CreateObject("speaker").AddComponent<eng::AudioSource>();
    source.SetSystem(system);
    source.SetClip(eng::AudioClip::FromSamples("blip", std::vector<float>(2400, 0.2f), 1, 48000));  // 50 ms
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (source.isPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(system.mixer().startedCount(), 1u);
    system.CloseDevice();
    EXPECT_FALSE(system.deviceOpen());
}

// A capture is a device whose pace its caller sets: the source leaves its
// voice to the mixer, and what the mixer writes is kept.
TEST(AudioDeviceTest, CaptureMixesAtTheCallersPaceAndKeepsTheOutput)
{
    eng::AudioSystem system;
    system.OpenCapture(48000);
    EXPECT_TRUE(system.deviceOpen());
    eng::World world;
    auto& source = world.CreateObject("speaker").AddComponent<eng::AudioSource>();
    source.SetSystem(system);
    source.SetClip(eng::AudioClip::FromSamples("tone", std::vector<float>(4800, 0.25f), 1, 48000));  // 100 ms
    source.Play();
    // Frames of the engine do not move the voice on: only Capture does.
    source.Update();
    source.Update();
    ASSERT_EQ(system.mixer().Snapshot().size(), 1u);
    EXPECT_FLOAT_EQ(system.mixer().Snapshot()[0].time, 0.0f);
    system.Capture(0.05);
    ASSERT_EQ(system.captured().size(), 2u * 2400u);
    EXPECT_TRUE(source.isPlaying());
    float loudest = 0.0f;
    for (const float sample : system.captured()) {
        loudest = std::max(loudest, std::abs(sample));
    }
    EXPECT_GT(loudest, 0.1f);
    // A third of a frame carries over: three calls of 1/144000 s make one frame.
    system.Capture(0.05 + 1.0 / 144000.0);
    system.Capture(1.0 / 144000.0);
    system.Capture(1.0 / 144000.0);
    EXPECT_EQ(system.captured().size(), 2u * (2400u + 2400u + 1u));
    EXPECT_FALSE(source.isPlaying());
    system.CloseDevice();
    EXPECT_FALSE(system.deviceOpen());
}

}  // namespace
