// The whole game in an OpenGL window, played with the mouse through the real
// pointer path: the first start, tap-to-start on level 1, the balls into the
// pot, the level-complete screen, its next button, and level 2 (the bonus
// level the queue puts next) starting. The gestures are mouse events posted to
// the window's own event queue (SDL) and read by the window as a player's
// mouse is, so the window's coordinate conversion, the screens' hit testing,
// the pointer system and the level's own input all answer them as they answer
// a player.
//
// On the long road each pull, press and drag aims where its object is seen in
// the drawn picture, not where any of the game's cameras says it is: the
// object (a pin's ring) is drawn once more in a marker colour, off screen,
// and the click goes to the centre of the marker's pixels. Skipped when no OpenGL 3.3 context opens; with
// PINBLOOM_SCREENSHOT_DIR set the pictures of level 1 at its start and of the
// level-complete screen are kept. The game boots once per process.
//
// The long road plays the first twenty levels of the built-in list (or all
// of them when fewer are listed) from the first start with their recorded
// replays (tests/replays), the bonus levels the queue puts between them (with
// theirs, or left to fill the pot when they have none), and
// the level-complete screen's next button after each; the picture of each
// level at its start is kept as road_level<N>_start.png, and at the moment of
// each of its replay's gestures as road_level<N>_input<K>.png. The mixer's output
// is recorded level by level: every listed level is heard (not silence), and
// with PINBLOOM_SCREENSHOT_DIR set each recording is kept as road_level<N>.wav.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"
#include "eng/render/Camera.h"
#include "game/merge/Greenhouse.h"
#include "game/merge/MergeBoard.h"

#include "game/core/DataModule.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/level/LevelType.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/pins/PinObject.h"

#include "eng/application/Application.h"
#include "eng/audio/AudioSystem.h"
#include "eng/audio/WavEncoding.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/MotionBlurEffect.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"

#include "GameWindowFixture.h"
#include "ShotWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Game::Map::MapModule;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class PlayRoadScreenshotTest : public ::testing::Test, protected pbshot::GameWindowFixture {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        if (!OpenWindow(kWidth, kHeight)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        m_layoutSubscription = Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Subscribe(
            [this](std::string_view name, bool active) {
                if (active) {
                    opened.emplace_back(name);
                }
            });
        // The replays played on the road were recorded at this instant.
        eng::Clock::SetCurrent(&m_clock);
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path();
        boot.window = true;
        boot.screen = &window;
        boot.beforeFrame = [this] {
            pointer->Advance();
            window.PollEvents();
            if (recording) {
                eng::AudioSystem::Main().Capture(1.0 / 60.0);
            }
        };
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        if (recording) {
            eng::AudioSystem::Main().CloseDevice();
            recording = false;
        }
        Events::LayoutEvents::LayoutEvents::OnSetLayoutActive().Unsubscribe(m_layoutSubscription);
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }

    // Runs frames until the level is set up (at most 30 s of game time).
    MapModule* WaitForLevel()
    {
        for (int frame = 0; frame < 1800; ++frame) {
            game->RunFrames(1);
            MapModule* map = MapModule::Instance();
            if (map != nullptr && map->IsMapLoaded()) {
                return map;
            }
        }
        return nullptr;
    }
    bool RunUntilOpened(std::string_view layout, int maxFrames = 1800)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (std::find(opened.begin(), opened.end(), layout) != opened.end()) {
                return true;
            }
            game->RunFrames(1);
        }
        return false;
    }
    // The first greenhouse of the run: the earned plant flies in, the daily
    // bonus opens (the player takes today's prize) and the tutorial asks for
    // a merge before the play button shows: the player drags one of two
    // equal plants onto the other and closes the level-up window.
    void PlayTheGreenhouseOpening()
    {
        auto* grid = eng::World::Main().FindObjectOfType<Game::Merge::GreenhouseGrid>();
        for (int frame = 0; frame < 900 && grid != nullptr && grid->RunningFlights() > 0; ++frame) {
            game->RunFrames(1);
        }
        game->RunFrames(60);
        if (eng::RectTransform* claim =
                eng::UiInspector::Find("MergeMenus/DailyBonusLayout/Window/ClaimButton")) {
            Tap(*claim);
            game->RunFrames(120);
        }
        Game::Merge::MergeModule* module = Game::Merge::MergeModule::Instance();
        if (eng::UiInspector::Find("GoToGameButton") != nullptr || module == nullptr ||
            module->Board() == nullptr || grid == nullptr) {
            return;
        }
        Game::Merge::MergeBoard& board = *module->Board();
        const std::vector<int> cells = board.PlantCells();
        for (std::size_t a = 0; a < cells.size(); ++a) {
            for (std::size_t b = a + 1; b < cells.size(); ++b) {
                const auto* first = board.PlantAt(cells[a]);
                const auto* second = board.PlantAt(cells[b]);
                if (first == nullptr || second == nullptr || first->plantType != second->plantType ||
                    first->currentStage != second->currentStage) {
                    continue;
                }
                eng::SceneObject* dragged = grid->PlantObject(first->plantId);
                eng::SceneObject* target = grid->PlantObject(second->plantId);
                if (dragged == nullptr || target == nullptr) {
                    continue;
                }
                const auto onScreen = [](const eng::SceneObject& plant) {
                    const glm::vec3 p = eng::Camera::main()->WorldToScreenPoint(plant.transform().position() +
                                                                                glm::vec3(0.0f, 0.35f, 0.0f));
                    return glm::vec2(p.x, p.y);
                };
                opened.clear();
                pointer->Drag(onScreen(*dragged), onScreen(*target), 30);
                while (!pointer->idle()) {
                    game->RunFrames(1);
                }
                if (RunUntilOpened("MergeLevelUpLayout", 180)) {
                    if (eng::RectTransform* close = WaitForElement("CloseButton")) {
                        Tap(*close);
                    }
                }
                opened.push_back("GreenhouseMainLayout");
                return;
            }
        }
    }
    // Waits (at most 10 s) for the named screen element to show and take
    // presses, then for its fade-in; null when it never does.
    eng::RectTransform* WaitForElement(std::string_view name)
    {
        return GameWindowFixture::WaitForElement(name, 600, 30);
    }
    // The way on after a completed level. An offer the level-end queue
    // shows first (the lucky box, the level shop) is declined as a player
    // would, once its no-thanks or close button has grown in.
    eng::RectTransform* WaitForNextButton()
    {
        for (int frame = 0; frame < 1200; ++frame) {
            eng::RectTransform* next = eng::UiInspector::Find("NextButton");
            if (next != nullptr && eng::UiInspector::Inspect(*next).interactable) {
                game->RunFrames(30);
                return eng::UiInspector::Find("NextButton");
            }
            bool declined = false;
            for (const char* path : {"MainMenu/BonusChestLayout/Window/NoThanksButton",
                                     "MainMenu/LevelShopLayout/Window/CloseControl"}) {
                eng::RectTransform* decline = eng::UiInspector::Find(path);
                if (!declined && decline != nullptr && eng::UiInspector::Inspect(*decline).interactable &&
                    eng::UiInspector::Inspect(*decline).screenRect.width > 40.0f) {
                    game->RunFrames(30);
                    Tap(*decline);
                    declined = true;
                }
            }
            if (declined) {
                continue;
            }
            game->RunFrames(1);
        }
        ADD_FAILURE() << "no active NextButton";
        return nullptr;
    }
    // The last frame's picture: checked to be drawn (not the empty screen) and kept when asked.
    void Keep(const std::string& name)
    {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        std::vector<std::uint32_t> colours;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 97) {
            colours.push_back((std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8) |
                              rgba[i + 2]);
        }
        std::sort(colours.begin(), colours.end());
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        EXPECT_GT(colours.size(), 8U) << name << " looks empty";
        pbshot::KeepPicture("play_" + name, rgba, w, h);
    }
    static int UserLevel() { return Core::Modules::DataModule()->PlayerData().UserLevel(); }

    // Where an object is seen on the screen: it is drawn once more (not
    // presented) with every renderer under it in an unlit marker colour that
    // nothing in the game uses, and the centre of the marker's pixels is the
    // answer (pixels from the lower-left corner); none when no pixel shows it.
    std::optional<glm::vec2> SeenAt(eng::SceneObject& shown)
    {
        std::vector<eng::MeshRenderer*> renderers;
        shown.GetComponentsInChildren(renderers);
        if (renderers.empty()) {
            return std::nullopt;
        }
        struct Saved {
            eng::MeshRenderer* renderer;
            std::vector<std::shared_ptr<eng::Material>> materials;
            std::optional<eng::MaterialPropertyBlock> block;
        };
        std::vector<Saved> saved;
        const std::shared_ptr<eng::Material> marker = eng::Material::Create("Unlit", "RoadMarker");
        marker->SetColor(kMarker);
        for (eng::MeshRenderer* r : renderers) {
            Saved entry{r, r->sharedMaterials(), std::nullopt};
            if (const eng::MaterialPropertyBlock* block = r->propertyBlock()) {
                entry.block = *block;
            }
            saved.push_back(std::move(entry));
            r->SetSharedMaterials(std::vector<std::shared_ptr<eng::Material>>(
                std::max<std::size_t>(1, r->sharedMaterials().size()), marker));
            r->ClearPropertyBlock();
        }
        // A motion blur (a time lapse's) would show the marker faintly over
        // the frames before it and keep it for the next ones: the marker
        // frame is drawn without it.
        std::vector<std::pair<eng::MotionBlurEffect*, float>> blurs;
        for (eng::MotionBlurEffect* blur : eng::World::Main().FindObjectsOfType<eng::MotionBlurEffect>()) {
            blurs.emplace_back(blur, blur->force);
            blur->force = 0.0f;
        }
        eng::RenderSystem* render = game->app().renderSystem();
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        render->SetPresent(false);
        render->RenderFrame(eng::World::Main());
        const bool read = render->ReadScreenPixels(rgba, w, h);
        render->SetPresent(true);
        for (const auto& [blur, force] : blurs) {
            blur->force = force;
        }
        for (Saved& entry : saved) {
            entry.renderer->SetSharedMaterials(entry.materials);
            if (entry.block) {
                entry.renderer->SetPropertyBlock(*entry.block);
            }
        }
        if (!read) {
            return std::nullopt;
        }
        double sumX = 0.0;
        double sumY = 0.0;
        int count = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                               static_cast<std::size_t>(x)) *
                                              4];
                if (p[0] > 220 && p[1] < 40 && p[2] > 220) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        }
        if (count == 0) {
            return std::nullopt;
        }
        return glm::vec2(static_cast<float>(sumX / count) + 0.5f, static_cast<float>(sumY / count) + 0.5f);
    }

    // The mixer's output since the last call, checked to be heard (its RMS
    // level above a whisper) and kept as a WAV when asked; the recording
    // then starts afresh.
    void ExpectHeard(const std::string& name)
    {
        eng::AudioSystem& audio = eng::AudioSystem::Main();
        const std::vector<float>& samples = audio.captured();
        double sum = 0.0;
        for (const float s : samples) {
            sum += static_cast<double>(s) * s;
        }
        const double rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
        EXPECT_GT(rms, 0.001) << name << " is silent";
        if (const char* keep = std::getenv("PINBLOOM_SCREENSHOT_DIR"); keep != nullptr && !samples.empty()) {
            const std::vector<std::uint8_t> bytes = eng::EncodeWav16(samples, 2, 48000);
            std::ofstream out(std::filesystem::path(keep) / (name + ".wav"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        audio.OpenCapture(48000);
    }

    std::string OpenedList() const
    {
        std::string list;
        for (const std::string& name : opened) {
            list += (list.empty() ? "" : ", ") + name;
        }
        return list.empty() ? std::string("none") : list;
    }

    static constexpr eng::Color kMarker{1.0f, 0.0f, 1.0f, 1.0f};
    bool recording = false;

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    std::vector<std::string> opened;
    std::uint64_t m_layoutSubscription = 0;
};

}  // namespace

TEST_F(PlayRoadScreenshotTest, LevelOneByMouseToTheNextLevel)
{
    eng::Handle<MapModule> map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Level_1");
    ASSERT_TRUE(RunUntilOpened("MainMenuLayout"));  // the HUD, one second in
    game->RunFrames(30);
    Keep("level1_start");

    // Nothing falls until the player taps the level's cover.
    eng::RectTransform* cover = WaitForElement("TapStartOverlay");
    ASSERT_NE(cover, nullptr);
    Tap(*cover);
    ASSERT_TRUE(RunUntilOpened("LevelCompleteLayout"));
    EXPECT_TRUE(Game::Map::MapTools::Completed);
    eng::RectTransform* next = WaitForElement("NextButton");
    ASSERT_NE(next, nullptr);
    Keep("level_complete");
    opened.clear();
    Tap(*next);
    EXPECT_EQ(UserLevel(), 1);
    for (int frame = 0; frame < 1800 && MapModule::Instance() == map; ++frame) {
        game->RunFrames(1);
    }
    map = WaitForLevel();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->TryGetLoadedLevelName(), "Bonus_Level_1");
    game->RunFrames(30);
    Keep("level2_start");
}

TEST_F(PlayRoadScreenshotTest, TheFirstTwentyListedLevelsByMouseFromTheFirstStart)
{
    const std::vector<std::string> listed = pbtest::ListedLevels();
    // PINBLOOM_ROAD_LEVELS plays a longer road by hand (say 30); the suite plays 20.
    std::size_t wanted = 20;
    if (const char* levels = std::getenv("PINBLOOM_ROAD_LEVELS");
        levels != nullptr && std::atoi(levels) > 0) {
        wanted = static_cast<std::size_t>(std::atoi(levels));
    }
    const std::size_t count = std::min<std::size_t>(wanted, listed.size());
    const bool keepAll = std::getenv("PINBLOOM_SCREENSHOT_DIR") != nullptr;
    // A screen that opens over a level as it starts (the rate-us question)
    // is closed by its close button, as a player would, early in the level.
    auto closeScreens = [&](int frame) {
        if (frame < 30 || frame > 100 || !pointer->idle()) {
            return;
        }
        eng::RectTransform* close = eng::UiInspector::Find("CloseButton");
        if (close == nullptr || !eng::UiInspector::Inspect(*close).interactable) {
            return;
        }
        const eng::Rect rect = eng::UiInspector::Inspect(*close).screenRect;
        pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
    };
    eng::AudioSystem::Main().OpenCapture(48000);
    recording = true;
    // A handle, not a pointer: the next level's map module may take the
    // destroyed one's address.
    eng::Handle<MapModule> map;
    std::size_t played = 0;
    int bonusLevels = 0;
    while (played < count) {
        map = pbtest::WaitForLevelSetUp(*game, map, 1800);
        if (map == nullptr && keepAll) {
            Keep("road_stuck_after_level" + std::to_string(played));
        }
        ASSERT_NE(map, nullptr) << "no level set up after " << played << " level(s); the scene is "
                                << (eng::World::Main().activeScene() != nullptr
                                        ? eng::World::Main().activeScene()->name()
                                        : std::string("none"))
                                << ", screens opened since the last level: " << OpenedList();
        const std::string name = map->TryGetLoadedLevelName();
        opened.clear();
        const bool bonus = map->CurrentLevelType() == Game::LevelModule::Data::LevelType::Bonus;
        const std::filesystem::path replayFile =
            std::filesystem::path(PINBLOOM_REPLAYS_DIR) / (name + ".json");
        if (bonus && !std::filesystem::exists(replayFile)) {
            // A bonus level without a replay fills the pot without the player.
            ASSERT_LT(++bonusLevels, 10) << "bonus level after bonus level";
            ASSERT_TRUE(RunUntilOpened("LevelCompleteLayout", 1800)) << name << " did not complete";
        } else if (bonus) {
            ASSERT_LT(++bonusLevels, 10) << "bonus level after bonus level";
            std::string error;
            const auto replay = pbtest::Replay::Load(replayFile, error);
            ASSERT_TRUE(replay.has_value()) << error;
            const pbtest::ReplayResult result =
                pbtest::PlayOnLevel(*game, *pointer, *map, *replay, 30.0, false, closeScreens,
                                    [this](eng::SceneObject& shown) { return SeenAt(shown); });
            ASSERT_TRUE(result.Meets(*replay)) << name << ": " << result.outcome;
        } else {
            ASSERT_EQ(name, listed[played]) << "the queue left the list";
            std::string error;
            const auto replay = pbtest::Replay::Load(replayFile, error);
            ASSERT_TRUE(replay.has_value()) << error;
            const int levelNumber = static_cast<int>(played) + 1;
            const pbtest::ReplayResult result = pbtest::PlayOnLevel(
                *game, *pointer, *map, *replay, 30.0, false,
                [&](int frame) {
                    closeScreens(frame);
                    // The level drawn as the player first sees it.
                    if (frame == 30) {
                        Keep("road_level" + std::to_string(levelNumber) + "_start");
                    }
                    // And as the player sees it at each of the replay's gestures.
                    for (std::size_t i = 0; i < replay->inputs.size(); ++i) {
                        if (keepAll && frame == static_cast<int>(std::lround(replay->inputs[i].at * 60.0))) {
                            Keep("road_level" + std::to_string(levelNumber) + "_input" +
                                 std::to_string(i + 1));
                        }
                    }
                },
                [this](eng::SceneObject& shown) { return SeenAt(shown); });
            ASSERT_TRUE(result.Meets(*replay)) << name << ": " << result.outcome << ", " << result.stars
                                               << " star(s)" << (result.problems.empty() ? "" : ", ")
                                               << (result.problems.empty() ? "" : result.problems.front());
            EXPECT_TRUE(result.problems.empty()) << name << ": " << result.problems.front();
            ++played;
            ExpectHeard("road_level" + std::to_string(levelNumber));
        }
        eng::RectTransform* next = WaitForNextButton();
        ASSERT_NE(next, nullptr) << "after " << name;
        Tap(*next);
        // A level that earns a plant leads on to the greenhouse; its play button leads back.
        for (int frame = 0; frame < 1800; ++frame) {
            if (std::find(opened.begin(), opened.end(), "GreenhouseMainLayout") != opened.end()) {
                PlayTheGreenhouseOpening();
                eng::RectTransform* play = WaitForElement("GoToGameButton");
                ASSERT_NE(play, nullptr) << "in the greenhouse after " << name;
                Tap(*play);
                break;
            }
            MapModule* now = MapModule::Instance();
            if (now != nullptr && now != map && now->IsMapLoaded()) {
                break;
            }
            game->RunFrames(1);
        }
    }
    EXPECT_EQ(UserLevel(), static_cast<int>(count));
}
