// The shop screens of the gameplay scene drawn with OpenGL in a portrait and
// a wide window, reached the way a player reaches them: the HUD's shop
// button opens the skins, a ball offer the player cannot pay opens the
// gems-for-coins exchange, and too few gems there open the gem packs, which
// sell through the sandbox store. With the newer shops on, the same presses
// lead to the skin shop and the currency shop. With PINBLOOM_SCREENSHOT_DIR
// set, each picture is kept as a PNG.
#include "game/economy/CurrencyExchangeLayout.h"
#include "game/economy/CurrencyFly.h"
#include "game/economy/CurrencyPacks.h"
#include "game/economy/EconomyArea.h"
#include "game/economy/HardShopLayout.h"
#include "game/economy/SkinsArea.h"
#include "game/economy/StorePurchases.h"
#include "game/menus/GameplayScreens.h"
#include "game/menus/ScreenBuilder.h"
#include "game/menus/SettingsLayout.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/InnappHistoryData.h"
#include "game/core/InputModule.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/RewardedAdsGate.h"
#include "game/core/SaveDataContainer.h"

#include "platform/store/SandboxStore.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Clock.h"
#include "eng/core/Log.h"
#include "eng/core/Random.h"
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
#include <sstream>
#include <string>
#include <vector>

namespace {

// One window to run the tests in. The name ends up in the test's name and in the picture's file
// name, so it must be unique among the sizes and, for GoogleTest, hold only letters, digits and
// underscores.
struct Size {
    int width;
    int height;
    const char* name;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure prints "portrait
// 540x960" in place of the raw bytes of the struct.
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.name << " " << size.width << "x" << size.height;
}

constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

class ShopScreensScreenshotTest : public ::testing::TestWithParam<Size> {
protected:
    // The window has to open before the renderer is made on it. A skip or a failed assertion ends
    // this method early and keeps the test body from running, but GoogleTest still calls TearDown,
    // which then meets pointers that were not filled yet.
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        // The same daily deals in every run.
        eng::Random::InitState(7);
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        clock.Set(eng::FromUnixSeconds(kNow));
        // The clock is a member and only its address is handed over, so TearDown clears it before
        // the fixture goes.
        eng::Clock::SetCurrent(&clock);
        eng::Screen::width = GetParam().width;
        eng::Screen::height = GetParam().height;
        render = std::make_unique<eng::RenderSystem>(window);
        // Nothing is presented, as Shoot reads the drawn pixels back instead.
        render->SetPresent(false);
        ui = std::make_unique<eng::UiSystem>();
        pass = std::make_unique<eng::UiRenderPass>(*ui, *render);
        pointers = std::make_unique<eng::PointerSystem>(eng::World::Main(), feed);
        pointers->SetUiHitTester(ui.get());
        // From here UiInspector::Click sends its presses through the touch feed and the pointer
        // system, which tests them against the UI.
        eng::UiInspector::UsePointerPath(&feed, pointers.get());
        eng::SettingsStore::Main().OpenInMemory();
        // A player at level 7 with 4,000 coins and 50 gems.
        auto& store = eng::SettingsStore::Main();
        store.SetInt("UserLevel", 6);
        // The balances are picked to fall short twice: 4,000 coins do not pay for the 10,000-coin
        // ball, and 50 gems do not pay for the 60-gem exchange that follows.
        store.SetString("ProfileSoftCurrency", "4000");
        store.SetInt("ProfileHardCurrency", 50);
        store.SetString("OpenedBalls", "0,17");
        store.SetInt("ActiveBall", 17);
        LoadTexts();
        eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR);
        // The packaged configuration: its coin packs, boosters and deals.
        config = std::make_shared<Game::Config::LumenoConfig>();
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "game_config.json");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(config->OverlayFromConfigurationText(text.str()));
        Game::Config::LumenoConfig::SetCurrent(config);
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch([] { return true; });

        auto& areas = Core::Startup::GameAreas::Current();
        // Both areas are registered before data.ModuleInit(), and each module is initialised
        // before it is published through Core::Modules.
        Game::Offers::EconomyArea::Register(areas);
        Game::Skins::SkinsArea::Register(areas);
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        input.ModuleInit();
        Core::Modules::SetInputModule(&input);

        // The sandbox store, answered by script.
        sandbox.SetProducts({{"GemPack1", "60 gems", "$0.99"},
                             {"GemPack2", "360 gems", "$4.99"},
                             {"GemPack3", "840 gems", "$9.99"},
                             {"GemPack4", "1,920 gems", "$19.99"},
                             {"GemPack5", "5,400 gems", "$49.99"},
                             {"GemPack6", "13,500 gems", "$99.99"}});
        purchases = std::make_unique<Game::Offers::StorePurchases>(
            sandbox, eng::SettingsStore::Main(), saves.GetData<Game::Data::InnappHistoryData>());
        // The grants are bound before Start. GemPack2 gives 360 gems, which takes the player from
        // 50 to 410 in the first test.
        Game::Offers::BindGemPackGrants(*purchases);
        purchases->Start();

        eng::SceneObject& camera = eng::World::Main().CreateObject("Main Camera");
        camera.transform().SetPosition({0, 0, -10});
        auto& cam = camera.AddComponent<eng::Camera>();
        cam.orthographic = true;
        cam.backgroundColor = eng::Color::FromHex(0xA9D8B8);
    }
    // Undoes SetUp from the users down to what they use: the menu module first, the world while
    // the UI system still exists, the pass before the UI system and renderer it was built from,
    // and the renderer before the window. The statics outlive the fixture, so whatever stayed set
    // would leak into the next test.
    void TearDown() override
    {
        if (module) {
            module->ModuleDestroy();
            module.reset();
        }
        // Detached before the pointer system is destroyed, as UiInspector was handed its raw
        // address.
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        pointers.reset();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        purchases.reset();
        Core::Modules::SetInputModule(nullptr);
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        Core::Ads::RewardedAdsGate::SetDisableAdsSwitch(nullptr);
        // Process-wide tables, emptied so that the next test starts without this one's screen
        // makers and hooks.
        Game::MainMenu::GameplayScreenMakers::Current() = {};
        Game::MainMenu::MenuServiceHooks::Current() = {};
        Game::Config::LumenoConfig::SetCurrent(nullptr);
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
    // A file that cannot be parsed or lacks the "localization" key throws, which GoogleTest
    // reports as a failure. If the array cannot be converted, value_or keeps the list from before,
    // which is empty on the first call.
    static void LoadTexts()
    {
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        const auto json = nlohmann::json::parse(in);
        // Static because Setup is given its address: the texts have to outlive this call.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        texts = OrlentaSpace::LocalizationData::FromJsonArray(json.at("localization")).value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
    }
    // Kept out of SetUp so that a test can still change config before the screens are built. The
    // screens come first, then the module, then 40 frames (about 1.3 seconds); OnMapLoaded is
    // called by hand to tell the HUD that the map is there.
    void Start()
    {
        Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<Game::MainMenu::MainMenuModule>();
        module->ModuleInit();
        Frames(40);
        module->GetActiveHudLayout()->OnMapLoaded();
    }
    // Fixed steps of a thirtieth of a second keep animations the same in every run; 20 frames are
    // about 0.67 seconds of game time.
    void Frames(int n) { engine.RunFrames(n, 1.0 / 30.0); }
    // Gives animations 20 frames to settle, then lays out and submits the UI before the render,
    // since the pixels are read from that frame. The file name ends in the window's name, as in
    // currency_exchange_wide, so the two sizes do not overwrite each other.
    std::vector<std::uint8_t> Shoot(const std::string& name)
    {
        Frames(20);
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
    // Counts the pixels whose red, green and blue each lie less than 10 steps of 255 from the
    // colour; alpha is ignored. A channel of 0.5 is 127.5, so the bytes 118 to 137 match.
    int Count(const std::vector<std::uint8_t>& rgba, const eng::Color& c) const
    {
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            if (std::abs(rgba[i] - c.r * 255.0f) < 10 && std::abs(rgba[i + 1] - c.g * 255.0f) < 10 &&
                std::abs(rgba[i + 2] - c.b * 255.0f) < 10) {
                ++n;
            }
        }
        return n;
    }
    // Takes a path below MainMenu and gives null when nothing is found there, which the tests use
    // to tell that a screen is closed.
    static eng::RectTransform* Find(const std::string& path)
    {
        return eng::UiInspector::Find("MainMenu/" + path);
    }
    // A missing element gives "(none)", so the comparison fails with readable text instead of
    // following a null pointer.
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = Find(path);
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }
    // True means that the element was found and took the click, not that anything came of it: a
    // declined purchase still returns true. The 20 frames run in either case and let a screen
    // opened by the press appear before the next step.
    bool Press(const std::string& path)
    {
        eng::RectTransform* element = Find(path);
        const bool pressed = element != nullptr && eng::UiInspector::Click(*element);
        Frames(20);
        return pressed;
    }
    // Whether the element lies inside the window.
    static bool OnScreen(const std::string& path)
    {
        const eng::RectTransform* element = Find(path);
        if (element == nullptr) {
            return false;
        }
        const eng::Rect r = eng::UiInspector::Inspect(*element).screenRect;
        // The half pixel on the far edges allows for rounding: in a window 540 wide, a right edge
        // at 540.4 passes and one at 540.6 does not. The near edges get no such margin.
        return r.x >= 0 && r.y >= 0 && r.xMax() <= static_cast<float>(eng::Screen::width) + 0.5f &&
               r.yMax() <= static_cast<float>(eng::Screen::height) + 0.5f;
    }
    Game::Data::PlayerData& player() { return data.PlayerData(); }

    eng::ManualClock clock;
    eng::Window window;
    // Held by pointer because the renderer needs an open window first, and because TearDown
    // releases these in a set order.
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiRenderPass> pass;
    // One feed serves both the pointer system and the input module. It is declared before input,
    // which takes its address while the fixture is constructed.
    eng::TouchFeed feed;
    std::unique_ptr<eng::PointerSystem> pointers;
    eng::Engine engine;
    std::shared_ptr<Game::Config::LumenoConfig> config;
    Game::Data::DataModule data;
    Core::VirtualInput::InputModule input{&feed};
    // The second argument runs each function it is handed at once, so the store's answer arrives
    // without waiting for a later frame.
    Platform::Store::SandboxStore sandbox{{}, [](std::function<void()> f) { f(); }};
    Core::Save::SaveDataContainer saves;
    std::unique_ptr<Game::Offers::StorePurchases> purchases;
    std::unique_ptr<Game::MainMenu::MainMenuModule> module;
};

// Prefixes for Find, which adds MainMenu/ itself. kShop has to be wrapped in std::string before it
// is joined to a literal, as two char pointers cannot be added.
constexpr const char* kShop = "HardShopLayout/Window/";
constexpr const char* kShopButton = "GameActiveHudLayout/ShopStrip/ShopButtonParent/ShopButton";

// Each step leaves the balances that the next one needs, so the order is fixed. Gems go from 50 to
// 410, 400 and 340; coins go from 4,000 to 5,000 and 11,000.
TEST_P(ShopScreensScreenshotTest, FromTheHudThroughTheExchangeToTheGemPacksAndAPurchase)
{
    Start();
    ASSERT_TRUE(Press(kShopButton));
    const auto skins = Shoot("hard_shop_skins");
    EXPECT_NE(Find(std::string(kShop) + "SkinsPage/SkinPages/BallsPage"), nullptr);
    // Opened from the HUD, the shop has no currency tab; it is there once the lack of gems has led
    // the player back here.
    EXPECT_EQ(Find(std::string(kShop) + "Tabs/TabCurrency"), nullptr);
    EXPECT_EQ(TextOf(std::string(kShop) + "Counters/Coins/Amount"), "4.0K");
    EXPECT_EQ(TextOf(std::string(kShop) + "Counters/Gems/Amount"), "50");

    // The next ball costs 10,000 coins: 6,000 are missing, 60 gems.
    ASSERT_TRUE(Press(std::string(kShop) + "SkinsPage/SkinPages/BallsPage/Offer/Buy"));
    const auto exchange = Shoot("currency_exchange");
    EXPECT_EQ(TextOf("CurrencyExchangeLayout/Window/Offer/SoftAmount"), "6000");
    EXPECT_EQ(TextOf("CurrencyExchangeLayout/Window/Offer/HardAmount"), "60");
    EXPECT_TRUE(OnScreen("CurrencyExchangeLayout/Window/ExchangeButton"));

    // 50 gems are not enough: the gem packs open over the exchange.
    ASSERT_TRUE(Press("CurrencyExchangeLayout/Window/ExchangeButton"));
    const auto currency = Shoot("hard_shop_currency");
    EXPECT_NE(Find(std::string(kShop) + "CurrencyPage/GemPacks"), nullptr);
    EXPECT_NE(Find(std::string(kShop) + "Tabs/TabCurrency"), nullptr) << "every tab again";
    // The refused exchange has taken no gems.
    EXPECT_EQ(player().HardCurrency(), 50);
    EXPECT_GT(Count(currency, Game::Greenhouse::Menu::ShopLook::kGem), 2000) << "the gem packs' gems";
    const std::string gemPack = std::string(kShop) + "CurrencyPage/GemPacks/Row0/GemPack2/";
    EXPECT_EQ(TextOf(gemPack + "Buy"), "$4.99");
    EXPECT_TRUE(OnScreen(gemPack + "Buy"));
    EXPECT_TRUE(OnScreen(std::string(kShop) + "CurrencyPage/Boosters/Row0/Booster2/BuyForHard"));

    // The store approves: the pack's gems, once.
    sandbox.Script(Platform::Store::ScriptedAnswer::Approve);
    ASSERT_TRUE(Press(gemPack + "Buy"));
    EXPECT_EQ(player().HardCurrency(), 410);
    Shoot("hard_shop_gems_flying");
    // A declined purchase gives nothing.
    sandbox.Script(Platform::Store::ScriptedAnswer::Decline);
    ASSERT_TRUE(Press(gemPack + "Buy"));
    EXPECT_EQ(player().HardCurrency(), 410);
    // A coin pack for gems.
    ASSERT_TRUE(Press(std::string(kShop) + "CurrencyPage/CoinPacks/Row0/CoinPack0/BuyForHard"));
    // CoinPack0 costs 10 gems and gives 1,000 coins.
    EXPECT_EQ(player().HardCurrency(), 400);
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), 5000);
    // The balance is already right after the press; the counter's text gets two more seconds of
    // frames to catch up.
    Frames(60);
    EXPECT_EQ(TextOf(std::string(kShop) + "Counters/Coins/Amount"), "5.0K");

    ASSERT_TRUE(Press(std::string(kShop) + "Counters/CloseButton"));
    EXPECT_EQ(Find("HardShopLayout/Window"), nullptr);
    EXPECT_NE(Find("CurrencyExchangeLayout/Window"), nullptr) << "the exchange waits beneath";
    // The exchange still has the terms it opened with, 6,000 coins for 60 gems, though only 5,000
    // coins are missing by now: 5,000 + 6,000 = 11,000 coins and 400 - 60 = 340 gems.
    ASSERT_TRUE(Press("CurrencyExchangeLayout/Window/ExchangeButton"));
    EXPECT_DOUBLE_EQ(player().SoftCurrency(), 11000);
    EXPECT_EQ(player().HardCurrency(), 340);
}

TEST_P(ShopScreensScreenshotTest, WithTheNewerShopsTheSameWayLeadsToTheSkinShopAndTheCurrencyShop)
{
    // Has to come before Start, which builds the screens. The object is shared with
    // LumenoConfig::SetCurrent, so the change reaches the current configuration.
    config->newHardShopEnabled = true;
    Start();
    ASSERT_TRUE(Press(kShopButton));
    Shoot("skin_shop");
    EXPECT_NE(Find("SkinShopLayout/Window/SkinPages/BallsPage"), nullptr);
    ASSERT_TRUE(Press("SkinShopLayout/Window/SkinPages/BallsPage/Offer/Buy"));
    const auto shop = Shoot("currency_shop");
    // Here the lack of coins leads straight to the currency shop, with no exchange in between.
    EXPECT_EQ(Find("CurrencyExchangeLayout/Window"), nullptr);
    ASSERT_NE(Find("CurrencyShopLayout/Window"), nullptr);
    // The packs count from 0, so CoinPack2 is the third and CoinPack3 would be a fourth.
    EXPECT_NE(Find("CurrencyShopLayout/Window/CoinPacks/CoinPack2"), nullptr);
    EXPECT_EQ(Find("CurrencyShopLayout/Window/CoinPacks/CoinPack3"), nullptr);
    EXPECT_TRUE(OnScreen("CurrencyShopLayout/Window/CoinPacks/CoinPack2/BuyForHard"));
    ASSERT_TRUE(Press("CurrencyShopLayout/Window/Counters/CloseButton"));
    EXPECT_EQ(Find("CurrencyShopLayout/Window"), nullptr);
}

// Runs each test above once per size, under names that end in /portrait or /wide.
INSTANTIATE_TEST_SUITE_P(Windows, ShopScreensScreenshotTest,
                         ::testing::Values(Size{540, 960, "portrait"}, Size{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
