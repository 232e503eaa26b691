// Escape on every screen of the whole game, headless: the key enters where
// the window hands its keys over (Application::HandleKey) and the next
// frame's input phase gives it to the newest open screen. Each case boots the
// game in a process of its own (ctest runs them so; run one case at a time
// when starting the binary by hand).
#include "GameBootScenario.h"
#include "TempDir.h"

#include "game/core/BaseLayout.h"
#include "game/core/DataModule.h"
#include "game/core/GameStateEvents.h"
#include "game/core/GameplayEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/level/MapModule.h"
#include "game/level/MapTools.h"
#include "game/mechanisms/BallObject.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/LevelCompleteLayout.h"
#include "game/menus/LevelCompleteWidgets.h"
#include "game/menus/LevelFailedLayout.h"
#include "platform/screens/AdScreen.h"
#include "platform/screens/AdScreenPresenter.h"
#include "platform/screens/ConsentScreen.h"
#include "platform/screens/ConsentScreenPresenter.h"

#include "eng/core/Log.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Button.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using Events::GameplayEvents::GameplayEvents;
using Game::Map::MapModule;
using Game::Map::MapTools;

namespace {

// Boots the whole game on a chosen level, sends it Escape and checks which screen or state change
// follows. Each entry of the case table names a starting level and a function. The parameterised
// test builds a game object from the level, checks that the boot worked and hands the object to
// the function. Two kinds of evidence are used: the live world, searched afresh on each lookup,
// and the list of state events recorded since before the boot. Time moves only when a case runs
// frames, so the frame counts decide how long a wrong reaction has to show itself.
class BackKeyGame {
public:
    explicit BackKeyGame(int userLevel)
    {
        // The engine's log stays off stderr unless PINBLOOM_TEST_LOG is set, to any value; the
        // destructor turns it on again.
        eng::Log::SetStderrEnabled(std::getenv("PINBLOOM_TEST_LOG") != nullptr);
        // Subscribed before the boot, so a state change sent while the game starts is recorded
        // too. The destructor unsubscribes by index, so the order here and there must stay the
        // same.
        m_subscriptions = {
            Events::GameStateEvents::GameStateEvents::OnEnterGalleryState().Subscribe(
                [this] { states.push_back("gallery"); }),
            Events::GameStateEvents::GameStateEvents::OnReloadState().Subscribe(
                [this] { states.push_back("reload"); }),
            GameplayEvents::OnPlayNextLevel().Subscribe([this] { states.push_back("next"); }),
            GameplayEvents::OnReplayLevel().Subscribe([this] { states.push_back("replay"); }),
        };
        pbtest::GameBootScenario::Options options;
        options.dataFolder = m_dir.Path();
        // The hook stores the level through the settings before the game comes up. The value
        // counts from 0 while level names count from 1: 0 leads to Level_1 and 5 to Level_6.
        options.beforeBoot = [userLevel] {
            // A player who finished the levels before this one (and its bonus level).
            eng::SettingsStore::Main().SetInt("UserLevel", userLevel);
            eng::SettingsStore::Main().SetInt("LastBonusLevel", userLevel);
        };
        m_game = std::make_unique<pbtest::GameBootScenario>(options);
        // Kept as a flag because a gtest ASSERT cannot be used in a constructor; the test body
        // checks it before running the case.
        started = m_game->Start();
    }
    ~BackKeyGame()
    {
        // The game stops while the subscriptions and the list still exist, so an event sent during
        // the shutdown finds both in place.
        m_game->Stop();
        Events::GameStateEvents::GameStateEvents::OnEnterGalleryState().Unsubscribe(m_subscriptions[0]);
        Events::GameStateEvents::GameStateEvents::OnReloadState().Unsubscribe(m_subscriptions[1]);
        GameplayEvents::OnPlayNextLevel().Unsubscribe(m_subscriptions[2]);
        GameplayEvents::OnReplayLevel().Unsubscribe(m_subscriptions[3]);
        eng::Log::SetStderrEnabled(true);
    }
    // The subscribed lambdas hold this object's address, so a copy would leave them writing to the
    // original. Deleting the copy operations rules out moves as well.
    BackKeyGame(const BackKeyGame&) = delete;
    BackKeyGame& operator=(const BackKeyGame&) = delete;

    void RunFrames(int frames) { m_game->RunFrames(frames); }
    // Checks the condition before the first frame and once more after the last, so one that
    // already holds costs no frame and one met on the very last frame still counts. With maxFrames
    // at 60 it makes up to 61 checks around 60 frames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 1800)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) {
                return true;
            }
            RunFrames(1);
        }
        return done();
    }
    // The key as the window reports it: pressed, then released, and the
    // frame that reads it.
    void PressEscape()
    {
        eng::KeyEvent key;
        key.key = eng::KeyCode::Escape;
        m_game->app().HandleKey(key);
        // Both the press and the release are handed over before any frame runs, so the game must
        // react to a key that went down and up between two frames.
        key.down = false;
        m_game->app().HandleKey(key);
        RunFrames(1);
    }
    // Null both when there is no map and when the map is there but has not finished loading, as
    // between two levels.
    MapModule* Level()
    {
        MapModule* map = MapModule::Instance();
        return map != nullptr && map->IsMapLoaded() ? map : nullptr;
    }
    // Empty while no level is loaded, so cases waiting for another level must rule out the empty
    // name as well as the old one.
    std::string LevelName()
    {
        MapModule* map = Level();
        return map != nullptr ? map->TryGetLoadedLevelName() : std::string();
    }
    bool WaitForLevel()
    {
        return RunUntil([this] { return Level() != nullptr; });
    }
    // The screen of that name is shown (being shown or fully in).
    static bool Shown(std::string_view name)
    {
        // A missing object, one without a layout, or an active layout under an inactive parent all
        // count as not shown.
        eng::SceneObject* object = eng::World::Main().Find(name);
        auto* layout = object != nullptr ? object->GetComponent<Core::Menu::BaseLayout>() : nullptr;
        return layout != nullptr && layout->IsLayoutActive() && object->activeInHierarchy();
    }
    static bool Clickable(const eng::Handle<eng::Button>& button)
    {
        // The handle may outlive its button, so it is resolved before the button is asked
        // anything.
        return button.Get() != nullptr && button->IsInteractable();
    }
    template <class T>
    static T* Find()
    {
        return eng::World::Main().FindObjectOfType<T>();
    }
    // The HUD is in: at displayed levels 1 to 5 its settings button, from 6 on home.
    bool WaitForHud()
    {
        return RunUntil([] {
            auto* hud = Find<Game::MainMenu::MainMenuLayout>();
            return hud != nullptr && (Clickable(hud->settingsButton) || Clickable(hud->homeReplayButton));
        });
    }
    static void KillBalls()
    {
        for (const auto& handle : MapTools::GetBalls()) {
            // Handles of destroyed balls and balls not yet active are skipped, so calling this
            // before the balls are active does nothing to them.
            if (auto* ball = handle.Get(); ball != nullptr && ball->ballIsActive) {
                ball->DeactivateBall();
            }
        }
    }
    static double Coins() { return Core::Modules::DataModule()->PlayerData().SoftCurrency(); }

    bool started = false;
    // Names in the order the events came. Cases compare the whole list where order and number
    // matter, and expect it empty where the key must change no state.
    std::vector<std::string> states;

private:
    // Declared before the game so that it is destroyed after it: the data folder outlives the game
    // that uses it.
    pbtest::TempDir m_dir;
    std::unique_ptr<pbtest::GameBootScenario> m_game;
    std::vector<std::uint64_t> m_subscriptions;
};

// The name becomes part of the gtest test name, so it must be unique and hold only letters and
// digits.
struct BackCase {
    const char* name;
    int userLevel;  // the player's level at boot, counted from 0
    std::function<void(BackKeyGame&)> run;
};

// gtest finds this by argument-dependent lookup and prints the name in failure messages; otherwise
// it would dump the raw bytes of the struct.
void PrintTo(const BackCase& c, std::ostream* out)
{
    *out << c.name;
}

class BackKeyTest : public ::testing::TestWithParam<BackCase> {};

// A popup opened over the level closes with Escape and the level stays as it
// was; the press goes no further (the HUD below opens nothing).
void ClosesOverTheLevel(BackKeyGame& game, std::string_view popup)
{
    ASSERT_TRUE(game.WaitForHud());
    const std::string level = game.LevelName();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(popup, true);
    // The popup gets time to come in before the key is sent.
    game.RunFrames(40);
    ASSERT_TRUE(BackKeyGame::Shown(popup));
    game.PressEscape();
    EXPECT_TRUE(game.RunUntil([&] { return !BackKeyGame::Shown(popup); }, 60));
    // Gives a press that wrongly reached the HUD time to bring up the settings; checked at once,
    // the next line could pass too early.
    game.RunFrames(40);
    EXPECT_FALSE(BackKeyGame::Shown("SettingsLayout"));
    EXPECT_EQ(game.LevelName(), level);
    EXPECT_TRUE(game.states.empty());
}

// The number after each name picks the HUD as well as the level: at 0 the displayed level is 1 and
// Escape opens the settings, at 5 it is 6 and the home button is there instead.
const BackCase kCases[] = {
    {"InALevelOpensTheSettingsThenClosesThem", 0,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForHud());
         game.PressEscape();
         game.RunFrames(40);
         EXPECT_TRUE(BackKeyGame::Shown("SettingsLayout"));
         // A second press while the popup is up closes it, and only it.
         game.PressEscape();
         EXPECT_TRUE(game.RunUntil([] { return !BackKeyGame::Shown("SettingsLayout"); }, 60));
         EXPECT_EQ(game.LevelName(), "Level_1");
         EXPECT_TRUE(game.states.empty());
     }},
    {"TheRateScreenCloses", 0, [](BackKeyGame& game) { ClosesOverTheLevel(game, "RateAppLayout"); }},
    {"TheShopCloses", 0, [](BackKeyGame& game) { ClosesOverTheLevel(game, "HardShopLayout"); }},
    {"FromLevelSixTheHomeButtonsWayBeforePlay", 5,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForHud());
         EXPECT_EQ(game.LevelName(), "Level_6");
         // The handle does not keep the map alive. Once it reads as empty, a loaded Level_6 must
         // be a new build and not the old one still standing.
         const eng::Handle<MapModule> before = game.Level();
         game.PressEscape();
         EXPECT_TRUE(game.RunUntil([&] { return !game.states.empty(); }, 120));
         EXPECT_EQ(game.states, (std::vector<std::string>{"gallery"}));
         // From the greenhouse the way to play leads back to the level, built afresh.
         game.RunFrames(120);
         Events::GameStateEvents::GameStateEvents::SendEnterGameplayStateEvent();
         EXPECT_TRUE(game.RunUntil([&] { return !before && game.LevelName() == "Level_6"; }));
     }},
    {"WhilePlayingNothingRestarts", 5,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForHud());
         GameplayEvents::SendOnPlayerInput();
         game.RunFrames(30);  // the home button has turned into replay
         game.PressEscape();
         // As long as the previous case allows for the gallery state to arrive, so a late one
         // would be caught here.
         game.RunFrames(120);
         EXPECT_TRUE(game.states.empty());
         EXPECT_FALSE(BackKeyGame::Shown("SettingsLayout"));
         EXPECT_EQ(game.LevelName(), "Level_6");
     }},
    {"LevelCompleteGoesNextAndPaysOnce", 0,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForLevel());
         // No pin is pulled in this case; after this event the level has to reach its complete
         // screen by itself within the frame limit.
         GameplayEvents::SendOnPlayerInput();
         auto* screen = BackKeyGame::Find<Game::MainMenu::LevelCompleteLayout>();
         ASSERT_TRUE(game.RunUntil([&] {
             // Cleared on every pass so that a screen found earlier is not kept after it closes.
             // The loop looks at all layouts of the type because only an active one is wanted.
             screen = nullptr;
             for (auto* s : eng::World::Main().FindObjectsOfType<Game::MainMenu::LevelCompleteLayout>()) {
                 if (s->IsLayoutActive()) {
                     screen = s;
                 }
             }
             return screen != nullptr && BackKeyGame::Clickable(screen->playNextButton);
         }));
         // The coins the screen shows as this level's reward.
         ASSERT_NE(screen->rewardSoftGroup.Get(), nullptr);
         ASSERT_NE(screen->rewardSoftGroup->labelAmount.Get(), nullptr);
         const std::string shown = screen->rewardSoftGroup->labelAmount->text;
         // Skips whatever stands before the number. For a label "+25" the first digit is at index
         // 1, the rest is "25", and the profile must grow by 25.0. The text is copied because the
         // label may change or vanish before the comparison.
         const std::size_t digit = shown.find_first_of("0123456789");
         ASSERT_NE(digit, std::string::npos) << shown;
         const double before = BackKeyGame::Coins();
         // Pressed again while the coins fly: one way on, one payment.
         for (int i = 0; i < 4; ++i) {
             game.PressEscape();
             game.RunFrames(10);
         }
         // The next in the queue: the bonus level that follows level 1.
         ASSERT_TRUE(
             game.RunUntil([&] { return !game.LevelName().empty() && game.LevelName() != "Level_1"; }));
         // Counted by name and not compared as a list, so another recorded state, such as a
         // reload, does not matter here.
         EXPECT_EQ(std::count(game.states.begin(), game.states.end(), "next"), 1);
         EXPECT_EQ(std::count(game.states.begin(), game.states.end(), "replay"), 0);
         EXPECT_DOUBLE_EQ(BackKeyGame::Coins() - before, std::stod(shown.substr(digit))) << shown;
     }},
    {"LevelFailedReplays", 0,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForLevel());
         GameplayEvents::SendOnPlayerInput();
         // KillBalls passes over inactive balls, so the level gets two frames after the input
         // first.
         game.RunFrames(2);
         BackKeyGame::KillBalls();
         Game::MainMenu::LevelFailedLayout* screen = nullptr;
         ASSERT_TRUE(game.RunUntil([&] {
             screen = nullptr;
             for (auto* s : eng::World::Main().FindObjectsOfType<Game::MainMenu::LevelFailedLayout>()) {
                 if (s->IsLayoutActive()) {
                     screen = s;
                 }
             }
             return screen != nullptr && BackKeyGame::Clickable(screen->replayButton);
         }));
         // The second press comes one frame after the first and must not start a second replay;
         // the exact list compared below would show it.
         game.PressEscape();
         game.PressEscape();
         ASSERT_TRUE(game.RunUntil([&] { return !game.states.empty(); }));
         // WaitForLevel is met at once by any loaded level, so a few frames pass first to keep the
         // one being replaced from satisfying it.
         game.RunFrames(5);
         ASSERT_TRUE(game.WaitForLevel());
         // The replay reloads the level once.
         EXPECT_EQ(game.states, (std::vector<std::string>{"replay", "reload"}));
         EXPECT_EQ(game.LevelName(), "Level_1");
         // The failed try and the replay make two attempts; a doubled replay would raise the
         // number.
         EXPECT_EQ(Core::Modules::DataModule()->PlayerData().GetLastLevelAttempts(), 2);
     }},
    {"AnAdTakesItFirstAndClosesOnlyOnceItsCloseIsOffered", 0,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForHud());
         Platform::AdScreenPresenter ads(eng::World::Main());
         // Gets one entry per call of the closing callback, so comparing the whole list checks
         // both the value and that it was called once.
         std::vector<bool> closed;
         Platform::PresentedAd ad;
         ad.format = Platform::MediationAdFormat::Interstitial;
         ad.watchSeconds = 2.0;
         ASSERT_TRUE(ads.ShowFullScreen(ad, [&](bool watched) { closed.push_back(watched); }));
         game.RunFrames(1);
         game.PressEscape();  // the close is not offered yet
         game.RunFrames(30);
         EXPECT_NE(ads.ShowingAd(), nullptr);
         EXPECT_FALSE(BackKeyGame::Shown("SettingsLayout"));
         // At 60 frames a second the first press fell in the ad's first moments and about half a
         // second had passed at the checks above. These 120 frames bring the total to some 152,
         // about 2.5 seconds, past the 2 seconds to watch.
         game.RunFrames(120);
         game.PressEscape();
         // No extra wait: the single frame run by the press must already have closed the ad.
         EXPECT_EQ(ads.ShowingAd(), nullptr);
         EXPECT_EQ(closed, (std::vector<bool>{true}));
         game.RunFrames(30);
         EXPECT_FALSE(BackKeyGame::Shown("SettingsLayout"));
         // The game has the key again.
         game.PressEscape();
         game.RunFrames(40);
         EXPECT_TRUE(BackKeyGame::Shown("SettingsLayout"));
     }},
    {"ARewardedAdIsSkippedWithoutItsReward", 0,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForHud());
         Platform::AdScreenPresenter ads(eng::World::Main());
         std::vector<bool> closed;
         Platform::PresentedAd ad;
         ad.format = Platform::MediationAdFormat::Rewarded;
         // Far longer than the 30 frames run before the press, so the ad is cut short. Unlike the
         // interstitial above, it closes at once and reports false.
         ad.watchSeconds = 5.0;
         ASSERT_TRUE(ads.ShowFullScreen(ad, [&](bool watched) { closed.push_back(watched); }));
         game.RunFrames(30);
         game.PressEscape();
         EXPECT_EQ(closed, (std::vector<bool>{false}));
         game.RunFrames(30);
         EXPECT_FALSE(BackKeyGame::Shown("SettingsLayout"));
     }},
    {"TheConsentFormWaitsForItsAnswer", 0,
     [](BackKeyGame& game) {
         ASSERT_TRUE(game.WaitForHud());
         Platform::ConsentScreenPresenter consent(eng::World::Main());
         std::vector<bool> answers;
         consent.Show([&](bool accepted) { answers.push_back(accepted); });
         game.RunFrames(2);
         game.PressEscape();
         game.PressEscape();
         // Leaves time for a late answer, or for settings opened underneath, to show before both
         // are ruled out.
         game.RunFrames(30);
         EXPECT_TRUE(answers.empty());
         ASSERT_NE(consent.AskingForm(), nullptr);
         EXPECT_FALSE(BackKeyGame::Shown("SettingsLayout"));
         // The player's own answer still ends it.
         ASSERT_TRUE(consent.AskingForm()->declineButton->Click());
         // No frame runs after the click, so the answer has to arrive within the click itself.
         EXPECT_EQ(answers, (std::vector<bool>{false}));
         // Answered, the form no longer holds the key: the level has it again.
         game.PressEscape();
         game.RunFrames(40);
         EXPECT_TRUE(BackKeyGame::Shown("SettingsLayout"));
     }},
};

TEST_P(BackKeyTest, Escape)
{
    BackKeyGame game(GetParam().userLevel);
    // On failure this returns before the case runs, and the destructor still stops the game.
    ASSERT_TRUE(game.started);
    GetParam().run(game);
}

// The generator puts the case name in place of gtest's default index, so one case can be picked by
// a filter such as Screens/BackKeyTest.Escape/TheShopCloses.
INSTANTIATE_TEST_SUITE_P(Screens, BackKeyTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
