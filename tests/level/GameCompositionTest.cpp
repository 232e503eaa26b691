// The game as a player runs it, headless: what the running gameplay scene
// is made of, and a recorded level played on it, heard through the mixer.
// The game boots once per process, so each test runs in a process of its
// own (ctest runs them so; run one test at a time when starting the binary
// by hand).
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/core/CoreLoopModule.h"
#include "game/core/DataModule.h"
#include "game/core/DebugVariables.h"
#include "game/core/FontManager.h"
#include "game/core/GlobalManager.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PerformanceController.h"
#include "game/core/PlayerData.h"
#include "game/core/SoundModule.h"
#include "game/core/VibrationModule.h"
#include "game/level/CameraModule.h"
#include "game/level/CompletePointView.h"
#include "game/level/GameProcessModule.h"
#include "game/level/LevelCameraView.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallFabricModule.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/bombs/Bombs.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/MenusArea.h"

#include "eng/audio/AudioClip.h"
#include "eng/audio/AudioSource.h"
#include "eng/audio/AudioSystem.h"
#include "eng/audio/WavEncoding.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/CameraView.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Core::GlobalManager::GlobalManager;
using Game::Mechanisms::BallFabricModule;

template <class T>
T* Registered()
{
    return GlobalManager::HasModule<T>() ? GlobalManager::GetModule<T>() : nullptr;
}

// Every module and controller the gameplay scene is made of, live in the
// running game; a part dropped from the composition fails here.
TEST(GameCompositionTest, TheRunningGameplaySceneHoldsEveryPartOfItsComposition)
{
    eng::LogCapture log;
    eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
    pbtest::TempDir dir;
    pbtest::GameBootScenario::Options options;
    options.dataFolder = dir.Path();
    pbtest::GameBootScenario game(options);
    EXPECT_TRUE(Game::CoreLoop::CoreLoopModule::FirstLevel);
    ASSERT_TRUE(game.Start());
    Game::Map::MapModule* map = pbtest::WaitForLevelSetUp(game, nullptr, 1800);
    ASSERT_NE(map, nullptr);
    game.RunFrames(30);
    // The first level has started: the loop's first-level flag is cleared.
    EXPECT_FALSE(Game::CoreLoop::CoreLoopModule::FirstLevel);

    auto* process = Registered<Game::GameProcess::GameProcessModule>();
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->mapModule(), map);
    EXPECT_EQ(Registered<Game::Map::MapModule>(), map);
    EXPECT_NE(Registered<Core::MainCamera::CameraModule>(), nullptr);
    EXPECT_NE(Registered<Game::MainMenu::MainMenuModule>(), nullptr);
    EXPECT_NE(Registered<Game::Data::DataModule>(), nullptr);
    EXPECT_NE(Registered<Game::MainMenu::SettingsModule>(), nullptr);
    const auto& flow = Game::MainMenu::LevelFlowHooks::Current();
    ASSERT_TRUE(flow.rewardedLayoutsQueue);
    EXPECT_NE(flow.rewardedLayoutsQueue(), nullptr);

    // The sound module: the scene's, registered as an updated module, its
    // sources holding the shipped clips.
    Game::Sound::SoundModule* sound = Game::Sound::SoundModule::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(process->soundModule(), sound);
    EXPECT_EQ(Registered<Game::Sound::SoundModule>(), sound);
    EXPECT_EQ(sound->gameObject().scene(), map->gameObject().scene());
    ASSERT_NE(sound->pullPinSound.Get(), nullptr);
    ASSERT_NE(sound->pullPinSound.Get()->clip(), nullptr);
    EXPECT_EQ(sound->pullPinSound.Get()->clip()->name(), "sfx_pin_pull");
    EXPECT_EQ(sound->ballsFinishClips.size(), 2u);
    EXPECT_EQ(sound->ballActivationClip.size(), 3u);
    EXPECT_FALSE(log.Contains("is missing or unreadable"));
    // It clears the vibration's once-per-window flags (every 0.1 s of physics time).
    Core::Vibration::VibrationModule::isVibrateTime = true;
    game.RunFrames(12);
    EXPECT_FALSE(Core::Vibration::VibrationModule::isVibrateTime);

    // The fonts of every language, on their own persistent object.
    const Core::I18n::FontManager* fonts = Core::I18n::FontManager::Instance();
    ASSERT_NE(fonts, nullptr);
    EXPECT_NE(fonts->defaultFont, nullptr);
    EXPECT_EQ(fonts->gameObject().scene(), &eng::World::Main().persistentScene());
    EXPECT_FALSE(log.Contains("FontManager.Instance is null"));

    // The ball pool of the process, made before the first ball can die.
    const BallFabricModule* pool = BallFabricModule::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject().scene(), &eng::World::Main().persistentScene());
    const auto& config = Game::Config::LumenoConfig::Current();
    ASSERT_TRUE(config.ballPooling);
    EXPECT_EQ(pool->Capacity(), config.ballPoolingMaxCapacity);
    EXPECT_EQ(static_cast<std::int32_t>(pool->PooledCount()), config.ballPoolingPreInstance);

    // The performance check, with what it judges by.
    const Game::GameProcess::PerformanceController* performance = process->performanceController();
    ASSERT_NE(performance, nullptr);
    EXPECT_NE(performance->fpsModule, nullptr);
    EXPECT_NE(performance->performanceData, nullptr);

    // The next level's scene makes its own sound module, and the pool stays the same one.
    const eng::Handle<Game::Sound::SoundModule> first(sound);
    Game::GameProcess::GameProcessModule::LoadLevel();
    map = pbtest::WaitForLevelSetUp(game, nullptr, 1800);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(first.IsAlive());
    ASSERT_NE(Game::Sound::SoundModule::Instance(), nullptr);
    EXPECT_EQ(Registered<Game::Sound::SoundModule>(), Game::Sound::SoundModule::Instance());
    ASSERT_NE(Game::Sound::SoundModule::Instance()->pullPinSound.Get(), nullptr);
    EXPECT_NE(Game::Sound::SoundModule::Instance()->pullPinSound.Get()->clip(), nullptr);
    EXPECT_EQ(BallFabricModule::Instance(), pool);
    game.Stop();
    eng::Log::SetStderrEnabled(true);
}

// The root mean square of interleaved samples.
double Loudness(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A recorded level with a math gate, played on the whole game and recorded
// from the mixer's side: the player's pin pull, balls entering the pot and
// the level's win are heard, the gate's balls are drawn from the pool, and
// the balls that die go back to it.
TEST(GameCompositionTest, APlayedLevelIsHeardAndItsGateBallsComeFromThePool)
{
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_42.json", error);
    ASSERT_TRUE(replay.has_value()) << error;

    eng::AudioSystem& audio = eng::AudioSystem::Main();
    audio.OpenCapture(48000);
    pbtest::TempDir dir;
    std::vector<std::string> started;
    const std::uint64_t voices =
        audio.OnVoiceStarted().Subscribe([&started](const eng::AudioClip& clip, float gain, float) {
            if (gain > 0.0f) {
                started.push_back(clip.name());
            }
        });
    std::size_t poolAtStart = 0;
    std::size_t fewestPooled = 0;
    std::size_t pooledAtEnd = 0;
    std::int64_t instantiatedAtStart = 0;
    std::int64_t instantiatedAtEnd = 0;
    std::size_t ballsAtStart = 0;
    std::size_t mostBalls = 0;
    std::vector<std::string> counterReadings;
    float plateScaleAtEnd = -1.0f;
    auto watch = [&](int frame) {
        // What the pot's counter shows, reading by reading.
        if (const auto* pot = dynamic_cast<const Game::LevelComplete::CompletePointView*>(
                Game::Map::MapTools::CompletePoint.Get())) {
            const eng::TextRenderer* text = pot->ballsCounterText.Get();
            const eng::SceneObject* plate = pot->ballsCounterBack.Get();
            if (text != nullptr && plate != nullptr && plate->activeInHierarchy() &&
                (counterReadings.empty() || counterReadings.back() != text->text)) {
                counterReadings.push_back(text->text);
            }
            if (plate != nullptr) {
                plateScaleAtEnd = plate->transform().localScale().x;
            }
        }
        const BallFabricModule* pool = BallFabricModule::Instance();
        if (pool == nullptr) {
            return;
        }
        const std::size_t balls = Game::Map::MapTools::GetBalls().size();
        if (frame == 0) {
            poolAtStart = fewestPooled = pool->PooledCount();
            instantiatedAtStart = pool->InstantiatedCount();
            ballsAtStart = balls;
        }
        fewestPooled = std::min(fewestPooled, pool->PooledCount());
        pooledAtEnd = pool->PooledCount();
        instantiatedAtEnd = pool->InstantiatedCount();
        mostBalls = std::max(mostBalls, balls);
    };

    // The replay's player (PlayReplay's set-up), with the mixer recorded on
    // every frame of the game, and kept running once the level is won until
    // the level-complete screen has counted its stars.
    const std::optional<pbtest::PlayerPlace> place = pbtest::PlaceOf(replay->level);
    ASSERT_TRUE(place.has_value());
    eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
    eng::Time::Reset();
    eng::ManualClock clock(eng::FromUnixSeconds(pbtest::kReplayUnixSeconds));
    eng::Clock::SetCurrent(&clock);
    eng::ScriptedPointer pointer(eng::TouchFeed::Main());
    pbtest::GameBootScenario::Options boot;
    boot.dataFolder = dir.Path();
    boot.beforeFrame = [&pointer, &audio] {
        pointer.Advance();
        audio.Capture(1.0 / 60.0);
    };
    boot.beforeBoot = [userLevel = place->userLevel] {
        eng::SettingsStore::Main().SetInt("UserLevel", userLevel);
        eng::SettingsStore::Main().SetInt("LastBonusLevel", userLevel);
    };
    Core::Debug::DebugVariables::IsDisableAds = true;
    Core::Debug::DebugVariables::IsDisableOffers = true;
    pbtest::ReplayResult result;
    float playedBefore = -1.0f;
    float playedAfter = -1.0f;
    {
        pbtest::GameBootScenario game(boot);
        ASSERT_TRUE(game.Start());
        Game::Map::MapModule* map = pbtest::WaitForLevelSetUp(game, nullptr, 3600, true);
        ASSERT_NE(map, nullptr);
        playedBefore = Core::Modules::DataModule()->PlayerData().GetTotalGameplayTime();
        result = pbtest::PlayOnLevel(game, pointer, *map, *replay, 30.0, false, watch);
        game.RunFrames(5 * 60);
        playedAfter = Core::Modules::DataModule()->PlayerData().GetTotalGameplayTime();
        game.Stop();
    }
    Core::Debug::DebugVariables::Reset();
    eng::Clock::SetCurrent(nullptr);
    eng::Log::SetStderrEnabled(true);
    audio.OnVoiceStarted().Unsubscribe(voices);
    const std::vector<float> recorded = audio.captured();
    audio.CloseDevice();
    ASSERT_TRUE(result.levelBuilt) << result.builtLevel;
    ASSERT_EQ(result.outcome, "complete");

    std::map<std::string, int> heard;
    for (const std::string& name : started) {
        ++heard[name];
    }
    auto heardAny = [&heard](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(),
                           [&heard](const char* n) { return heard.count(n) > 0; });
    };
    std::string all;
    for (const auto& [name, count] : heard) {
        all += name + " x" + std::to_string(count) + "\n";
    }
    EXPECT_TRUE(heardAny({"sfx_pin_pull"})) << all;
    EXPECT_TRUE(heardAny({"sfx_finish_enter_1", "sfx_finish_enter_2"})) << all;
    EXPECT_TRUE(heardAny({"sfx_camera_close"})) << all;
    EXPECT_TRUE(heardAny({"sfx_star_1", "sfx_star_2", "sfx_star_3", "sfx_win_coins", "sfx_level_complete"}))
        << all;

    // The pot counted up from 0% to full, and its plate shrank away once full.
    ASSERT_GE(counterReadings.size(), 3u);
    EXPECT_EQ(counterReadings.front(), "0%");
    EXPECT_EQ(counterReadings.back(), "100%");
    EXPECT_FLOAT_EQ(plateScaleAtEnd, 0.0f);

    // The won level's time is added to the profile: from its set-up to the
    // moment it was won, which is before the balls settled and the outcome came.
    EXPECT_GT(playedAfter - playedBefore, result.seconds - 2.5);
    EXPECT_LE(playedAfter - playedBefore, result.seconds + 0.05);

    // The gate added balls to the level, and they came out of the pool
    // without any new ball being made.
    EXPECT_GT(mostBalls, ballsAtStart);
    EXPECT_LT(fewestPooled, poolAtStart);
    EXPECT_EQ(instantiatedAtEnd, instantiatedAtStart);
    // The balls counted into the pot went back to it.
    EXPECT_GT(pooledAtEnd, fewestPooled);

    // What the mixer wrote, as a WAV file read back: sound, not silence.
    ASSERT_FALSE(recorded.empty());
    const std::filesystem::path wav = dir.Path() / "Level_42.wav";
    {
        const std::vector<std::uint8_t> bytes = eng::EncodeWav16(recorded, 2, 48000);
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(wav, std::ios::binary);
    const std::vector<std::uint8_t> back((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    const auto clip = eng::AudioClip::LoadWav(back.data(), back.size(), "recorded");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(static_cast<double>(clip->frames()) / 48000.0, result.seconds);
    EXPECT_GT(Loudness(recorded), 0.001) << "the recording is silent";
    if (const char* keep = std::getenv("PINBLOOM_SCREENSHOT_DIR")) {
        std::filesystem::copy_file(wav, std::filesystem::path(keep) / "Level_42.wav",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace

namespace {

// A bomb's blast in a played level shakes the level camera for half a second.
TEST(GameCompositionTest, ABombsBlastShakesTheLevelCamera)
{
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_45.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    int blasts = 0;
    float longestShake = 0.0f;
    const std::uint64_t explosions =
        Game::Mechanisms::Bomb::OnExplode().Subscribe([&blasts](glm::vec3, float, float) { ++blasts; });
    options.onFrame = [&longestShake](int) {
        auto* camera = Registered<Core::MainCamera::CameraModule>();
        if (camera != nullptr && camera->positionController() != nullptr) {
            longestShake = std::max(longestShake, camera->positionController()->shakingTime());
        }
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    Game::Mechanisms::Bomb::OnExplode().Unsubscribe(explosions);
    ASSERT_TRUE(result.levelBuilt) << result.builtLevel;
    ASSERT_GT(blasts, 0);
    EXPECT_GT(longestShake, 0.4f);
    EXPECT_LE(longestShake, 0.5f);
}

}  // namespace

namespace {

// Plays a level's recorded input; whether the level waited behind the
// tap-to-start cover in its first frame goes to coverUp.
pbtest::ReplayResult PlayRecorded(const std::string& level, bool& coverUp)
{
    std::string error;
    const auto replay =
        pbtest::Replay::Load(std::string(PINBLOOM_REPLAYS_DIR) + "/" + level + ".json", error);
    EXPECT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    coverUp = false;
    options.onFrame = [&coverUp](int frame) {
        if (frame == 1) {
            const Game::Map::MapModule* map = Game::Map::MapModule::Instance();
            coverUp = map != nullptr && map->IsActive();
        }
    };
    return replay ? pbtest::PlayReplay(*replay, options) : pbtest::ReplayResult{};
}

// Past the first six levels a level starts at once, unless it holds a bowl
// on movable handles: that one waits behind the tap-to-start cover.
TEST(GameCompositionTest, ALateLevelWithABowlOnMovableHandlesWaitsBehindTheCover)
{
    bool coverUp = false;
    const pbtest::ReplayResult result = PlayRecorded("Level_54", coverUp);
    ASSERT_TRUE(result.levelBuilt) << result.builtLevel;
    EXPECT_TRUE(coverUp);
    EXPECT_EQ(result.outcome, "complete");
}

TEST(GameCompositionTest, ALateLevelWithoutSuchABowlStartsAtOnce)
{
    bool coverUp = true;
    const pbtest::ReplayResult result = PlayRecorded("Level_53", coverUp);
    ASSERT_TRUE(result.levelBuilt) << result.builtLevel;
    EXPECT_FALSE(coverUp);
    EXPECT_EQ(result.outcome, "complete");
}

}  // namespace

namespace {

// Behind the tap-to-start cover the hand points at the start pin and the
// label keeps the pin's height on the screen, following the level camera.
TEST(GameCompositionTest, TheCoversHandAndLabelFollowTheStartPin)
{
    std::string error;
    const auto replay = pbtest::Replay::Load(PINBLOOM_REPLAYS_DIR "/Level_3.json", error);
    ASSERT_TRUE(replay.has_value()) << error;
    pbtest::TempDir dir;
    pbtest::PlayOptions options;
    options.dataFolder = dir.Path();
    int checked = 0;
    float worstHand = 0.0f;
    float worstLabel = 0.0f;
    options.onFrame = [&](int frame) {
        const auto* layout = eng::World::Main().FindObjectOfType<Game::MainMenu::TapToStartLayout>();
        const Game::Map::MapModule* map = Game::Map::MapModule::Instance();
        const eng::CameraView* view = Game::Map::LevelCameraView::Current();
        if (frame < 10 || frame > 100 || layout == nullptr || map == nullptr || view == nullptr ||
            map->StartPin() == nullptr || !map->IsActive()) {
            return;
        }
        const eng::RectTransform* hand = layout->tapToStartHand.Get();
        const eng::RectTransform* label = layout->tapToStartObject.Get();
        ASSERT_TRUE(hand != nullptr && label != nullptr);
        ASSERT_TRUE(hand->gameObject().activeInHierarchy());
        const glm::vec3 pin = map->StartPin()->transform().position();
        const glm::vec3 pinUp = map->StartPin()->transform().TransformDirection(glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 aim =
            pin + pinUp * layout->offsetHand.x + glm::vec3(0.0f, layout->offsetHand.y, 0.0f);
        const glm::vec2 aimOnScreen(view->WorldToScreenPoint(aim));
        // The hand's pivot (its fingertip) stands on the aim.
        const auto corners = hand->WorldCorners();
        const glm::vec2 fingertip =
            glm::vec2(corners[0]) + (glm::vec2(corners[2]) - glm::vec2(corners[0])) * hand->pivot;
        worstHand = std::max(worstHand, glm::length(fingertip - aimOnScreen));
        const float labelY = label->WorldRect().center().y;
        worstLabel =
            std::max(worstLabel,
                     std::abs(labelY - (view->WorldToScreenPoint(pin).y + layout->offsetTapToStartObject.y)));
        ++checked;
    };
    const pbtest::ReplayResult result = pbtest::PlayReplay(*replay, options);
    ASSERT_TRUE(result.levelBuilt) << result.builtLevel;
    ASSERT_GT(checked, 10);
    // Within two pixels (the layout pass runs after the frame's camera move).
    EXPECT_LT(worstHand, 2.0f);
    EXPECT_LT(worstLabel, 2.0f);
    EXPECT_EQ(result.outcome, "complete");
}

}  // namespace
