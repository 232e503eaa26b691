#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/audio/AudioSystem.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
