/*
 * Checks audio sources attached to scene objects, on a system with no open device, where a voice's
 * time moves on as the world updates. Step sets the frame times by hand and runs the world's start
 * and update passes, so playback positions are exact. Voice starts arrive through the system's
 * signal and collect in a list, while the mixer's snapshot shows what is sounding now. The
 * listener test uses the shared main system instead.
 */
#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioListener.h"
#include "eng/audio/AudioSource.h"
#include "eng/audio/AudioSystem.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// At 1000 frames per second, 0.5 s becomes 500 frames. The samples are constant because these
// tests look at timing and volume, not at the waveform.
std::shared_ptr<const eng::AudioClip> Tone(const char* name, float seconds)
{
    return eng::AudioClip::FromSamples(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 1000.0f), 0.1f), 1, 1000);
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The time fields are static, so a time scale of 0 set by one test would otherwise carry
        // over into the next.
        eng::Time::Reset();
        object = &world.CreateObject("speaker");
        source = &object->AddComponent<eng::AudioSource>();
        source->SetSystem(system);
        source->SetClip(Tone("music", 0.5f));
        system.OnVoiceStarted().Subscribe([this](const eng::AudioClip& c, float volume, float pitch) {
            started.push_back({c.name(), volume, pitch});
        });
    }
    // Frames of the given real length; game time may be scaled differently.
    void Step(float seconds, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            eng::Time::unscaledDeltaTime = seconds;
            eng::Time::deltaTime = seconds * eng::Time::timeScale;
            world.RunStart();
            world.RunUpdate();
        }
    }
    struct Started {
        std::string clip;
        float volume;
        float pitch;
    };

    // Declared before the world, so the world and its sources are destroyed while their system
    // still exists.
    eng::AudioSystem system;  // no device: the null back end
    eng::World world;
    eng::SceneObject* object = nullptr;
    eng::AudioSource* source = nullptr;
    std::vector<Started> started;
};

TEST_F(AudioSourceTest, PlayRunsOnTheRealClockAndEndsAtTheClipsEnd)
{
    eng::Time::timeScale = 0.0f;  // a paused game still plays its sounds
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Step(0.1f, 4);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    // The fifth step reaches the clip's 0.5 s length, which ends the voice and returns the time to
    // 0.
    Step(0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    source->SetLoop(true);
    source->SetPitch(2.0f);
    source->Play();
    Step(0.2f);      // 0.4 s of clip at double speed
    source->Play();  // restarts from the beginning
    Step(0.1f, 3);
    EXPECT_TRUE(source->isPlaying());
    // Three steps of 0.1 s at pitch 2 cover 0.6 s, which wraps to 0.1 s. Without the restart, the
    // earlier 0.4 s would bring the total to 1.0 s and wrap to 0.
    EXPECT_NEAR(source->time(), 0.1f, 1e-4f);  // 0.6 s of clip, wrapped
    ASSERT_EQ(started.size(), 3u);
    EXPECT_FLOAT_EQ(started[2].pitch, 2.0f);
}

TEST_F(AudioSourceTest, OneShotsLayerFollowTheSourceAndStopWithIt)
{
    source->SetLoop(true);
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(Tone("click", 0.1f), 0.5f);
    EXPECT_EQ(system.mixer().ActiveCount(), 2u);  // the clip is not interrupted
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].clip, "click");
    // The reported volume is the source's 0.8 times the one-shot's own 0.5.
    EXPECT_FLOAT_EQ(started[1].volume, 0.4f);

    source->SetMute(true);
    for (const auto& v : system.mixer().Snapshot()) {
        EXPECT_FLOAT_EQ(v.volume, 0.0f) << v.clip;  // muted, still playing
    }
    source->SetMute(false);
    source->SetVolume(0.5f);
    auto voices = system.mixer().Snapshot();
    ASSERT_EQ(voices.size(), 2u);
    // A new source volume reaches voices already playing: 0.5 for the loop and 0.5 times 0.5 for
    // the click. Adding them makes the check independent of the snapshot's order.
    EXPECT_FLOAT_EQ(voices[0].volume + voices[1].volume, 0.5f + 0.25f);

    Step(0.15f);  // the one-shot is over, the loop goes on
    EXPECT_EQ(system.mixer().ActiveCount(), 1u);
    // Lasts 1 s and no step follows, so only Stop can have ended it.
    source->PlayOneShot(Tone("pop", 1.0f));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(system.mixer().ActiveCount(), 0u);
}

TEST_F(AudioSourceTest, PauseGlobalPauseAndSwitchingOff)
{
    source->Play();
    source->Pause();
    Step(0.2f);
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    system.SetPaused(true);
    Step(0.2f);
    system.SetPaused(false);
    // Either 0.2 s step would have moved the time on had its pause not held the voice.
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f);  // held through both pauses
    system.SetVolume(3.0f);
    EXPECT_FLOAT_EQ(system.volume(), 1.0f);

    object->SetActive(false);  // switching off stops it
    EXPECT_EQ(system.mixer().ActiveCount(), 0u);
    eng::Log::SetStderrEnabled(false);
    eng::LogCapture log;
    source->Play();
    eng::Log::SetStderrEnabled(true);
    EXPECT_TRUE(log.Contains("refused while the source is switched off"));
    EXPECT_EQ(system.mixer().ActiveCount(), 0u);

    source->SetPlayOnAwake(true);
    // Switching on starts the clip at once, without a world update in between.
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, CopyKeepsSettingsButPlaysNothing)
{
    source->SetVolume(0.3f);
    source->SetLoop(true);
    source->Play();
    eng::SceneObject& copy = world.Instantiate(*object);
    auto* copied = copy.GetComponent<eng::AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_FLOAT_EQ(copied->volume(), 0.3f);
    EXPECT_EQ(copied->clip(), source->clip());
    // The copy has no voice of its own, so stopping it must leave the original playing.
    copied->Stop();  // must not touch the original's voice
    EXPECT_TRUE(source->isPlaying());
}

TEST(AudioListenerTest, GlobalVolumeActsOnTheMainSystem)
{
    eng::AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(eng::AudioSystem::Main().volume(), 0.25f);
    eng::AudioListener::SetPause(true);
    EXPECT_TRUE(eng::AudioSystem::Main().mixer().paused());
    // The main system outlives this test, so pause and volume are put back for whatever runs next.
    eng::AudioListener::SetPause(false);
    eng::AudioListener::SetVolume(1.0f);
}

}  // namespace
