// The level HUD's ball effect timer on a clock the test moves: the time
// left and the bar, "PAUSED", the next waiting effect taking over when the
// selected one ends, and when the widget shows at all.
#include "game/economy/BallEffectWidget.h"
#include "game/economy/BallEffectsData.h"

#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/menus/LevelFlowHooks.h"
#include "game/menus/ScreenBuilder.h"

#include "eng/app/Engine.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/ui/Button.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/Image.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using Game::MainMenu::LevelType;
using std::chrono::minutes;

constexpr std::int64_t kStart = 1941873600;  // 2031-07-15 09:20:00 UTC

// Two kinds of time run here: clock.Advance moves the effect timers, while Frames only gives the
// widget frames in which to refresh. That is why the expected times are whole minutes although
// frames pass.
class BallEffectWidgetTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::SettingsStore::Main().OpenInMemory();
        clock.Set(eng::FromUnixSeconds(kStart));
        eng::Clock::SetCurrent(&clock);
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        // Static because Setup receives a pointer to the list, which must still be there when the
        // test body asks for a text.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        texts = OrlentaSpace::LocalizationData::FromJsonArray(nlohmann::json::parse(in).at("localization"))
                    .value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
        effects.LoadData();
        // The level type is read when the hook is called, so a test can change it after the setup.
        // The lambda holds the fixture's address, which is why TearDown resets the hooks.
        Game::MainMenu::LevelFlowHooks::Current().currentLevelType = [this] { return type; };
        eng::SceneObject& canvas = eng::CreateUiObject(eng::World::Main(), "Hud");
        canvas.AddComponent<eng::Canvas>();
        eng::Button& button = Game::MainMenu::ScreenBuilder::IconButton(
            canvas, "BallEffectWidget", "\u2668", Game::MainMenu::ButtonStyle::Second, 120.0f);
        widget = &Game::Skins::BallEffectWidget::Attach(button.gameObject());
        widget->record = &effects;
    }
    void TearDown() override
    {
        // The world goes first, while the effects the widget points to and the clock still exist.
        eng::World::Main().Clear();
        Game::MainMenu::LevelFlowHooks::Current() = {};
        Core::I18n::Localization::Reset();
        eng::Clock::SetCurrent(nullptr);
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    void Frames(int n) { engine.RunFrames(n, 1.0 / 30.0); }
    bool Shown() const { return widget->gameObject().activeSelf(); }
    std::string Timer() const { return widget->timer->text; }
    float Bar() const { return widget->progress->fillAmount; }

    eng::ManualClock clock;
    eng::Engine engine;
    Game::Skins::BallEffectsData effects;
    Game::Skins::BallEffectWidget* widget = nullptr;
    LevelType type = LevelType::Normal;
};

TEST_F(BallEffectWidgetTest, ShowsTheTimeAndShareLeftAndPausedAndHandsOverToTheWaitingEffect)
{
    EXPECT_FALSE(widget->Init()) << "no effect yet";
    EXPECT_FALSE(Shown());

    effects.AddEffect(0, 30);
    EXPECT_TRUE(widget->Init());
    EXPECT_EQ(Timer(), "30m 0s");
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    clock.Advance(minutes(10));
    Frames(1);
    EXPECT_EQ(Timer(), "20m 0s");
    // 20 of the 30 minutes are left, so the bar stands at 20 / 30.
    EXPECT_NEAR(Bar(), 2.0f / 3.0f, 1e-5f);

    // Selected again: paused, its time kept.
    effects.SwitchEffect(0);
    Frames(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Timer(), "PAUSED");
    clock.Advance(minutes(5));
    effects.SwitchEffect(0);
    Frames(1);
    // Paused from minute 10 to 15, the run moves from 0-30 to 5-35. At minute 15 that leaves 20 of
    // 30 minutes, as before the pause.
    EXPECT_EQ(Timer(), "20m 0s");
    EXPECT_NEAR(Bar(), 2.0f / 3.0f, 1e-5f) << "a pause moves both ends of the run";

    // Another effect pauses this one; when it ends, this one takes over again.
    effects.AddEffect(1, 5);
    Frames(1);
    EXPECT_EQ(Timer(), "5m 0s");
    // Six minutes outlast the five of effect 1. Effect 0 was paused all that time, so it comes
    // back with its 20 minutes whole, and a single frame is enough for the widget to hand over.
    clock.Advance(minutes(6));
    Frames(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(effects.ActiveEffectId(), 0);
    EXPECT_EQ(Timer(), "20m 0s");
    // Exactly the time left: an effect whose end is reached counts as over.
    clock.Advance(minutes(20));
    Frames(1);
    EXPECT_FALSE(Shown()) << "nothing left to run";
}

TEST_F(BallEffectWidgetTest, AfterTheFirstInputAndInABonusLevelItStaysAway)
{
    effects.AddEffect(2, 10);
    ASSERT_TRUE(widget->Init());
    Game::MainMenu::LevelFlow::PlayerInput().Send();
    widget->gameObject().SetActive(false);  // the HUD hides it at the first input
    // A new grant and a switch back both change the effects after the input; neither may bring the
    // widget back.
    effects.AddEffect(3, 10);
    effects.SwitchEffect(2);
    EXPECT_FALSE(Shown());

    type = LevelType::Bonus;
    // Effect 2 is selected and has time left, so a lack of effects cannot be the cause of this
    // false.
    EXPECT_FALSE(widget->Init());
    EXPECT_FALSE(Shown());
}

}  // namespace
