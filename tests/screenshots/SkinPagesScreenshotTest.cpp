// The skins page of the shop drawn with OpenGL in a portrait and a wide
// window, its subpages reached by pressing their tabs: owned skins with the
// active one on green, the next skin's offer, the super skin and the ball
// effects. With PINBLOOM_SCREENSHOT_DIR set, each picture is kept as a PNG.
#include "game/economy/BallEffectsData.h"
#include "game/economy/BallsData.h"
#include "game/economy/PinsData.h"
#include "game/economy/SkinPagesView.h"
#include "game/economy/SkinsArea.h"
#include "game/menus/ScreenBuilder.h"

#include "game/core/DataModule.h"
#include "game/core/FeatureRecords.h"
#include "game/core/GameAreas.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
#include "eng/input/TouchFeed.h"
#include "eng/render/Camera.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/Screen.h"
#include "eng/render/Window.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Canvas.h"
#include "eng/ui/RectTransform.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Game::Skins::SkinPagesView;

// Width and height set both the hidden window and eng::Screen; the name marks the test and its
// pictures.
struct Size {
    int width;
    int height;
    const char* name;
};

// Test names and failures show a window's name, not the parameter's bytes.
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.name << " " << size.width << "x" << size.height;
}

constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

class SkinPagesScreenshotTest : public ::testing::TestWithParam<Size> {
protected:
    // Prepares the skins page alone, on a panel of its own, with no menu module around it. The
    // profile is written before data.ModuleInit(), and the page is built after the data module is
    // published. If the window does not open, the test body is left out but TearDown still runs.
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        clock.Set(eng::FromUnixSeconds(kNow));
        // Only the address of the member is passed on, so TearDown has to clear it while the
        // fixture still exists.
        eng::Clock::SetCurrent(&clock);
        eng::Screen::width = GetParam().width;
        eng::Screen::height = GetParam().height;
        render = std::make_unique<eng::RenderSystem>(window);
        render->SetPresent(false);
        ui = std::make_unique<eng::UiSystem>();
        pass = std::make_unique<eng::UiRenderPass>(*ui, *render);
        // Presses go the player's way: a finger on the touch feed, read by the pointer system.
        pointers = std::make_unique<eng::PointerSystem>(eng::World::Main(), feed);
        pointers->SetUiHitTester(ui.get());
        eng::UiInspector::UsePointerPath(&feed, pointers.get());
        eng::SettingsStore::Main().OpenInMemory();
        // A player at level 7 with 12,000 coins, two balls, two pins and an effect won.
        auto& store = eng::SettingsStore::Main();
        store.SetInt("UserLevel", 6);
        // Enough for one skin at 10,000 coins, with the 2,000 left over that the pin test checks.
        store.SetString("ProfileSoftCurrency", "12000");
        store.SetString("OpenedBalls", "0,17");
        store.SetInt("ActiveBall", 17);
        // Pins 0 and 12 are owned, so buying one makes three. No time of a super pin is stored,
        // unlike for the super ball below.
        store.SetString("UserPins", R"({"data":[{"pinType":0},{"pinType":12}]})");
        store.SetString("ActivePin", R"({"pinType":0})");
        // Unix seconds as text, one hour before the fixed clock: recent enough for the super
        // ball's timer to be still running.
        store.SetString("OpenBallTime", std::to_string(kNow - 3600));
        LoadTexts();
        eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR);
        // Comes before data.ModuleInit(); ResetDefault in TearDown takes the registration back.
        Game::Skins::SkinsArea::Register(Core::Startup::GameAreas::Current());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        // The effect goes into the live record and not into the settings, so this has to follow
        // data.ModuleInit(). Effect 0 is not added, and its page entry therefore shows as locked.
        data.GetAs<Game::Skins::BallEffectsData>(Game::Data::DataModule::Record::BallEffectsData)
            ->AddEffect(2, 90);

        eng::SceneObject& camera = eng::World::Main().CreateObject("Main Camera");
        camera.transform().SetPosition({0, 0, -10});
        auto& cam = camera.AddComponent<eng::Camera>();
        cam.orthographic = true;
        cam.backgroundColor = eng::Color::FromHex(0xA9D8B8);

        // The shop's frame stands in: a screen with a panel that hosts the part.
        eng::SceneObject& canvasObject = eng::CreateUiObject(eng::World::Main(), "ShopCanvas");
        canvasObject.AddComponent<eng::Canvas>();
        canvasObject.AddComponent<Game::MainMenu::PortraitColumn>();
        eng::SceneObject& screen = Game::MainMenu::ScreenBuilder::Screen(canvasObject, "HardShopLayout");
        eng::SceneObject& panel = Game::MainMenu::ScreenBuilder::Panel(screen, "Panel", 1000.0f);
        // The page belongs to the world, which TearDown clears. The pointer kept here owns nothing
        // and must not be used after that.
        pages = &SkinPagesView::Build(panel);
        // Switched on once its content is built; without this Find would not reach the page, as it
        // skips inactive elements.
        screen.SetActive(true);
    }
    // Takes users down before the things they use: the pointer path before the pointer system, the
    // world before the UI system, the pass before the UI system and renderer it was built from,
    // and the renderer before the window. The statics return to their defaults, 540 by 960 for the
    // screen, so that no state reaches the next test.
    void TearDown() override
    {
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        pointers.reset();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        Core::I18n::Localization::Reset();
        pass.reset();
        ui.reset();
        render.reset();
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        eng::Log::SetStderrEnabled(true);
    }
    static void LoadTexts()
    {
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        const auto json = nlohmann::json::parse(in);
        // Has to be static, as Localization keeps working with the list after this function has
        // returned.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        // value_or falls back to the present list when the conversion fails, so texts loaded by an
        // earlier test stay usable.
        texts = OrlentaSpace::LocalizationData::FromJsonArray(json.at("localization")).value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
    }
    // Press runs no frames in this fixture, so the 15 here (half a second) also give a pressed tab
    // or button time to show its result. Layout and submission come before the render, which draws
    // what was submitted.
    std::vector<std::uint8_t> Shoot(const std::string& name)
    {
        engine.RunFrames(15, 1.0 / 30.0);
        ui->UpdateLayout();
        pass->Submit();
        render->RenderFrame(eng::World::Main());
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(render->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture(name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // How many pixels are near the colour.
    int Count(const std::vector<std::uint8_t>& rgba, const eng::Color& c) const
    {
        int n = 0;
        // Four bytes make a pixel; the bound stops before an incomplete one, and an empty picture
        // gives 0.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            // The colour's channels run from 0 to 1 and the picture's from 0 to 255, hence the
            // scaling. A channel wanted at 200 accepts 191 to 209.
            if (std::abs(rgba[i] - c.r * 255.0f) < 10 && std::abs(rgba[i + 1] - c.g * 255.0f) < 10 &&
                std::abs(rgba[i + 2] - c.b * 255.0f) < 10) {
                ++n;
            }
        }
        return n;
    }
    // An element of the part by its path below the part, active ones only.
    static eng::RectTransform* Find(const std::string& path)
    {
        // The prefix repeats the names given in SetUp, so a renamed canvas, screen or panel there
        // has to be matched here.
        return eng::UiInspector::Find("ShopCanvas/HardShopLayout/Panel/SkinPages/" + path);
    }
    // Gives a string in every case, so a wrong path shows up as "(none)" in the failed comparison.
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = Find(path);
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }
    // Clicks without advancing any frames. What the click itself changes can be checked at once;
    // elements that it brings up are looked for after a Shoot.
    bool Press(const std::string& path)
    {
        eng::RectTransform* element = Find(path);
        return element != nullptr && eng::UiInspector::Click(*element);
    }

    eng::ManualClock clock;
    eng::Window window;
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiRenderPass> pass;
    // Declared before pointers, which is built on it, and so destroyed after it.
    eng::TouchFeed feed;
    std::unique_ptr<eng::PointerSystem> pointers;
    eng::Engine engine;
    Game::Data::DataModule data;
    SkinPagesView* pages = nullptr;
};

// Ball 17 is the active one at the start, so finding ball 0 active at the end proves that the
// press changed it.
TEST_P(SkinPagesScreenshotTest, TheBallPageShowsTheOwnedSkinsTheOfferAndTheSuperBallTimer)
{
    const auto rgba = Shoot("skins_balls");
    // The owned disco ball's colour and the offer's price button.
    EXPECT_GT(Count(rgba, SkinPagesView::BallColor(17)), 200);
    // The price is shown in short form: 10,000 coins read 10.0K.
    EXPECT_EQ(TextOf("BallsPage/Offer/Buy"), "10.0K");
    // The last super ball was won an hour ago: its timer runs.
    EXPECT_NE(Find("BallsPage/Super/Timer"), nullptr);
    // The timer and the free super ball exclude each other; the pin test checks the opposite case.
    EXPECT_EQ(Find("BallsPage/Super/Free"), nullptr);

    // Pressing the plain ball makes it the one levels use.
    ASSERT_TRUE(Press("BallsPage/Owned/Row0/Skin0"));
    EXPECT_EQ(Game::Data::FeatureRecords::BallsData().ActiveBall(), 0);
}

TEST_P(SkinPagesScreenshotTest, ThePinTabShowsThePinsAndBuyingOneTakesTheShownPrice)
{
    ASSERT_TRUE(Press("Tabs/TabPins"));
    // The subpage switches within the click, before any frame runs.
    EXPECT_EQ(pages->CurrentSubpage(), SkinPagesView::Subpage::Pins);
    const auto rgba = Shoot("skins_pins");
    EXPECT_GT(Count(rgba, SkinPagesView::PinColor(12)), 200);
    // A fresh super pin is ready at once.
    EXPECT_NE(Find("PinsPage/Super/Free"), nullptr);

    ASSERT_TRUE(Press("PinsPage/Offer/Buy"));
    // 12,000 - 10,000 = 2,000 coins, already taken when the press returns.
    EXPECT_DOUBLE_EQ(data.PlayerData().SoftCurrency(), 2000);
    // The two pins from the stored profile and the one just bought.
    EXPECT_EQ(
        data.GetAs<Game::Skins::PinsData>(Game::Data::DataModule::Record::PinsData)->GetOpenedPins().size(),
        3u);
    Shoot("skins_pins_new");
    // Checked after the picture, whose frames have given the popup time to open.
    EXPECT_NE(Find("NewSkinPopup"), nullptr);
}

// Relies on SetUp having granted effect 2 through the record; with no effect running there would
// be no Pause button to press.
TEST_P(SkinPagesScreenshotTest, TheEffectTabShowsTheRunningEffectAndPausesItOnAPress)
{
    ASSERT_TRUE(Press("Tabs/TabEffects"));
    const auto rgba = Shoot("skins_effects");
    EXPECT_GT(Count(rgba, SkinPagesView::EffectColor(2)), 100);
    EXPECT_NE(Find("EffectsPage/Effect2/Pause"), nullptr);
    EXPECT_NE(Find("EffectsPage/Effect0/Locked"), nullptr);
    ASSERT_TRUE(Press("EffectsPage/Effect2/Pause"));
    auto* effects = data.GetAs<Game::Skins::BallEffectsData>(Game::Data::DataModule::Record::BallEffectsData);
    // The record changes with the click, while the button's swap from Pause to Activate is checked
    // after the next picture's frames.
    EXPECT_TRUE(effects->GetEffect(2)->IsPaused());
    Shoot("skins_effects_paused");
    EXPECT_NE(Find("EffectsPage/Effect2/Activate"), nullptr);
}

// Each test runs in both windows. The last argument ends the test's name with the size's name, and
// GoogleTest refuses duplicates there.
INSTANTIATE_TEST_SUITE_P(Windows, SkinPagesScreenshotTest,
                         ::testing::Values(Size{540, 960, "portrait"}, Size{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
