// The greenhouse's offer screens drawn with OpenGL in a portrait and a wide
// window over a stand-in of the greenhouse main screen (its offer buttons and
// a shop tab), each reached by pressing its way in: the timed pack's window,
// the no-ads offer with prizes and the gallery shop page, with the packaged
// configuration and the sandbox store. With PINBLOOM_SCREENSHOT_DIR set, each
// picture is kept as offers_<name>_<window>.png.
#include "game/economy/EconomyArea.h"
#include "game/economy/FreeCoinsButton.h"
#include "game/economy/GalleryShopLayout.h"
#include "game/economy/NoAdsData.h"
#include "game/economy/NoAdsViews.h"
#include "game/economy/NoAdsWindow.h"
#include "game/economy/OfferButton.h"
#include "game/economy/RewardsDisplay.h"
#include "game/economy/RotatingOffer.h"
#include "game/economy/SkinsArea.h"
#include "game/economy/StorePurchases.h"
#include "game/economy/TemporaryOfferSaveData.h"
#include "game/menus/ScreenBuilder.h"

#include "game/core/DataModule.h"
#include "game/core/GameAreas.h"
#include "game/core/InnappHistoryData.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/LumenoConfig.h"
#include "game/core/MenuLayoutController.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"
#include "game/core/SaveDataContainer.h"

#include "platform/store/SandboxStore.h"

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
#include "eng/ui/Button.h"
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

// One window shape to run the tests in. The name ends up in the test's name, so it may hold only
// letters, digits and underscores, and in the picture's file name, so it must differ between
// shapes.
struct Size {
    int width;
    int height;
    const char* name;
};

// GoogleTest finds this by argument lookup when it prints the parameter. Without it the struct
// would be printed as raw bytes, including the pointer's value, which can change from run to run.
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.name << " " << size.width << "x" << size.height;
}

constexpr std::int64_t kNow = 1941873600;  // 2031-07-15 09:20:00 UTC

// Each test gets a fresh fixture object, but the world, settings, clock, screen size and current
// config are process-wide. SetUp points them at this fixture's members, and TearDown must take
// those pointers back before the members die.
class GalleryShopLayoutScreenshotTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        // The skip leaves SetUp here, yet GoogleTest still calls TearDown, so everything TearDown
        // touches has to cope with members that were never created.
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        clock.Set(eng::FromUnixSeconds(kNow));
        eng::Clock::SetCurrent(&clock);
        eng::Screen::width = GetParam().width;
        eng::Screen::height = GetParam().height;
        render = std::make_unique<eng::RenderSystem>(window);
        // The picture is read back with ReadScreenPixels, so nothing needs to be presented in the
        // hidden window.
        render->SetPresent(false);
        ui = std::make_unique<eng::UiSystem>();
        pass = std::make_unique<eng::UiRenderPass>(*ui, *render);
        pointers = std::make_unique<eng::PointerSystem>(eng::World::Main(), feed);
        pointers->SetUiHitTester(ui.get());
        // From here UiInspector::Click goes through the touch feed and the pointer system, so a
        // press in a test takes the input path instead of calling the button's handler.
        eng::UiInspector::UsePointerPath(&feed, pointers.get());
        // The in-memory store keeps the tests away from settings saved on disk. It has to be
        // opened before the values below are written, and those must be in place before the data
        // module starts.
        eng::SettingsStore::Main().OpenInMemory();
        // A player at level 17 with 12,000 coins and 40 gems.
        auto& settings = eng::SettingsStore::Main();
        // The stored level counts from zero, so 16 is level 17. Coins are stored as text and gems
        // as an integer.
        settings.SetInt("UserLevel", 16);
        settings.SetString("ProfileSoftCurrency", "12000");
        settings.SetInt("ProfileHardCurrency", 40);
        LoadTextsAndConfig();
        eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR);
        Game::Skins::SkinsArea::Register(Core::Startup::GameAreas::Current());
        Game::Offers::EconomyArea::Register(Core::Startup::GameAreas::Current());
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        store = std::make_unique<Platform::Store::SandboxStore>();
        // The buy buttons take their price text from this table: the no-ads test expects "$4.99",
        // which is the NoAdsWithRewards entry and not the "$2.99" of plain NoAds.
        store->SetProducts({{"NoAds", "No ads", "$2.99"},
                            {"NoAdsWithRewards", "No ads and prizes", "$4.99"},
                            {"RotatingOffer1", "Special pack", "$4.99"},
                            {"RotatingOffer2", "Skins pack", "$2.99"}});
        purchases = std::make_unique<Game::Offers::StorePurchases>(
            *store, eng::SettingsStore::Main(),
            Core::Save::SaveDataContainer::Instance().GetData<Game::Data::InnappHistoryData>());
        // Both kinds of grant are bound before Start, so the handlers are in place once purchases
        // begin to be processed.
        Game::Offers::BindNoAdsGrants(*purchases);
        Game::Offers::BindTemporaryOfferGrants(*purchases);
        purchases->Start();
        auto& rotation =
            Core::Save::SaveDataContainer::Instance().GetData<Game::Offers::TemporaryOfferSaveData>();
        rotation.SetActiveOffer("");
        // The saved offer ran out one second before the fixed clock, so a new pack has to start at
        // kNow. That makes its remaining time predictable: the test reads "1d 0h".
        rotation.SetExpireTime(*Core::DateTime::TryFromUnixSeconds(kNow - 1));

        eng::SceneObject& camera = eng::World::Main().CreateObject("Main Camera");
        camera.transform().SetPosition({0, 0, -10});
        auto& cam = camera.AddComponent<eng::Camera>();
        cam.orthographic = true;
        // The background must stay clear of the colours the tests count. Its red channel is 169,
        // against 232 for the discount badge and 224 for the gems, far beyond the tolerance of 10
        // in Count.
        cam.backgroundColor = eng::Color::FromHex(0xA9D8B8);
        eng::World::Main().CreateObject("AppController");

        // The greenhouse main screen stands in: its offer buttons and a shop tab.
        eng::SceneObject& canvas = eng::CreateUiObject(eng::World::Main(), "GreenhouseMenu");
        canvas.AddComponent<eng::Canvas>();
        canvas.AddComponent<Game::MainMenu::PortraitColumn>();
        eng::SceneObject& main = Game::MainMenu::ScreenBuilder::Screen(canvas, "MainLayout", false);
        eng::SceneObject& column = Game::MainMenu::ScreenBuilder::Panel(main, "Buttons", 700.0f);
        Game::Offers::NoAdsOfferWidget::Build(column).Init();
        Game::Offers::TemporaryOfferRotationController::Build(column);
        auto& slot = column.AddComponent<Game::Offers::OfferGroupController>();
        // The slot gets a single candidate, so the free coins button is the one it has to show,
        // whatever way it chooses.
        slot.buttonControllers.emplace_back(&Game::Offers::FreeCoinsButtonController::Build(column));
        eng::Button& shopTab =
            Game::MainMenu::ScreenBuilder::Button(column, "ShopTab", "rotating_offer_button");
        // The tab only sends the layout event. The layout controller created below reacts to it,
        // so the shop opens by the same event route as other layouts.
        shopTab.onClick().Subscribe([] {
            Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent(
                Game::Offers::GalleryShopLayout::kLayoutName, true);
        });
        main.SetActive(true);
        // The screens are built under the canvas first, and CreateLayout then registers them by
        // name under the same canvas. These names are also part of the element paths the tests
        // look up.
        Game::Offers::RotatingOffersLayout::Create(canvas);
        Game::Offers::NoAdsQuestionLayout::Create(canvas);
        Game::Offers::NoAdsWithRewardsLayout::Create(canvas);
        Game::Offers::GalleryShopLayout::Create(canvas);
        layouts = std::make_unique<Core::Menu::MenuLayoutController>();
        layouts->ControllerInit();
        layouts->CreateLayout<Game::Offers::RotatingOffersLayout>(canvas.transform(), "RotatingOfferLayout");
        layouts->CreateLayout<Game::Offers::NoAdsQuestionLayout>(canvas.transform(), "NoAdsQuestionLayout");
        layouts->CreateLayout<Game::Offers::NoAdsWithRewardsLayout>(canvas.transform(),
                                                                    "NoAdsWithRewardsLayout");
        layouts->CreateLayout<Game::Offers::GalleryShopLayout>(canvas.transform(), "GalleryShopLayout");
        // Two frames let the new objects start before the slot is initialised.
        engine.RunFrames(2, 1.0 / 30.0);
        slot.Init();
    }
    // Takes things down from the users to what they use: layouts, pointer path, world, purchases,
    // store, and the renderer last before the window. It also runs after a skipped SetUp, where
    // most pointers are still null.
    void TearDown() override
    {
        if (layouts) {
            layouts->ControllerDestroy();
        }
        layouts.reset();
        // The inspector holds a raw pointer to the pointer system, so it is cleared before that is
        // destroyed.
        eng::UiInspector::UsePointerPath(nullptr, nullptr);
        pointers.reset();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        // The purchases were built on a reference to the store and therefore go first. The world
        // is already cleared, so no screen is left that could use either.
        purchases.reset();
        store.reset();
        Core::Modules::SetDataModule(nullptr);
        Core::Startup::GameAreas::ResetDefault();
        Core::I18n::Localization::Reset();
        Game::Config::LumenoConfig::SetCurrent(nullptr);
        // The pass was built from both the UI system and the renderer, so it is released before
        // them. The renderer goes before window.Close(), while the OpenGL context its resources
        // belong to still exists.
        pass.reset();
        ui.reset();
        render.reset();
        window.Close();
        eng::Clock::SetCurrent(nullptr);
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        eng::Log::SetStderrEnabled(true);
    }
    static void LoadTextsAndConfig()
    {
        const std::filesystem::path folder = std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config";
        std::ifstream in(folder / "localization.json");
        // Setup receives the address of this vector, so it is static and outlives the fixture;
        // every SetUp refills the same one.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        texts = OrlentaSpace::LocalizationData::FromJsonArray(nlohmann::json::parse(in).at("localization"))
                    .value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
        std::ifstream configIn(folder / "game_config.json");
        const auto packaged = nlohmann::json::parse(configIn);
        auto config = std::make_shared<Game::Config::LumenoConfig>();
        // The packaged values are laid over a default config object. ASSERT_TRUE returns on
        // failure, so a config that did not load is never made current; it also requires this
        // function to return void.
        ASSERT_TRUE(config->Overlay(packaged.at("game_config")));
        Game::Config::LumenoConfig::SetCurrent(config);
    }
    // Runs 20 frames of 1/30 s, about 0.67 s, so that opening animations can settle, then draws
    // one frame by hand: layout, UI submission, render, read back. The order matters, as the pass
    // has to submit the rectangles of the finished layout.
    std::vector<std::uint8_t> Shoot(const std::string& name)
    {
        engine.RunFrames(20, 1.0 / 30.0);
        ui->UpdateLayout();
        pass->Submit();
        render->RenderFrame(eng::World::Main());
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(render->ReadScreenPixels(rgba, w, h));
        pbshot::KeepPicture("offers_" + name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // Counts pixels whose red, green and blue are each less than 10 away from the colour; alpha is
    // ignored. For 0xE8483B, which is (232, 72, 59), a pixel (240, 70, 60) counts and (243, 72,
    // 59) does not. The tolerance absorbs small blending and rounding differences.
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
    // A missing element yields "(none)", so the comparison fails with a readable message instead
    // of dereferencing null.
    static std::string TextOf(const std::string& path)
    {
        const eng::RectTransform* element = eng::UiInspector::Find(path);
        return element != nullptr ? eng::UiInspector::ReadText(element->gameObject()) : "(none)";
    }
    // False means that the element was not found or did not take the click. The two frames run in
    // either case and give the press time to take effect before the caller looks at the result.
    bool Press(const std::string& path)
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        const bool pressed = element != nullptr && eng::UiInspector::Click(*element);
        engine.RunFrames(2, 1.0 / 30.0);
        return pressed;
    }
    // Find returns only active elements, so this also turns false when a screen has been closed
    // but its objects still exist.
    static bool Shown(const std::string& path) { return eng::UiInspector::Find(path) != nullptr; }
    void ExpectInsideWindow(const std::string& path) const
    {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        ASSERT_NE(element, nullptr) << path;
        const eng::Rect r = eng::UiInspector::Inspect(*element).screenRect;
        EXPECT_GE(r.x, 0.0f) << path;
        EXPECT_GE(r.y, 0.0f) << path;
        // The half pixel allows for rounding in the scaled layout: in the 540 wide window a right
        // edge at 540.5 still passes.
        EXPECT_LE(r.x + r.width, static_cast<float>(GetParam().width) + 0.5f) << path;
        EXPECT_LE(r.y + r.height, static_cast<float>(GetParam().height) + 0.5f) << path;
    }

    eng::ManualClock clock;
    eng::Window window;
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiRenderPass> pass;
    eng::TouchFeed feed;
    std::unique_ptr<eng::PointerSystem> pointers;
    eng::Engine engine;
    // Core::Modules keeps the address of this member, which is why TearDown sets the module back
    // to null before the fixture is destroyed.
    Game::Data::DataModule data;
    std::unique_ptr<Platform::Store::SandboxStore> store;
    std::unique_ptr<Game::Offers::StorePurchases> purchases;
    std::unique_ptr<Core::Menu::MenuLayoutController> layouts;
};

TEST_P(GalleryShopLayoutScreenshotTest, TheTimedPackOpensFromItsButtonWithItsDiscountAndPrizes)
{
    Shoot("greenhouse_buttons");
    ASSERT_TRUE(Shown("GreenhouseMenu/MainLayout/Buttons/RotatingOfferButton/OpenButton"));
    EXPECT_TRUE(Shown("GreenhouseMenu/MainLayout/Buttons/FreeCoinsButton")) << "the slot's only candidate";
    ASSERT_TRUE(Press("GreenhouseMenu/MainLayout/Buttons/RotatingOfferButton/OpenButton"));
    const auto rgba = Shoot("rotating_offer");
    const std::string screen = "GreenhouseMenu/RotatingOfferLayout/Window/";
    ExpectInsideWindow("GreenhouseMenu/RotatingOfferLayout/Window");
    EXPECT_EQ(TextOf(screen + "Top/Discount/Text"), "50%");
    EXPECT_EQ(TextOf(screen + "FirstShelf/Hard/Text"), "120");
    // Amounts in thousands are shortened with one decimal, so "5.0K" stands for 5000 coins, while
    // the 120 gems above are written out.
    EXPECT_EQ(TextOf(screen + "FirstShelf/Soft/Text"), "5.0K");
    EXPECT_TRUE(Shown(screen + "SecondShelf/Block0/PlantIcon")) << "the plant prize on the second shelf";
    EXPECT_EQ(TextOf(screen + "Timer"), "1d 0h");
    EXPECT_GT(Count(rgba, eng::Color::FromHex(0xE8483B)), 300) << "the red discount badge";
}

TEST_P(GalleryShopLayoutScreenshotTest, TheNoAdsButtonOpensTheOfferWithItsTwoPrizes)
{
    ASSERT_TRUE(Press("GreenhouseMenu/MainLayout/Buttons/NoAdsOfferWidget/OpenButton"));
    Shoot("no_ads_rewards");
    const std::string screen = "GreenhouseMenu/NoAdsWithRewardsLayout/Window/";
    ExpectInsideWindow("GreenhouseMenu/NoAdsWithRewardsLayout/Window");
    // Counts the visible blocks without fixing which ones: a shown block adds 1, and exactly two
    // of the four must be there, so a block left visible without a prize fails the test.
    int blocks = 0;
    for (const char* block : {"BlockSoft", "BlockHard", "BlockBoosterPlant", "BlockEffect"}) {
        blocks += Shown(screen + "RewardsGroup/" + block);
    }
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(TextOf(screen + "BuyButton/Label"), "$4.99");
    ASSERT_TRUE(Press(screen + "SkipButton"));
    // The window may fade out, so it gets about 0.67 s to close before the button is expected to
    // be gone.
    engine.RunFrames(20, 1.0 / 30.0);
    EXPECT_FALSE(Shown(screen + "SkipButton"));
}

TEST_P(GalleryShopLayoutScreenshotTest, TheShopTabOpensTheGalleryShopWithEveryBlock)
{
    ASSERT_TRUE(Press("GreenhouseMenu/MainLayout/Buttons/ShopTab"));
    const auto rgba = Shoot("gallery_shop");
    const std::string screen = "GreenhouseMenu/GalleryShopLayout/Window/";
    ExpectInsideWindow("GreenhouseMenu/GalleryShopLayout/Window");
    // The counters show the profile seeded in SetUp: 12000 coins are shortened to "12.0K" and 40
    // gems stay as they are.
    EXPECT_EQ(TextOf(screen + "Counters/SoftCounter"), "12.0K");
    EXPECT_EQ(TextOf(screen + "Counters/HardCounter"), "40");
    EXPECT_TRUE(Shown(screen + "DailyDeals/Deals/Deal0/BuyButton"));
    EXPECT_TRUE(Shown(screen + "BoostPlants/Packs/Pack2"));
    EXPECT_TRUE(Shown(screen + "NoAdsBlock/BuyButton"));
    EXPECT_TRUE(Shown(screen + "FreeCoins/CollectButton"));
    EXPECT_GT(Count(rgba, eng::Color::FromHex(0xE0457B)), 200) << "the magenta gems";
}

// Runs the three tests in both shapes, six in all. The generator uses the shape's name, giving
// test names that end in "portrait" or "wide".
INSTANTIATE_TEST_SUITE_P(Windows, GalleryShopLayoutScreenshotTest,
                         ::testing::Values(Size{540, 960, "portrait"}, Size{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
