// The level shop of the whole game in an OpenGL window, reached as a player
// reaches it: the third level is completed and the level-end queue opens the
// shop over the level-complete screen with the packaged configuration's first
// scripted cards. The mouse takes the rewarded gems (advertisements are off
// for the test, so the reward comes at once), buys the ball for coins and
// leaves by the close control once it has grown in. With
// PINBLOOM_SCREENSHOT_DIR set, the pictures are kept as offers_<name>_<window>.png.
#include "GameBootScenario.h"
#include "LevelReplay.h"
#include "TempDir.h"

#include "game/economy/RewardsDisplay.h"

#include "game/core/DebugVariables.h"
#include "game/core/GameplayEvents.h"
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

#include <filesystem>
#include <ostream>

namespace {

// A window size the test runs at. The name ends up in both the picture's file name and the
// generated test name, so it must be unique and hold only letters, digits and underscores.
struct WindowSize {
    int width;
    int height;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup and prints the size in its messages instead
// of the struct's raw bytes.
void PrintTo(const WindowSize& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

// Ends with a slash so element names can be appended directly; the window itself is looked up
// without it.
constexpr const char* kWindow = "MainMenu/LevelShopLayout/Window/";

class LevelShopLayoutScreenshotTest : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        eng::Time::Reset();
        // A skip returns from here at once, and TearDown still runs, with neither the pointer nor
        // the game created.
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Clock::SetCurrent(&m_clock);
        pointer = std::make_unique<eng::ScriptedPointer>(eng::TouchFeed::Main());
    }
    // Separate from SetUp so that each test picks its level. The assertions here return only from
    // Boot, so the caller has to check HasFatalFailure before going on.
    void Boot(int userLevel)
    {
        pbtest::GameBootScenario::Options boot;
        boot.dataFolder = dir.Path() / "data";
        boot.packagedConfigFolder = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
        boot.window = true;
        boot.screen = &window;
        // The scripted pointer moves on once per game frame, so a queued tap makes progress only
        // while frames are being run.
        boot.beforeFrame = [this] { pointer->Advance(); };
        boot.beforeBoot = [userLevel] {
            // Levels count from zero here: 2 is the third level. The soft currency is stored as a
            // string, unlike the hard currency, and 900 is enough for the 500-coin ball.
            eng::SettingsStore::Main().SetInt("UserLevel", userLevel);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", userLevel);
            eng::SettingsStore::Main().SetString("ProfileSoftCurrency", "900");
        };
        // A static switch, set before the game exists and put back by Reset in TearDown so it does
        // not leak into other tests.
        Core::Debug::DebugVariables::IsDisableAds = true;
        game = std::make_unique<pbtest::GameBootScenario>(boot);
        ASSERT_TRUE(game->Start());
        ASSERT_NE(pbtest::WaitForLevelSetUp(*game, nullptr, 1800), nullptr);
        game->RunFrames(90);
    }
    void TearDown() override
    {
        // The game was given a pointer to the window and a callback into this fixture, so it is
        // stopped and destroyed before the window closes.
        if (game) {
            game->Stop();
        }
        game.reset();
        Core::Debug::DebugVariables::Reset();
        window.Close();
        // The current clock points at a member of this fixture, so it is cleared before that
        // member is destroyed.
        eng::Clock::SetCurrent(nullptr);
        eng::Log::SetStderrEnabled(true);
    }
    std::vector<std::uint8_t> Shoot(const std::string& name, double seconds)
    {
        // Seconds become frames at 60 a second, rounded down: 0.4 gives 24 frames.
        game->RunFrames(static_cast<int>(seconds * 60.0));
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(game->app().renderSystem()->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture("offers_" + name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    static eng::Rect RectOf(std::string_view path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; a missing element fails the test and yields a default rectangle.
        EXPECT_NE(element, nullptr) << path;
        return element != nullptr ? eng::UiInspector::Inspect(*element).screenRect : eng::Rect{};
    }
    // The colour at the centre of an element, in the picture's rows.
    glm::ivec4 At(const std::vector<std::uint8_t>& rgba, const eng::Rect& r) const
    {
        const int x = static_cast<int>(r.x + r.width * 0.5f);
        const int y = static_cast<int>(r.y + r.height * 0.5f);
        // Four bytes per pixel, row after row: in a 540-wide picture the point (100, 200) starts
        // at (200 * 540 + 100) * 4 = 432400. The centre must lie inside the picture, and the
        // picture must be as wide as the requested window.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetParam().width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    void Tap(std::string_view path)
    {
        // The position is read once, before the tap is queued, so the element should have stopped
        // moving by now. Frames then run until the pointer has played the whole tap.
        const eng::Rect rect = RectOf(path);
        pointer->Tap(glm::vec2(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f));
        while (!pointer->idle()) {
            game->RunFrames(1);
        }
    }
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find(path);
        // A missing element gives "(none)", so a comparison fails with a readable value.
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }
    // Cards count from zero: Card(2) gives "MainMenu/LevelShopLayout/Window/Cards/Item2/".
    static std::string Card(int i) { return std::string(kWindow) + "Cards/Item" + std::to_string(i) + "/"; }

    eng::ManualClock m_clock{eng::FromUnixSeconds(pbtest::kReplayUnixSeconds)};
    eng::Window window;
    pbtest::TempDir dir;
    std::unique_ptr<eng::ScriptedPointer> pointer;
    std::unique_ptr<pbtest::GameBootScenario> game;
};

TEST_P(LevelShopLayoutScreenshotTest, TheShopAfterALevelSellsItsCardsAndClosesToTheLevelEnd)
{
    Boot(2);
    if (HasFatalFailure()) {
        return;
    }
    // The level is not played: its stars are set by hand first, then the event that follows its
    // completion is sent.
    Game::Map::MapTools::StarsAmount = 3;
    Events::GameplayEvents::GameplayEvents::SendCompleteAnimationOverEvent();
    // Waits at most 900 frames, 15 seconds at 60 a second. Running out does not fail here; the
    // assertion after the picture does, so a failed run still leaves a picture to look at.
    for (int frame = 0; frame < 900 && eng::UiInspector::Find(Card(2) + "Claim") == nullptr; ++frame) {
        game->RunFrames(1);
    }
    const auto opened = Shoot("level_shop", 1.0);
    ASSERT_NE(eng::UiInspector::Find(Card(2) + "Claim"), nullptr);
    const eng::Rect panel = RectOf("MainMenu/LevelShopLayout/Window");
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.x + panel.width, static_cast<float>(GetParam().width));
    EXPECT_GE(panel.y, 0.0f);
    EXPECT_LE(panel.y + panel.height, static_cast<float>(GetParam().height));
    // The first scripted cards: five gems, 150 coins, ball 3 for 500 coins.
    EXPECT_EQ(TextOf(Card(0) + "Item/Value"), "5");
    EXPECT_EQ(TextOf(Card(1) + "Item/Value"), "150");
    EXPECT_EQ(TextOf(Card(2) + "Claim/Soft/Price"), "500");
    const glm::ivec4 gem = At(opened, RectOf(Card(0) + "Item/Icon"));
    EXPECT_GT(gem.r, gem.g + 80) << "the gem card shows a magenta gem";
    const eng::Color ball = Game::Offers::RewardLook::BallColor(3);
    const glm::ivec4 skin = At(opened, RectOf(Card(2) + "Item/Icon"));
    // Colour channels run from 0 to 1 and are scaled to bytes. The margin leaves room for shading:
    // a channel of 0.5 becomes 127 and accepts 88 to 166.
    EXPECT_LT(std::abs(skin.r - static_cast<int>(ball.r * 255.0f)), 40)
        << "the ball card shows ball 3's colour";
    EXPECT_LT(std::abs(skin.b - static_cast<int>(ball.b * 255.0f)), 40);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("LevelShopShowed", 0), 1);

    // The gems are not seeded by Boot, so the reward is measured against the count found here.
    const int gemsBefore = eng::SettingsStore::Main().GetInt("ProfileHardCurrency", 0);
    Tap(Card(0) + "Claim");
    Shoot("level_shop_gems", 0.4);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("ProfileHardCurrency", 0), gemsBefore + 5);
    // The stored count is checked soon after the tap; the label gets another 150 frames to show
    // the same number.
    game->RunFrames(150);
    EXPECT_EQ(TextOf(std::string(kWindow) + "Counters/HardLabel"), std::to_string(gemsBefore + 5));

    Tap(Card(2) + "Claim");
    const auto won = Shoot("level_shop_new_ball", 1.2);
    // 900 coins less the ball's 500.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("ProfileSoftCurrency", ""), "400");
    const eng::Rect popupIcon = RectOf("MainMenu/LevelShopLayout/NewItemPopup/Window/Picture/Rays/Icon");
    const glm::ivec4 shown = At(won, popupIcon);
    EXPECT_LT(std::abs(shown.r - static_cast<int>(ball.r * 255.0f)), 40) << "the popup shows the won ball";
    // The popup is dismissed and given a second to go before the shop's own close control is
    // tapped.
    Tap("MainMenu/LevelShopLayout/NewItemPopup/Window/CloseButton");
    game->RunFrames(60);

    Tap(std::string(kWindow) + "CloseControl");
    game->RunFrames(120);
    EXPECT_EQ(eng::UiInspector::Find(Card(0) + "Claim"), nullptr);
    // The next button may take a while to appear after the shop has gone, so this polls for up to
    // 1200 frames, 20 seconds.
    for (int frame = 0; frame < 1200 && eng::UiInspector::Find("NextButton") == nullptr; ++frame) {
        game->RunFrames(1);
    }
    Shoot("level_shop_closed", 0.5);
    EXPECT_NE(eng::UiInspector::Find("NextButton"), nullptr) << "the level end goes on";
}

// Runs the test once per window, with the window's name as the suffix, as in ".../portrait".
INSTANTIATE_TEST_SUITE_P(Windows, LevelShopLayoutScreenshotTest,
                         ::testing::Values(WindowSize{540, 960, "portrait"}, WindowSize{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
