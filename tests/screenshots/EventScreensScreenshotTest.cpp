// The event screens of the whole game in an OpenGL window, reached as a
// player reaches them: a returning player with two wins in today's streak
// fails Level_8 and meets the win-streak screen's choice, then lets the
// streak go with the mouse and comes to the level-failed screen; a player
// completing the fifth level meets the lucky box and opens it. With
// PINBLOOM_SCREENSHOT_DIR set, the pictures are kept as events_<name>_<window>.png.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/events/EventDates.h"

#include "game/core/DebugVariables.h"
#include "game/core/GameplayEvents.h"
#include "game/core/PlayerPrefsDatetimeValue.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"

#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/ScriptedPointer.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Window.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <ostream>

namespace {

struct WindowSize {
    int width;
    int height;
    const char* name;
};

void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

// The packaged configuration with the win streak switched on.
void WriteConfiguration(const std::filesystem::path& folder)
{
    const std::filesystem::path shipped = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    }
    std::ifstream in(shipped / "game_config.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json config = nlohmann::json::parse(text.str());
    config["game_config"]["winStreak"]["enabled"] = true;
    std::ofstream(folder / "game_config.json", std::ios::trunc) << config.dump(2);
}

class EventScreensScreenshotTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Clock::SetCurrent(&m_clock);
        pointer = std::make_unique<eng::ScriptedPointer>(eng::TouchFeed::Main());
    }
    // Boots a returning player who has finished userLevel levels.
    void Boot(int userLevel, int streakWins)
    {
        std::filesystem::create_directories(dir.Path() / "config");
        WriteConfiguration(dir.Path() / "config");
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path() / "data";
        boot.packagedConfigFolder = dir.Path() / "config";
        boot.window = true;
        boot.screen = &window;
        boot.beforeFrame = [this] { pointer->Advance(); };
        boot.beforeBoot = [userLevel, streakWins] {
            eng::SettingsStore::Main().SetInt("UserLevel", userLevel);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", userLevel);
            // Wins in today's first chain.
            Core::Save::PlayerPrefsDatetimeValue::PlayerPrefsSave(
                "WinstrTime", Game::Data::EventDates::AsUtcMidnight(Game::Data::EventDates::LocalToday()));
            eng::SettingsStore::Main().SetInt("WinstCh", 0);
            eng::SettingsStore::Main().SetInt("WinstLvl", streakWins);
        };
        Core::Debug::DebugVariables::IsDisableAds = true;
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
        ASSERT_NE(pbtest::WaitForLevelSetUp(*game, nullptr, 1800), nullptr);
        game->RunFrames(90);
    }
    void TearDown() override
    {
        if (game) {
            game->Stop();
        }
        game.reset();
        Core::Debug::DebugVariables::Reset();
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }
    std::vector<std::uint8_t> Shoot(const std::string& name, double seconds)
    {
        game->RunFrames(static_cast<int>(seconds * 60.0));
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture("events_" + name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // A pixel inside the element's left half, beside its centred label.
    glm::ivec4 At(const std::vector<std::uint8_t>& rgba, const eng::Rect& r) const
    {
        const int x = static_cast<int>(r.x + r.width * 0.22f);
        const int y = static_cast<int>(r.y + r.height * 0.5f);
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetParam().width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    static eng::Rect RectOf(std::string_view path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        EXPECT_NE(element, nullptr) << path;
        return element != nullptr ? eng::UiInspector::Inspect(*element).screenRect : eng::Rect{};
    }
    void Tap(std::string_view path)
    {
        const eng::Rect rect = RectOf(path);
        pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
        while (!pointer->idle()) {
            game->RunFrames(1);
        }
    }

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    eng::Window window;
    pbtest::TempDir dir;
    std::unique_ptr<eng::ScriptedPointer> pointer;
    std::unique_ptr<pbtest::GameBootScenario> game;
};

// The failed level asks first: the chain's two wins in green, the lost
// third point in red, the offer to keep it over the level; letting it go
// empties the chain and opens the level-failed screen.
TEST_P(EventScreensScreenshotTest, ABrokenStreakAsksBeforeTheFailedScreen)
{
    Boot(7, 2);
    if (HasFatalFailure()) {
        return;
    }
    Events::GameplayEvents::GameplayEvents::SendLevelFailedEvent();
    const auto rgba = Shoot("win_streak_lose", 1.5);
    const std::string screen = "MainMenu/WinStreakLayout/Window/";
    ASSERT_NE(eng::UiInspector::Find(screen + "LoseStreakPanel/SaveStreak"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/LevelFailedLayoutNew/Window"), nullptr);
    const eng::Rect panel = RectOf("MainMenu/WinStreakLayout/Window");
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.x + panel.width, static_cast<float>(GetParam().width));
    EXPECT_GE(panel.y, 0.0f);
    EXPECT_LE(panel.y + panel.height, static_cast<float>(GetParam().height));
    const glm::ivec4 won = At(rgba, RectOf(screen + "Liana/Point0"));
    const glm::ivec4 lost = At(rgba, RectOf(screen + "Liana/Point2"));
    const glm::ivec4 open = At(rgba, RectOf(screen + "Liana/Point4"));
    EXPECT_GT(won.g, won.r + 40) << "a won point is green";
    EXPECT_GT(lost.r, lost.g + 80) << "the lost point is red";
    EXPECT_LT(std::abs(open.r - open.b), 40) << "an open point is grey";

    Tap(screen + "LoseStreakPanel/LooseStreak");
    Shoot("win_streak_let_go", 0.5);
    EXPECT_EQ(eng::UiInspector::Find("MainMenu/LevelFailedLayoutNew/Window"), nullptr) << "the chain falls first";
    game->RunFrames(120);
    EXPECT_EQ(eng::UiInspector::Find(screen + "LoseStreakPanel/SaveStreak"), nullptr);
    EXPECT_NE(eng::UiInspector::Find("MainMenu/LevelFailedLayoutNew"), nullptr);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("WinstLvl", -1), -1);
}

// After the fifth level the level-end queue shows the lucky box; the mouse
// opens it (advertisements are off for the test: the reward comes at once),
// it shows and pays its first gift, and the claim lets the level end go on.
TEST_P(EventScreensScreenshotTest, TheLuckyBoxAfterTheFifthLevelOpensAndPays)
{
    Boot(4, 0);
    if (HasFatalFailure()) {
        return;
    }
    Game::Map::MapTools::StarsAmount = 3;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    const std::string screen = "MainMenu/BonusChestLayout/Window/";
    for (int frame = 0; frame < 900 && eng::UiInspector::Find(screen + "OpenChestButton") == nullptr; ++frame) {
        game->RunFrames(1);
    }
    const auto closed = Shoot("lucky_box", 0.6);
    ASSERT_NE(eng::UiInspector::Find(screen + "OpenChestButton"), nullptr);
    const glm::ivec4 chest = At(closed, RectOf(screen + "Chest"));
    EXPECT_GT(chest.r, chest.b + 80) << "the chest is gold";
    Tap(screen + "OpenChestButton");
    const auto opened = Shoot("lucky_box_open", 2.0);
    ASSERT_NE(eng::UiInspector::Find(screen + "Prize/AmountText"), nullptr);
    EXPECT_EQ(eng::UiInspector::Find(screen + "OpenChestButton"), nullptr);
    const glm::ivec4 coin = At(opened, RectOf(screen + "Prize/Icon"));
    EXPECT_GT(coin.r, coin.b + 80) << "the prize is a coin";
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestGiftIndex", 0), 1);
    Tap(screen + "ClaimButton");
    game->RunFrames(240);
    EXPECT_EQ(eng::UiInspector::Find(screen + "ClaimButton"), nullptr);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("BonusChestLastSeen", 0), 4);
}

INSTANTIATE_TEST_SUITE_P(Windows, EventScreensScreenshotTest,
                         ::testing::Values(WindowSize{540, 960, "portrait"}, WindowSize{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
