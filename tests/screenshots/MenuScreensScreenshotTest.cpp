/*
 * Draws the game's menus, pop-ups and HUD in a hidden window and judges them by the pixels read
 * back and by the screen rectangles of named elements. The fixture builds a fresh renderer, UI
 * system, world and menu module for each test; a test then switches layouts by name through
 * events, lets the engine run in fixed steps of 1/30 s, and samples the picture. Pixel rows and
 * rectangles both count y upward from the bottom of the window. The world, tweens, hooks and
 * current configuration are shared by the whole process, so whatever a test changes there must be
 * put back, by TearDown or by the test itself.
 */
#include "game/menus/GameplayScreens.h"
#include "game/menus/HudWidgets.h"
#include "game/menus/LevelCompleteLayout.h"
#include "game/menus/LevelFlowHooks.h"

#include "platform/screens/AdScreenPresenter.h"
#include "platform/screens/ConsentScreenPresenter.h"
#include "platform/screens/PurchaseDialog.h"

#include "game/core/DataModule.h"
#include "game/core/GameplayEvents.h"
#include "game/core/LayoutEvents.h"
#include "game/core/Localization.h"
#include "game/core/LocalizationData.h"
#include "game/core/LumenoConfig.h"
#include "game/core/Modules.h"
#include "game/core/PlayerData.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/PointerSystem.h"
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
#include "eng/ui/Text.h"
#include "eng/ui/UiInspector.h"
#include "eng/ui/UiRenderPass.h"
#include "eng/ui/UiSystem.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The level-end screens drawn with OpenGL in a portrait and a wide window:
// the panel stays whole and centred, the main button is green. With
// PINBLOOM_SCREENSHOT_DIR set, each picture is written there as a PNG.
namespace {

using Game::MainMenu::LevelFlowHooks;
using Game::MainMenu::LevelType;

// One window shape to test. The name ends up both in the picture's file name and in the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct Size {
    int width;
    int height;
    const char* name;
};

// GoogleTest finds this by argument lookup and prints a readable size in its messages instead of
// the raw bytes of the struct.
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

class MenuScreensScreenshotTest : public ::testing::TestWithParam<Size> {
protected:
    // The order matters: the window and renderer come first, then the texts and player data, then
    // the world's objects, and last the module that works on the built screens.
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does.
        // At that point the module and the render objects are null.
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        eng::Screen::width = GetParam().width;
        eng::Screen::height = GetParam().height;
        render = std::make_unique<eng::RenderSystem>(window);
        render->SetPresent(false);
        ui = std::make_unique<eng::UiSystem>();
        pass = std::make_unique<eng::UiRenderPass>(*ui, *render);
        eng::SettingsStore::Main().OpenInMemory();
        LoadTexts();
        // The data module is started before it is registered, and both happen before the menu
        // module starts, so the menus have player data to read from the outset.
        data.ModuleInit();
        Core::Modules::SetDataModule(&data);
        data.PlayerData().SetUserLevel(7);
        // Fixed answers for the level-end screens: two stars, and plant progress going from 0.4 to
        // 0.6. They stay installed until TearDown empties the hooks.
        LevelFlowHooks::Current().starsAmount = [] { return 2; };
        LevelFlowHooks::Current().plantProgressBefore = [] { return 0.4f; };
        LevelFlowHooks::Current().plantProgressAfter = [] { return 0.6f; };
        AddLevelCamera();
        // The catalogue gives the screens' notices their animations.
        eng::AssetCatalogue::Main().Initialize(PINBLOOM_ASSETS_DIR);
        // The screens must stand in the world before the module starts. The bonus-level test below
        // repeats the same order when it rebuilds them.
        Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<Game::MainMenu::MainMenuModule>();
        module->ModuleInit();
    }
    // Takes things down against the order of SetUp: the module before the world it works on, then
    // the tweens, then the shared registrations, and last the drawing objects.
    void TearDown() override
    {
        // Null when SetUp skipped for want of an OpenGL context.
        if (module) {
            module->ModuleDestroy();
        }
        module.reset();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        LevelFlowHooks::Current() = {};
        // The registered pointer refers to a member of this fixture, which dies after the test, so
        // it must not stay behind.
        Core::Modules::SetDataModule(nullptr);
        Core::I18n::Localization::Reset();
        // The pass was built on references to the UI system and the renderer, so it goes before
        // both; the renderer was built on the window, so the window closes last.
        pass.reset();
        ui.reset();
        render.reset();
        window.Close();
        // Back to one fixed size whatever shape was tested, so a wide run leaves no 1280 x 720
        // behind for later tests in the process.
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        eng::Log::SetStderrEnabled(true);
    }
    // The level behind the screens: the game's mint background.
    static void AddLevelCamera()
    {
        // Static and separate from SetUp because clearing the world removes the camera too; a test
        // that rebuilds the world has to call this again.
        eng::SceneObject& camera = eng::World::Main().CreateObject("Main Camera");
        camera.transform().SetPosition({0, 0, -10});
        auto& cam = camera.AddComponent<eng::Camera>();
        cam.orthographic = true;
        cam.backgroundColor = eng::Color::FromHex(0xA9D8B8);
    }
    static void LoadTexts()
    {
        std::ifstream in(std::filesystem::path(PINBLOOM_ASSETS_DIR) / "config" / "localization.json");
        // A missing or malformed file makes the parser throw, and so does a missing "localization"
        // key below, so the test fails here and not later on blank labels.
        const auto json = nlohmann::json::parse(in);
        // Static because the localization is handed a pointer to this vector, which has to outlive
        // the function. If the conversion yields no value, the previous contents are kept, which
        // on the first call means an empty list.
        static std::vector<OrlentaSpace::LocalizationData> texts;
        texts = OrlentaSpace::LocalizationData::FromJsonArray(json.at("localization")).value_or(texts);
        Core::I18n::Localization::Setup(&texts, "en", "en");
    }
    // The HUD opens after a second and closes at the first ball in the pot.
    void CloseHud()
    {
        // 36 frames of 1/30 s make 1.2 s, just past the second after which the HUD opens. Closing
        // it sooner would let it open later, over the screen under test.
        engine.RunFrames(36, 1.0 / 30.0);
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("MainMenuLayout", false);
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("GameActiveHudLayout", false);
    }
    // Runs the screen's sequence, then draws one frame and reads it back.
    std::vector<std::uint8_t> Shoot(const std::string& name, double seconds)
    {
        // Time is cut down to whole frames: 9.0 s gives 270 frames, while 3.65 s gives 109.5 and
        // so 109. Nothing is rewound between calls, so a second shot in the same test continues
        // from where the first one stopped.
        engine.RunFrames(static_cast<int>(seconds * 30.0), 1.0 / 30.0);
        // The layout is brought up to date before the pass submits, and the pass submits before
        // the frame is rendered, so the picture shows the state after the last step. Rectangles
        // that tests inspect afterwards therefore match the pixels.
        ui->UpdateLayout();
        pass->Submit();
        render->RenderFrame(eng::World::Main());
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(render->ReadScreenPixels(rgba, w, h));
        // The window's name is appended, so the two shapes do not overwrite each other: "settings"
        // becomes "settings_portrait" and "settings_wide".
        pbshot::KeepPicture(name + "_" + GetParam().name, rgba, w, h);
        return rgba;
    }
    // Reads one pixel from tightly packed rows of four bytes each, the bottom row first. In the
    // 540 wide window, x = 2 and y = 2 give (2 * 540 + 2) * 4 = 4328. The row length comes from
    // the test's parameter, so the picture must be exactly that wide, and x and y must lie inside
    // it.
    glm::ivec4 At(const std::vector<std::uint8_t>& rgba, int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(GetParam().width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // The share of pixels in a row that are the main button's green.
    double GreenShare(const std::vector<std::uint8_t>& rgba, int y) const
    {
        int green = 0;
        for (int x = 0; x < GetParam().width; ++x) {
            const glm::ivec4 c = At(rgba, x, y);
            // Each channel may stray by up to 11 from the button's colour, which leaves room for
            // blending and rounding: red 77 to 99, green 184 to 206, blue 79 to 101.
            if (std::abs(c.r - 0x58) < 12 && std::abs(c.g - 0xC3) < 12 && std::abs(c.b - 0x5A) < 12) {
                ++green;
            }
        }
        return static_cast<double>(green) / GetParam().width;
    }
    // An x inside the left padding of a centred panel, whatever the window's shape.
    int PanelPaddingX() const
    {
        // The panel is laid out for 1080 x 1920 and scaled to fit the tighter side. At 540 x 960
        // the scale is 0.5 and x is 270 - 200 = 70; at 1280 x 720 it is 0.375, set by the height,
        // and x is 640 - 150 = 490.
        const double scale = std::min(GetParam().width / 1080.0, GetParam().height / 1920.0);
        return GetParam().width / 2 - static_cast<int>(400.0 * scale);
    }
    // True once some row has more than a tenth of its pixels in the button's green: at least 55 of
    // 540, or 129 of 1280. Small green details therefore do not count as a button. Every second
    // row is enough, since a button is far taller than one pixel.
    bool AnyRowIsGreen(const std::vector<std::uint8_t>& rgba) const
    {
        for (int y = 0; y < GetParam().height; y += 2) {
            if (GreenShare(rgba, y) > 0.1) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order, so the window is declared before the renderer that
    // draws into it, and the data before the module that reads it.
    eng::Window window;
    std::unique_ptr<eng::RenderSystem> render;
    std::unique_ptr<eng::UiSystem> ui;
    std::unique_ptr<eng::UiRenderPass> pass;
    eng::Engine engine;
    Game::Data::DataModule data;
    std::unique_ptr<Game::MainMenu::MainMenuModule> module;
};

TEST_P(MenuScreensScreenshotTest, LevelCompleteShowsItsPanelAndTheGreenNextButton)
{
    // The HUD is opened and closed first so that it cannot appear over the screen during the long
    // run that follows.
    CloseHud();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    const auto rgba = Shoot("level_complete", 9.0);
    EXPECT_TRUE(AnyRowIsGreen(rgba));
    // Inside the panel's padding it is white; the corner is the dimmed level.
    const glm::ivec4 panel = At(rgba, PanelPaddingX(), GetParam().height / 2);
    EXPECT_GT(panel.r, 230);
    EXPECT_GT(panel.b, 230);
    // Around it the background has swept in over the level: mint at the top, sage at the bottom.
    const glm::ivec4 bottom = At(rgba, 2, 2);
    const glm::ivec4 top = At(rgba, 2, GetParam().height - 3);
    // The level's plain mint, 0xA9D8B8, would meet the first two checks by itself: its green is
    // 216, and 216 - 169 = 47 is more than 30. The third needs the top to be greener than the
    // bottom, which one flat colour cannot give, so it is the one that shows the background has
    // arrived.
    EXPECT_NEAR(bottom.g, 0xD8, 12);
    EXPECT_GT(bottom.g, bottom.r + 30);
    EXPECT_GT(top.g, bottom.g);
}

// The three shots share one timeline: 109 frames, then 165 more, then the click and another 18.
// Changing an earlier duration moves the moment at which the later pictures are taken.
TEST_P(MenuScreensScreenshotTest, LevelCompleteStarsAndCoinsInFlight)
{
    CloseHud();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    // The first star has landed and bursts; the second is on its way.
    Shoot("level_complete_stars", 3.65);
    auto* layout =
        dynamic_cast<Game::MainMenu::LevelCompleteLayout*>(module->GetLayout("LevelCompleteLayout"));
    // The cast gives null both for an absent layout and for one of another type; stopping here
    // keeps the click below from going through a null pointer.
    ASSERT_NE(layout, nullptr);
    Shoot("level_complete_stars_done", 5.5);
    // The handler is called directly, without a pointer event, because only the coins' flight
    // matters here; the purchase test covers a real click.
    layout->OnPlayNextButtonClick();
    // Half-way through the fly-in the coins stream to the counter at the top.
    const auto rgba = Shoot("level_complete_coins", 0.6);
    int gold = 0;
    // Rows from the middle upward, the half of the window that holds the counter.
    for (int y = GetParam().height / 2; y < GetParam().height; ++y) {
        for (int x = 0; x < GetParam().width; x += 2) {
            const glm::ivec4 c = At(rgba, x, y);
            // Gold means red from 217, green from 156 to 234 and blue below 144. Only every second
            // column is looked at, so 200 hits stand for roughly 400 pixels.
            gold += std::abs(c.r - 0xF6) < 30 && std::abs(c.g - 0xC3) < 40 && c.b < 0x90 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 200);
}

TEST_P(MenuScreensScreenshotTest, TheConsentFormIsWholeInTheGamesLook)
{
    // Declared outside the block because the presenter's callback writes to it. It is checked
    // after the presenter is gone, so neither showing the form nor destroying it unanswered may
    // count as an answer.
    bool answered = false;
    {
        Platform::ConsentScreenPresenter consent(eng::World::Main());
        consent.Show([&](bool) { answered = true; });
        // Nine frames, well before the HUD's opening second, so there is no HUD to close first.
        const auto rgba = Shoot("consent_form", 0.3);
        EXPECT_TRUE(AnyRowIsGreen(rgba));  // accept, in the main button's green
        // The panel's white holds the dark title near its top: both stand within the window.
        eng::RectTransform* title = eng::UiInspector::Find("ConsentScreen/Panel/Title");
        ASSERT_NE(title, nullptr);
        const eng::Rect r = eng::UiInspector::Inspect(*title).screenRect;
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.y + r.height, static_cast<float>(GetParam().height));
        // Four pixels above the title's upper edge, where the panel should be bare white.
        const glm::ivec4 panel = At(rgba, GetParam().width / 2, static_cast<int>(r.y + r.height) + 4);
        EXPECT_GT(panel.r, 230);
    }
    EXPECT_FALSE(answered);
}

TEST_P(MenuScreensScreenshotTest, TheSandboxStoresPurchaseDialogShowsTheProductAndBuysByItsButton)
{
    // The store passes its follow-up actions to this list instead of running them, so the test
    // decides when they happen. It is declared before the store, which keeps a reference to it,
    // and so outlives it.
    std::vector<std::function<void()>> posted;
    Platform::Store::SandboxStore store(
        {}, [&](std::function<void()> action) { posted.push_back(std::move(action)); });
    store.SetProducts({{"GemPack3", "840 gems", "$9.99"}});
    std::vector<std::string> events;
    // Returning true tells the store that the product was delivered. Both this handler and the
    // outcome callback write to the same list, so their order can be checked.
    store.SetDeliveryHandler([&](const Platform::Store::Transaction& t) {
        events.push_back("granted " + t.productId);
        return true;
    });
    {
        Platform::PurchaseDialogPresenter dialog(eng::World::Main(), store);
        store.Buy("GemPack3", [&](Platform::Store::PurchaseOutcome outcome) {
            events.push_back(Platform::Store::PurchaseOutcomeName(outcome));
        });
        const auto rgba = Shoot("purchase_dialog", 0.3);
        EXPECT_TRUE(AnyRowIsGreen(rgba));  // buy, in the main button's green
        for (const char* path : {"PurchaseDialog/Panel/Title", "PurchaseDialog/Panel/Product",
                                 "PurchaseDialog/Panel/Price", "PurchaseDialog/Panel/Buy"}) {
            eng::RectTransform* element = eng::UiInspector::Find(path);
            ASSERT_NE(element, nullptr) << path;
            const eng::Rect r = eng::UiInspector::Inspect(*element).screenRect;
            EXPECT_GE(r.y, 0.0f) << path;
            EXPECT_LE(r.y + r.height, static_cast<float>(GetParam().height)) << path;
            EXPECT_GE(r.x, 0.0f) << path;
            EXPECT_LE(r.x + r.width, static_cast<float>(GetParam().width)) << path;
        }
        // The price must appear exactly as the product gives it, with no reformatting.
        EXPECT_EQ(eng::UiInspector::Find("PurchaseDialog/Panel/Price")
                      ->gameObject()
                      .GetComponent<eng::Text>()
                      ->text,
                  "$9.99");
        EXPECT_TRUE(events.empty()) << "nothing before the player's answer";
        // The player's finger on the real pointer path.
        eng::PointerSystem::Main().SetUiHitTester(ui.get());
        const bool clicked = eng::UiInspector::Click(*eng::UiInspector::Find("PurchaseDialog/Panel/Buy"));
        eng::PointerSystem::Main().SetUiHitTester(nullptr);
        ASSERT_TRUE(clicked);
        engine.RunFrames(1, 1.0 / 30.0);
        // Runs what the store has posted, in posting order. Until then the purchase is not
        // finished.
        for (std::size_t i = 0; i < posted.size(); ++i) {
            posted[i]();
        }
        EXPECT_EQ(dialog.AskingDialog(), nullptr);
    }
    // The order is part of the check: the product is granted first, and only then is the buyer's
    // callback told that the purchase was approved.
    EXPECT_EQ(events, (std::vector<std::string>{"granted GemPack3", "approved"}));
}

TEST_P(MenuScreensScreenshotTest, LevelCompleteWithTheRoulette)
{
    auto config = std::make_shared<Game::Config::LumenoConfig>();
    config->rouletteOnNormalLevels = true;
    Game::Config::LumenoConfig::SetCurrent(config);
    CloseHud();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayout", true);
    const auto rgba = Shoot("level_complete_roulette", 9.0);
    EXPECT_TRUE(AnyRowIsGreen(rgba));  // the rewarded multiply button
    // TearDown does not touch the current configuration, so a default one is put back here;
    // otherwise the roulette would stay on for the tests that follow.
    Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>());
}

TEST_P(MenuScreensScreenshotTest, LevelFailedShowsItsPanelAndButtons)
{
    CloseHud();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    const auto rgba = Shoot("level_failed", 3.0);
    EXPECT_TRUE(AnyRowIsGreen(rgba));  // the rewarded skip
    // Left of the panel's contents at half height: the point (70, 480) in portrait and (490, 360)
    // in the wide window.
    const glm::ivec4 panel = At(rgba, PanelPaddingX(), GetParam().height / 2);
    EXPECT_GT(panel.r, 230);
}

TEST_P(MenuScreensScreenshotTest, TheNotEnoughBallsNoticeOverTheFailedScreen)
{
    CloseHud();
    // As in the level flow: the balls run out and the failed screen opens at once.
    Events::GameplayEvents::GameplayEvents::SendNotEnoughBallsEvent();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayoutNew", true);
    const auto rgba = Shoot("not_enough_balls", 0.8);
    // The notice's white pill in the upper part of the screen, with its dark text.
    eng::RectTransform* notice = eng::UiInspector::Find("MainMenu/NotEnoughInfo/Notice");
    ASSERT_NE(notice, nullptr);
    const eng::Rect r = eng::UiInspector::Inspect(*notice).screenRect;
    // With y counting upward, this asks that even the notice's lower edge lie in the upper half.
    EXPECT_GT(r.y, GetParam().height * 0.5f);
    // 24 pixels in from the left end at mid-height: inside the pill, but before its text begins.
    const glm::ivec4 edge = At(rgba, static_cast<int>(r.x + 24.0f), static_cast<int>(r.y + r.height * 0.5f));
    EXPECT_GT(edge.r, 230);
    EXPECT_GT(edge.b, 230);
    int dark = 0;
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const glm::ivec4 c = At(rgba, x, static_cast<int>(r.y + r.height * 0.5f));
        // Counts dark pixels along the notice's middle row. A white pill without text would leave
        // the count near zero.
        dark += c.r < 100 && c.g < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 10);
}

// The old flow's screens: the gameplay scene taken up again with the
// configuration's newFlow off.
TEST_P(MenuScreensScreenshotTest, TheOldFlowsCompleteAndFailedScreens)
{
    auto config = std::make_shared<Game::Config::LumenoConfig>();
    config->levelCompleteFlow.newFlow = false;
    Game::Config::LumenoConfig::SetCurrent(config);
    // The module from SetUp started with the default configuration, so it is replaced by one that
    // starts with newFlow off. The screens in the world are kept and not built again.
    module->ModuleDestroy();
    module = std::make_unique<Game::MainMenu::MainMenuModule>();
    module->ModuleInit();
    CloseHud();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayoutOld", true);
    const auto complete = Shoot("level_complete_old", 6.0);
    EXPECT_TRUE(AnyRowIsGreen(complete));  // next
    EXPECT_GT(At(complete, PanelPaddingX(), GetParam().height / 2).r, 230);
    // The complete screen is closed first so that its green button and white panel cannot stand in
    // for those of the failed screen.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayoutOld", false);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelFailedLayout", true);
    const auto failed = Shoot("level_failed_old", 2.0);
    EXPECT_TRUE(AnyRowIsGreen(failed));  // the rewarded skip
    Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>());
}

// The old flow's window with the roulette (moved up, its background
// reaching lower) and on a bonus level (moved down): whole and white.
TEST_P(MenuScreensScreenshotTest, TheOldFlowsWindowWithTheRouletteAndOnABonusLevel)
{
    auto config = std::make_shared<Game::Config::LumenoConfig>();
    config->levelCompleteFlow.newFlow = false;
    config->rouletteOnNormalLevels = true;
    Game::Config::LumenoConfig::SetCurrent(config);
    struct Shot {
        const char* name;
        LevelType type;
    };
    for (const Shot shot : {Shot{"level_complete_old_roulette", LevelType::Normal},
                            Shot{"level_complete_old_bonus", LevelType::Bonus}}) {
        // Each round starts from an empty world: the module lets go first, then the objects and
        // their running tweens are removed, and camera, screens and module are made again. Without
        // this the second shot would carry over the first one's finished window.
        module->ModuleDestroy();
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        AddLevelCamera();
        // The type is captured by value, since the hook stays installed after this round's loop
        // variable has gone.
        LevelFlowHooks::Current().currentLevelType = [type = shot.type] { return type; };
        Game::MainMenu::MainMenuModule::BuildScreens(eng::World::Main());
        module = std::make_unique<Game::MainMenu::MainMenuModule>();
        module->ModuleInit();
        CloseHud();
        Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("LevelCompleteLayoutOld", true);
        const auto rgba = Shoot(shot.name, 6.0);
        EXPECT_TRUE(AnyRowIsGreen(rgba));  // the rewarded multiply, or next
        eng::RectTransform* background =
            eng::UiInspector::Find("MainMenu/LevelCompleteLayoutOld/Window/WindowBackground");
        ASSERT_NE(background, nullptr);
        const eng::Rect r = eng::UiInspector::Inspect(*background).screenRect;
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.y + r.height, static_cast<float>(GetParam().height));
        // Twelve pixels above the background's lower edge, so a background that ends too high or
        // is cut off shows up here.
        EXPECT_GT(At(rgba, PanelPaddingX(), static_cast<int>(r.y) + 12).r, 230);  // white to its foot
    }
    Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>());
}

TEST_P(MenuScreensScreenshotTest, HudAndOneMoreCoin)
{
    // The HUD is left open in this test, as it belongs in the picture behind the coin screen.
    engine.RunFrames(36, 1.0 / 30.0);
    if (auto* hud = dynamic_cast<Game::MainMenu::MainMenuLayout*>(module->GetLayout("MainMenuLayout"))) {
        hud->UpdateLevelText();
    }
    // Called by hand because no map is loaded here to trigger it.
    module->GetActiveHudLayout()->OnMapLoaded();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("BonusOneMoreCoinLayout", true);
    const auto rgba = Shoot("hud_and_one_more_coin", 1.5);
    EXPECT_TRUE(AnyRowIsGreen(rgba));
}

TEST_P(MenuScreensScreenshotTest, HudWithKeysAndEventWidgets)
{
    auto& records = Game::MainMenu::HudRecordHooks::Current();
    // These hooks are separate from the level flow's and TearDown does not reset them, so the test
    // empties them at its end.
    records.chestKeysCount = [] { return 2; };
    records.widgetShown = [](Game::MainMenu::HudWidgetKind) { return true; };
    engine.RunFrames(36, 1.0 / 30.0);
    auto* hud = dynamic_cast<Game::MainMenu::MainMenuLayout*>(module->GetLayout("MainMenuLayout"));
    ASSERT_NE(hud, nullptr);
    hud->UpdateLevelText();
    // SetUp started the HUD before the key hook existed, so the group is initialised again to pick
    // up the two keys.
    hud->chestKeysGroup->Init();  // the keys held when the HUD was set up
    module->GetActiveHudLayout()->OnMapLoaded();
    const auto rgba = Shoot("hud_keys_and_widgets", 0.5);
    // Two gold keys and the widgets' blue buttons.
    int gold = 0;
    int blue = 0;
    for (int y = 0; y < GetParam().height; ++y) {
        for (int x = 0; x < GetParam().width; x += 2) {
            const glm::ivec4 c = At(rgba, x, y);
            gold += std::abs(c.r - 0xF6) < 30 && std::abs(c.g - 0xC3) < 40 && c.b < 0x90 ? 1 : 0;
            // Blue means each channel less than 20 away from 0x3C8DE0, that is from (60, 141,
            // 224). As with the gold, only every second column is counted.
            blue +=
                std::abs(c.r - 0x3C) < 20 && std::abs(c.g - 0x8D) < 20 && std::abs(c.b - 0xE0) < 20 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 100);
    EXPECT_GT(blue, 400);
    records = {};
}

// With the advertisement banner up, the level's screens keep out of its
// band: "Tap to start", the skip button's and the shop's bars and the event widgets all
// stand above the banner's strip at every window shape, and the label's
// white shows above it.
TEST_P(MenuScreensScreenshotTest, TheHudAndTapToStartKeepOutOfTheBannersBand)
{
    auto& records = Game::MainMenu::HudRecordHooks::Current();
    // Makes the event widgets appear, as one of them is among the elements measured against the
    // banner below.
    records.widgetShown = [](Game::MainMenu::HudWidgetKind) { return true; };
    Platform::AdScreenPresenter ads(eng::World::Main());
    ads.SetBannerVisible("banner", true);
    engine.RunFrames(36, 1.0 / 30.0);
    auto* hud = dynamic_cast<Game::MainMenu::MainMenuLayout*>(module->GetLayout("MainMenuLayout"));
    ASSERT_NE(hud, nullptr);
    hud->UpdateLevelText();
    module->GetActiveHudLayout()->OnMapLoaded();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("TapToStartLayout", true);
    const auto rgba = Shoot("banner_and_tap_to_start", 0.6);
    eng::RectTransform* strip = eng::UiInspector::Find("AdBanner/Strip");
    ASSERT_NE(strip, nullptr);
    const eng::Rect band = eng::UiInspector::Inspect(*strip).screenRect;
    // Makes sure the banner really takes up a band across the full width; against an empty strip
    // the comparisons below would prove little.
    EXPECT_GT(band.height, 20.0f);
    EXPECT_NEAR(band.width, static_cast<float>(GetParam().width), 1.0f);
    for (const char* path : {"MainMenu/TapToStartLayout/LabelBar/TapToStartText",
                             "MainMenu/MainMenuLayout/BottomBar", "MainMenu/GameActiveHudLayout/ShopStrip",
                             "MainMenu/GameActiveHudLayout/WidgetStrip/DailyChallengeWidget"}) {
        eng::RectTransform* element = eng::UiInspector::Find(path);
        ASSERT_NE(element, nullptr) << path;
        const eng::Rect r = eng::UiInspector::Inspect(*element).screenRect;
        // Both values are measured from the bottom: the element's lower edge must be at or above
        // the banner's upper edge. Touching is allowed, overlapping is not.
        EXPECT_GE(r.y, band.y + band.height) << path << " reaches into the banner's band";
    }
    // The label's white letters, drawn above the strip.
    const eng::Rect label = eng::UiInspector::Inspect(
                                *eng::UiInspector::Find("MainMenu/TapToStartLayout/LabelBar/TapToStartText"))
                                .screenRect;
    int white = 0;
    for (int x = static_cast<int>(label.x); x < static_cast<int>(label.x + label.width); ++x) {
        const glm::ivec4 c = At(rgba, x, static_cast<int>(label.y + label.height * 0.5f));
        // Near-white means all three channels above 235, counted along the label's middle row,
        // which should cut through the letters.
        white += c.r > 235 && c.g > 235 && c.b > 235 ? 1 : 0;
    }
    EXPECT_GT(white, 10);
    records = {};
}

TEST_P(MenuScreensScreenshotTest, SettingsAndRate)
{
    CloseHud();
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", true);
    const auto settings = Shoot("settings", 1.0);
    EXPECT_GT(At(settings, PanelPaddingX(), GetParam().height / 2).r, 230);
    // Closed before the next layout opens, so the second picture does not show both.
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("SettingsLayout", false);
    Events::LayoutEvents::LayoutEvents::SendSetLayoutActiveEvent("RateAppLayout", true);
    Shoot("rate", 1.0);
}

// Runs each test once per window shape. The last argument turns the size's name into the test's
// suffix, so a failure reads "/portrait" or "/wide" and not a bare index.
INSTANTIATE_TEST_SUITE_P(Windows, MenuScreensScreenshotTest,
                         ::testing::Values(Size{540, 960, "portrait"}, Size{1280, 720, "wide"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
