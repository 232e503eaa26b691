#include "game/core/SaveModule.h"
#include "game/core/SoundModule.h"
#include "game/core/SoundModuleBuilder.h"
#include "game/core/VibrationModule.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/audio/AudioSystem.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Random.h"
#include "eng/core/Time.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "platform/haptics/RecordingHaptics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using Core::Vibration::VibrationModule;
using Game::Sound::SoundModule;
using Game::Sound::SoundModuleBuilder;

namespace {

// One started voice as the audio system reported it, with the gain and pitch in effect at that
// moment.
struct Played {
    std::string clip;
    float gain;
    float pitch;
};

// The gameplay scene's sound module over the real catalogue, with the
// engine's frame loop driven by hand.
class SoundModuleTest : public ::testing::Test {
protected:
    // The store is opened and the switch cache dropped before the module is built, so no switch
    // value from an earlier test can leak in. The random seed is fixed to make the pitch draws
    // repeatable.
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::SettingsStore::Main().OpenInMemory();
        eng::Time::Reset();
        eng::Random::InitState(7);
        SoundModule::ResetSwitchCache();
        VibrationModule::ResetState();
        VibrationModule::SetHaptics(&haptics);
        ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
        host = &eng::World::Main().CreateObject("SoundModule");
        bool loaded = false;
        module = &SoundModuleBuilder::Build(*host, catalogue, [&](bool ok) { loaded = ok; });
        // The catalogue reads on its own thread: wait at most five real seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!loaded && std::chrono::steady_clock::now() < deadline) {
            // Zero-length frames let the loading thread's results reach the main thread without
            // advancing game time.
            engine.RunFrame(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(loaded) << "every sound the module uses loads";
        eng::Time::Reset();
        // Subscribed after loading has finished; the returned id is kept because TearDown needs it
        // to unsubscribe.
        voiceListener = eng::AudioSystem::Main().OnVoiceStarted().Subscribe(
            [this](const eng::AudioClip& clip, float gain, float pitch) {
                played.push_back({clip.name(), gain, pitch});
            });
    }
    // The listener captures this fixture and VibrationModule holds a pointer to its haptics
    // member, so both links must be cut before the fixture is destroyed.
    void TearDown() override
    {
        eng::AudioSystem::Main().OnVoiceStarted().Unsubscribe(voiceListener);
        eng::World::Main().Clear();
        eng::RoutineScheduler::Main().StopEverything();
        eng::AudioSystem::Main().mixer().StopAll();
        VibrationModule::SetHaptics(nullptr);
        VibrationModule::ResetState();
        SoundModule::ResetSwitchCache();
        eng::Time::Reset();
        eng::Log::SetStderrEnabled(true);
    }
    // Kept apart from SetUp so that a test can set switches before ModuleInit runs. Clearing the
    // list afterwards leaves only the voices the test itself starts.
    void Init()
    {
        module->ModuleInit();
        played.clear();
    }
    std::vector<std::string> Clips() const
    {
        std::vector<std::string> names;
        for (const Played& p : played) {
            names.push_back(p.clip);
        }
        return names;
    }

    eng::AssetCatalogue catalogue{eng::MainThreadQueue::Main()};
    eng::Engine engine;
    Platform::RecordingHaptics haptics;
    // The world owns the host object and the module on it; these are plain pointers that go stale
    // once the world is cleared or the host destroyed.
    eng::SceneObject* host = nullptr;
    SoundModule* module = nullptr;
    std::uint64_t voiceListener = 0;
    std::vector<Played> played;
};

// Reading a switch that has no stored value yields on and also writes 1 to the store, so the two
// reads must come before the stored values are checked.
TEST_F(SoundModuleTest, FreshInstallSwitchesReadOnAndAreStored)
{
    EXPECT_TRUE(SoundModule::IsOn());
    EXPECT_TRUE(SoundModule::IsOnMusic());
    EXPECT_EQ(Core::Save::SaveModule::GetInt("SoundIsOn"), 1);
    EXPECT_EQ(Core::Save::SaveModule::GetInt("MusicIsOn"), 1);
}

TEST_F(SoundModuleTest, SoundSwitchOffSilencesEveryOperationAndSetsNoFlag)
{
    Init();
    SoundModule::SetIsOn(false);
    module->PlayClick();
    module->PlayWinCoins();
    module->PlayBallCollisionSound(20.0f);
    module->PlayNeg();
    EXPECT_TRUE(played.empty());
    // A call refused by the switch must leave the flag down. Otherwise the click after switching
    // back on, with no tick in between, would be swallowed.
    EXPECT_FALSE(module->isPlayClick);
    EXPECT_FALSE(module->isPlayBallCollisionSound);

    SoundModule::SetIsOn(true);
    module->PlayClick();
    EXPECT_EQ(Clips(), std::vector<std::string>{"sfx_click"});
    EXPECT_FLOAT_EQ(played[0].gain, 0.45f);
}

TEST_F(SoundModuleTest, MusicSwitchMutesTheMusicWhichStillStarts)
{
    SoundModule::SetIsOnMusic(false);
    Init();
    module->PlayMusic();
    ASSERT_TRUE(module->mergeMusic.IsAlive());
    EXPECT_TRUE(module->mergeMusic->isPlaying());
    EXPECT_TRUE(module->mergeMusic->mute());
    // The switch acts on the source that is already playing: the mute is lifted without another
    // PlayMusic call.
    SoundModule::SetIsOnMusic(true);
    EXPECT_FALSE(module->mergeMusic->mute());
    module->StopMusic();
    EXPECT_FALSE(module->mergeMusic->isPlaying());
}

TEST_F(SoundModuleTest, FlaggedSoundsPlayOncePerFixedTick)
{
    // The speed of 3 lies under the lowest ball threshold, 5, but still raises the ball flag, so
    // the hit at 20 is silent too. Of the seven calls, four are heard.
    Init();
    module->PlayBallCollisionSound(3.0f);  // too soft to sound, yet takes the window
    module->PlayBallCollisionSound(20.0f);
    module->PlayGiftRoomOpen();
    module->PlayGiftOpen();  // its own flag
    module->PlayGiftOpen();
    module->PlayWinCoins();  // no flag
    module->PlayWinCoins();
    EXPECT_EQ(Clips(), (std::vector<std::string>{"sfx_gift_room_open", "sfx_gift_open", "sfx_win_coins",
                                                 "sfx_win_coins"}));

    engine.RunFrames(1, 0.021);  // one physics tick clears the window
    played.clear();
    module->PlayBallCollisionSound(20.0f);
    module->PlayGiftOpen();
    EXPECT_EQ(played.size(), 2u);
}

// The bands compare strictly: 15.0 still gives the medium sound and 15.1 the big one, 8.0 gives
// the small one, and 5.0 gives silence.
TEST_F(SoundModuleTest, SpeedsAtAThresholdFallToTheLowerBand)
{
    Init();
    struct Case {
        std::function<void(SoundModule&, float)> play;
        float speed;
        std::string expected;  // empty: silent
    };
    const std::vector<Case> cases{
        {[](SoundModule& m, float v) { m.PlayBallCollisionSound(v); }, 15.0f, "sfx_collide_med"},
        {[](SoundModule& m, float v) { m.PlayBallCollisionSound(v); }, 15.1f, "sfx_collide_big"},
        {[](SoundModule& m, float v) { m.PlayBallCollisionSound(v); }, 8.0f, "sfx_collide_small"},
        {[](SoundModule& m, float v) { m.PlayBallCollisionSound(v); }, 5.0f, ""},
        {[](SoundModule& m, float v) { m.PlayBombCollsionSound(v); }, 1.0f, ""},
        {[](SoundModule& m, float v) { m.PlayBombCollsionSound(v); }, 1.5f, "sfx_bomb_hit"},
        {[](SoundModule& m, float v) { m.PlayKeyLayerAddonSound(v); }, 4.0f, ""},
        {[](SoundModule& m, float v) { m.PlayKeyLayerAddonSound(v); }, 4.5f, "sfx_pin_addon"},
        {[](SoundModule& m, float v) { m.PlayWaterCollisionSound(v); }, 7.0f, ""},
        {[](SoundModule& m, float v) { m.PlayWaterCollisionSound(v); }, 7.5f, "sfx_water"},
    };
    for (const Case& c : cases) {
        // Lowers the flags raised by the previous case; without this, consecutive ball cases would
        // silence each other.
        module->DropAll();
        played.clear();
        c.play(*module, c.speed);
        if (c.expected.empty()) {
            EXPECT_TRUE(played.empty()) << c.speed;
        } else {
            ASSERT_EQ(played.size(), 1u) << c.speed;
            // Finding the text at position 0 is a prefix test, so a clip name with a further
            // suffix also passes.
            EXPECT_EQ(played[0].clip.rfind(c.expected, 0), 0u) << played[0].clip << " at " << c.speed;
        }
    }
}

TEST_F(SoundModuleTest, PitchesStayInRangeAndStayOnTheSharedSource)
{
    Init();
    for (int i = 0; i < 20; ++i) {
        module->DropAll();
        played.clear();
        module->PlayBallActivationSound();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_GE(played[0].pitch, 0.9f);
        EXPECT_LE(played[0].pitch, 1.5f);
    }
    // The switcher sound sets no pitch of its own. It plays on the shared source with whatever
    // pitch the lava sound left there, so its pitch depends on the sound before it.
    module->PlayWaterLavaCollisionSound();
    const float lavaPitch = module->multiSource->pitch();
    module->PlaySwitcherSound();
    EXPECT_FLOAT_EQ(played.back().pitch, lavaPitch);
    EXPECT_FLOAT_EQ(played.back().gain, 0.25f);
}

TEST_F(SoundModuleTest, StarIndexOutOfRangePlaysNothing)
{
    Init();
    // Indices start at zero while clip names start at one: index 2 plays sfx_star_3, and 3 is
    // already past the end.
    module->PlayStarSound(3);
    EXPECT_TRUE(played.empty());
    module->DropAll();
    module->PlayStarSound(2);
    EXPECT_EQ(Clips(), std::vector<std::string>{"sfx_star_3"});
}

TEST_F(SoundModuleTest, MergeSoundsVibrateAfterTheirDelaysAndVibrationWindowClears)
{
    VibrationModule::SetIsOn(true);
    Init();
    eng::Time::unscaledTime = 1.0;
    module->PlayMergeSimple();
    module->PlayMergeBig();
    engine.RunFrames(5, 0.02);  // 0.1 s
    // The sixth frame brings the total to 0.12 s, past the 0.1 s mark, so the light impact does
    // not hinge on rounding at the boundary.
    engine.RunFrames(1, 0.02);
    ASSERT_FALSE(haptics.Calls().empty());
    EXPECT_EQ(haptics.Calls().front().name, "LightImpact");
    EXPECT_TRUE(VibrationModule::isVibratePeek);
    engine.RunFrames(5, 0.02);
    EXPECT_FALSE(VibrationModule::isVibratePeek) << "cleared every 0.1 s of physics time";
    // By now 96 frames, or 1.92 s, have passed. Exactly two haptic calls are expected, the simple
    // merge's first and the big merge's after its longer delay.
    engine.RunFrames(85, 0.02);
    ASSERT_EQ(haptics.Calls().size(), 2u);
    EXPECT_EQ(haptics.Calls()[1].name, "Success");
}

TEST_F(SoundModuleTest, InstanceIsClearedWhenTheModuleDies)
{
    Init();
    EXPECT_EQ(SoundModule::Instance(), module);
    // The frame after Destroy lets the removal complete before Instance() is read. From here on
    // the module pointer must not be used.
    eng::World::Main().Destroy(host);
    engine.RunFrames(1);
    EXPECT_EQ(SoundModule::Instance(), nullptr);
    SoundModule::SetIsOnMusic(false);  // no live module: stores only
    EXPECT_FALSE(SoundModule::IsOnMusic());
}

}  // namespace
