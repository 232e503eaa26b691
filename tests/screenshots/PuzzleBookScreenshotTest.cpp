/*
 * Puts the puzzle-book, riddle and riddle-win screens on a real renderer and checks them through
 * the UI tree, the save records and, in one case, the drawn pixels. The fixture builds window,
 * renderer, UI and pointer input by hand, loads texts and config, then lets the menu module build
 * its screens, which the tests drive with layout events and clicks on element paths. Screens move
 * on when a test steps the engine, in frames of 1/30 second, so a click is usually followed by a
 * run of frames before its result is checked. Much of the state is process-wide, so teardown must
 * put it back for the next test.
 */
#include "game/rooms/PuzzleCollectionData.h"
#include "game/rooms/PuzzlePieceLevelObject.h"
#include "game/rooms/RiddleSaveData.h"
#include "game/rooms/RoomsArea.h"

#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/RewardedLayoutsQueue.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/RewardedAdsGate.h"
#include "game/mechanisms/LayersController.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/render/MesaLeakSuppressions.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Screen.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>
#include <ostream>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The puzzle book drawn with OpenGL in a portrait and a wide window, reached
// as a player reaches it: a ball collects the level's piece, the queue of
// screens after the level opens the book, the player's clicks go through
// the pointer path. With PINBLOOM_SCREENSHOT_DIR set, each picture is kept.
namespace {

// The name ends up in both the test's name and the kept picture's file name, so it must be unique
// among the sizes and hold only characters that googletest allows in a name.
struct Size {
    int width;
    int height;
    const char* name;
};

// Named by its size, so the test's name is the same at every discovery.
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

class PuzzleBookScreenshotTest : public ::testing::TestWithParam<Size> {
protected:
    // The order matters: the store, the config and the data module must stand before the screens
    // are built, since those draw on them. When the window cannot be opened the test is skipped
    // here, with the pointers below still null, and googletest still calls TearDown.
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Screen::width = GetParam().width;
        eng::Screen::height = GetParam().height;
        render = std::make_unique<eng::RenderSystem>(window);
        render->SetPresent(false);
        ui = std::make_unique<eng::UiSystem>();
        pass = std::make_unique<eng::UiRenderPass>(*ui, *render);
        pointers = std::make_unique<eng::PointerSystem>(eng::World::Main(), feed);
        pointers->SetUiHitTester(ui.get());
        // Routes the inspector's clicks through the same feed and pointer system a touch would
        // use. The inspector keeps plain pointers to both, so TearDown clears them before the
        // pointer system goes.
        eng::UiInspector::UsePointerPath(&feed, pointers.get());
        eng::SettingsStore::Main().OpenInMemory();
        LoadTexts();
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        config->puzzleCollection.value = nlohmann::json::parse(R"({"enabled":true,"puzzleCount":3})");
        // The tests lean on these numbers: the first row of riddles opens at level 5 and the
        // second at 5 + 5 = 10, and a won riddle pays 40 coins.
        config->riddleConfig.value =
            nlohmann::json::parse(R"({"isEnabled":true,"unlockLevel":5,"unlockInterval":5,
            "completePrize":40,"chests":[{"prizes":[{"Key":0,"Value":"150"}]}]})");
        Game::Config::LumenoConfig::SetCurrent(config);
        Game::Rooms::RoomsArea::Register(Core::Startup::GameAreas::Current());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        // Borrowed from the data module, which owns it; the test that uses it checks for null
        // first.
        record = data.GetAs<Game::Data::PuzzleCollectionData>(
            Game::Data::DataModule::Record::PuzzleCollectionData);
        eng::SceneObject& camera = eng::World::Main().CreateObject("Main Camera");
        camera.transform().SetPosition({0, 0, -10});
        auto& cam = camera.AddComponent<eng::Camera>();
        cam.orthographic = true;
        cam.backgroundColor = eng::Color::FromHex(0xA9D8B8);
        eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR);
        Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<Game::MainMenu::MainMenuModule>();
        module->ModuleInit();
        // 36 frames are 1.2 seconds, time for the freshly built screens to settle before the menu
        // and the HUD are switched off, which leaves the view to the screen under test.
        engine.RunFrames(36, 1.0 / 30.0);
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("MainMenuLayout", false);
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("GameActiveHudLayout", false);
    }
    void TearDown() override
    {
        // Null when SetUp skipped for want of an OpenGL context.
        if (module) {
            module->ModuleDestroy();
        }
        module.reset();
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch({});
        Game::GameProcess::RewardedLayoutsQueue::CurrentTests() = {};
        Game::MainMenu::LevelFlowHooks::Current() = {};
        Game::MainMenu::GameplayScreenMakers::Current() = {};
        // The data module is a member of this fixture, so the global pointer to it must not
        // outlive the test.
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        Core::I18n::Localization::Reset();
        // Taken down in the reverse order of building: the pointers hold the UI as hit tester, the
        // pass refers to both UI and renderer, and the renderer needs its window until last.
        pointers.reset();
        pass.reset();
        ui.reset();
        render.reset();
        window.Close();
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        eng::Log::SetStderrEnabled(true);
    }
    static void LoadTexts()
    {
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        const auto json = nlohmann::json::parse(in);
        // Static because Localization is given the vector's address, which has to stay valid after
        // this function returns. If the array cannot be converted, value_or leaves the texts as
        // they were.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        texts = OrlentaSpace::LocalizationData::FromJsonArray(json.at("localization")).value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
    }
    // A ball collects the level's piece; the level ends and its screens follow.
    void CompleteLevelWithPiece()
    {
        eng::SceneObject& piece = eng::World::Main().CreateObject("PuzzlePiece");
        auto& object = piece.AddComponent<Game::Rooms::PuzzlePieceLevelObject>();
        eng::SceneObject& ball = eng::World::Main().CreateObject("Ball");
        // The layer is set before the contact, so the piece meets an object on the active ball's
        // layer. OnEnter2D is called directly, with no physics step needed.
        ball.SetLayer(Game::Mechanisms::LayersController::ActiveBallLayer);
        object.OnEnter2D(ball);
        // The callback may come many frames later, once the player has closed the last screen;
        // until then queueDone stays false.
        queue.TryShowRewardedLayoutsOnLevelComplete([this](bool shown) { queueDone = shown; });
    }
    bool Click(std::string_view path)
    {
        // Brings the rectangles up to date first, so the click lands where the element is now. An
        // unknown path gives false instead of a crash.
        ui->UpdateLayout();
        eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }
    std::vector<std::uint8_t> Shoot(const std::string& name, double seconds)
    {
        // The frame count is cut to a whole number: 1.5 seconds make 45 frames. Layout and Submit
        // follow the last frame and precede RenderFrame, so the picture shows the UI's final
        // state.
        engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0);
        ui->UpdateLayout();
        pass->Submit();
        render->RenderFrame(eng::World::Main());
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        // A failed read marks the test as failed but lets it go on.
        EXPECT_TRUE(render->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture(name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // Pixels of the picture's first colour: picture 0 runs from mint to leaf green.
    int LeafGreenPixels(const std::vector<std::uint8_t>& rgba) const
    {
        int count = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            // Each channel may differ by at most 13: red passes from 82 to 108, green from 162 to
            // 188, blue from 65 to 91. Alpha is ignored, and an empty buffer counts as 0.
            if (std::abs(rgba[i] - 0x5F) < 14 && std::abs(rgba[i + 1] - 0xAF) < 14 &&
                std::abs(rgba[i + 2] - 0x4E) < 14) {
                ++count;
            }
        }
        return count;
    }

    eng::Window window;
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiRenderPass> pass;
    // Declared before the pointer system that is built on it, so it is also destroyed after it.
    eng::TouchFeed feed;
    std::unique_ptr<eng::PointerSystem> pointers;
    eng::Engine engine;
    Game::Data::DataModule data;
    Game::Data::PuzzleCollectionData* record = nullptr;
    std::unique_ptr<Game::MainMenu::MainMenuModule> module;
    Game::GameProcess::RewardedLayoutsQueue queue;
    bool queueDone = false;
};

}  // namespace

TEST_P(PuzzleBookScreenshotTest, APieceWonInALevelFinishesThePictureAndTheNextOneIsOffered)
{
    ASSERT_NE(record, nullptr);
    CompleteLevelWithPiece();
    // The first piece finishes picture 0: its four pieces, its fact, the close cross.
    const auto finished = Shoot("puzzle_book_finished", 3.0);
    EXPECT_GT(LeafGreenPixels(finished), 50) << "the finished picture's darkest corner is drawn";
    // -1 stands for no picture: once the book has shown the finished one, none is left to
    // announce.
    EXPECT_EQ(record->NewFinishedPuzzle(), -1);
    EXPECT_TRUE(Click("MainMenu/PuzzleCollectionLayout/Window/Pages/CloseButton"));
    // One second for the book to close; only then does the queue call back.
    engine.RunFrames(30, 1.0 / 30.0);
    EXPECT_TRUE(queueDone) << "the chain of screens goes on once the book is closed";

    // The next level's piece goes to picture 1, which stays unfinished: the extra piece is offered.
    record->puzzlePictureIdReceived = record->GiveNewPuzzlePiece();
    // Opened by event this time, not by the queue, so the received picture's id has to be in the
    // record beforehand.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("PuzzleCollectionLayout", true);
    Shoot("puzzle_book_new_piece", 2.0);
    // With ads switched off the extra piece is granted on the click, without waiting for an
    // advert. TearDown clears the switch.
    Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });
    EXPECT_TRUE(Click("MainMenu/PuzzleCollectionLayout/Window/Offer/GetExtraButton"));
    Shoot("puzzle_book_extra_piece", 2.0);
    // One piece from GiveNewPuzzlePiece and one from the offer.
    EXPECT_EQ(record->GetPuzzlePiecesCount(1), 2);
    EXPECT_TRUE(Click("MainMenu/PuzzleCollectionLayout/Window/Offer/ContinueButton"));
    EXPECT_EQ(record->puzzlePictureIdReceived, -1);
}

TEST_P(PuzzleBookScreenshotTest, TheRiddleButtonOpensTheIntroOnceAndItsPlayButtonThePage)
{
    auto* riddles = data.GetAs<Game::Data::RiddleSaveData>(Game::Data::DataModule::Record::RiddleSaveData);
    ASSERT_NE(riddles, nullptr);
    // Level 7 lies between the two unlock levels, 5 and 10, so the first row is open and the
    // second still shut.
    data.PlayerData().SetUserLevel(7);
    riddles->SetRiddleState(0, Game::Data::RiddleState::completed);
    riddles->SetRiddleState(1, Game::Data::RiddleState::completed);
    riddles->SetRiddleState(2, Game::Data::RiddleState::failed);
    // The level's HUD comes in with its riddle button; the first time it opens the intro.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("GameActiveHudLayout", true);
    // No map is loaded in this test, so the HUD is told by hand that one was.
    module->GetActiveHudLayout()->OnMapLoaded();
    Shoot("riddle_intro", 1.0);
    EXPECT_TRUE(Click("MainMenu/RiddleIntroLayout/Window/PlayButton"));
    EXPECT_TRUE(riddles->IsIntroShown());
    const auto page = Shoot("riddle_page", 1.5);
    ASSERT_NE(eng::UiInspector::Find("MainMenu/RiddleLayout/Window/Levels/Row0/Riddle2/Content/RetryButton"),
              nullptr)
        << "a failed riddle offers its replay";
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/RiddleLayout/Window/Levels/Row1/Riddle3/Content/PlayButton"),
              nullptr)
        << "the second row opens at level 10";
    // Only the two completed riddles count; the failed one adds nothing to the progress.
    EXPECT_EQ(eng::UiInspector::ReadText(
                  eng::UiInspector::Find("MainMenu/RiddleLayout/Window/ProgressText")->gameObject()),
              "2/9");
    EXPECT_TRUE(Click("MainMenu/RiddleLayout/Window/CloseButton"));
    engine.RunFrames(30, 1.0 / 30.0);
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/RiddleLayout/Window"), nullptr);

    // The HUD button opens the page by the pointer too, now without the intro.
    EXPECT_TRUE(Click("RiddleWidget"));
    engine.RunFrames(30, 1.0 / 30.0);
    EXPECT_NE(eng::UiInspector::Find("MainMenu/RiddleLayout/Window"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/RiddleIntroLayout/Window"), nullptr);
}

TEST_P(PuzzleBookScreenshotTest, AWonRiddleLevelShowsTheRiddleWinPanelOverTheCompleteScreen)
{
    auto* riddles = data.GetAs<Game::Data::RiddleSaveData>(Game::Data::DataModule::Record::RiddleSaveData);
    ASSERT_NE(riddles, nullptr);
    // Says which riddle is being played; the win below must mark this same index as completed.
    riddles->SetCurrentLevelIndex(3);
    int next = 0;
    auto& flow = Game::MainMenu::LevelFlowHooks::Current();
    flow.currentLevelType = [] { return Game::MainMenu::LevelType::Riddle; };
    flow.sendPlayNextLevel = [&next] { ++next; };
    // Read before the win, so the check measures the prize alone, whatever the starting balance.
    const double coins = data.PlayerData().SoftCurrency();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    Shoot("riddle_win", 2.0);
    EXPECT_EQ(riddles->GetRiddleData(3).state, Game::Data::RiddleState::completed);
    EXPECT_TRUE(Click("MainMenu/RiddleWinLayout/Window/ClaimButton"));
    EXPECT_DOUBLE_EQ(data.PlayerData().SoftCurrency(), coins + 40.0);
    // One claim both pays the prize and starts the next level, exactly once.
    EXPECT_EQ(next, 1);
}

// Runs each test in both shapes; the suffix comes from the size's name, as in "/portrait".
INSTANTIATE_TEST_SUITE_P(Windows, PuzzleBookScreenshotTest,
                         ::testing::Values(Size{540, 960, "portrait"}, Size{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });
