// The first shipped level with its decor, drawn with OpenGL through the
// level camera's framing and the constant-width lens, as the window shows
// it at a phone's shape and at a wide shape. Skipped when no OpenGL 3.3
// context opens; with PINBLOOM_SCREENSHOT_DIR set the pictures are kept.
#include "GameRegistration.h"

#include "game/level/ColorSchemeRules.h"
#include "game/level/ColorSchemeSwitcher.h"
#include "game/level/CompletePointView.h"
#include "game/level/FinishPresentation.h"
#include "game/level/LevelBackground.h"
#include "game/level/LevelCamera.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelHints.h"
#include "game/level/LevelLook.h"
#include "game/level/StartPinChooser.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/LayersController.h"
#include "game/mechanisms/bumpers/PinballBumper.h"
#include "game/mechanisms/gates/Chain.h"
#include "game/mechanisms/gates/MathGates.h"
#include "game/mechanisms/hose/Hose.h"
#include "game/mechanisms/pins/PinObject.h"
#include "game/menus/LevelGuides.h"

#include "game/core/LumenoConfig.h"

#include "eng/anim/Animator.h"
#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/MainThreadQueue.h"
#include "eng/core/Time.h"
#include "eng/render/Camera.h"
#include "eng/render/Light.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"
#include "eng/render/PrimitiveMeshes.h"
#include "eng/render/RenderSystem.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/render/Window.h"
#include "eng/routine/RoutineScheduler.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/TextRenderer.h"

#include "ShotWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Game::Map::CameraConstantWidth;
using Game::Map::LevelCameraMath;

struct Shape {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.width << " x " << shape.height;
}

// A drawn picture and its size.
struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

class LevelScreenshotTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        if (!pbshot::OpenHiddenWindow(window, GetParam().width, GetParam().height)) {
            GTEST_SKIP() << "no OpenGL 3.3 context";
        }
        render = std::make_unique<eng::RenderSystem>(window);
        render->SetPresent(false);
        RegisterGameComponentTypes(registry);
        world.SetComponentRegistry(registry);
        InstallGameLayerNames(world);
        ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
        registry.SetAssetCatalogue(&catalogue);
        world.RegisterScene("Gameplay", [](eng::World&, eng::Scene&) {});
        world.LoadSceneNow("Gameplay");
    }
    void TearDown() override
    {
        world.Clear();
        Game::Map::ColorSchemeSwitcher::Shared().Reset();
        Game::Map::LevelLook::Reset();
        render.reset();
        window.Close();
        eng::Log::SetStderrEnabled(true);
    }

    eng::SceneObject* Build(const std::string& key)
    {
        const eng::AssetEntry* entry = catalogue.Find(key);
        const auto text = entry != nullptr ? catalogue.ReadBuiltIn(entry->file) : std::nullopt;
        if (!text) {
            return nullptr;
        }
        prefabs.push_back(eng::Prefab::Load(*text, entry->file, world, registry));
        eng::SceneObject* object = prefabs.back() != nullptr ? prefabs.back()->Instantiate() : nullptr;
        if (object != nullptr) {
            Game::Map::LevelLook::Resolve(*object, catalogue);
        }
        return object;
    }

    // The colour scheme and background of a level of that kind at that
    // player level, applied through the switcher; the scheme in force.
    std::string ApplyScheme(Game::LevelModule::Data::LevelType type, int userLevel)
    {
        Game::Map::ColorSchemeSwitcher& switcher = Game::Map::ColorSchemeSwitcher::Shared();
        switcher.Attach(catalogue);
        bool done = false;
        switcher.SetupColorScheme(
            {type, userLevel, Game::Map::ColorSchemeRules::FromConfig(Game::Config::LumenoConfig())},
            [&done] { done = true; });
        for (int i = 0; i < 5000 && !done; ++i) {
            eng::MainThreadQueue::Main().Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done ? switcher.CurrentScheme() : std::string();
    }

    // A level file built with the decor placed under it (pot, stand, walls);
    // a member is null when its file did not build.
    struct Placed {
        eng::SceneObject* level = nullptr;
        eng::SceneObject* decor = nullptr;
    };
    Placed LevelOnDecor(const std::string& name)
    {
        Placed placed{Build(name), Build("LevelDecor")};
        if (placed.level != nullptr && placed.decor != nullptr) {
            placed.decor->GetComponent<Game::Map::LevelDecor>()->PositionObjects(*placed.level);
        }
        return placed;
    }

    // The level camera at the framing of the level's balls, with the lens keeping the width.
    // A bonus level's balls wait in its pot (deeper in the tree): with
    // allBalls every ball of the level is framed.
    eng::Camera& LevelCamera(eng::SceneObject& level, bool allBalls = false)
    {
        std::vector<float> heights;
        std::vector<float> group;
        for (eng::Transform* child : level.transform().children()) {
            if (child->gameObject().name().starts_with("Ball")) {
                heights.push_back(child->position().y);
            }
        }
        if (allBalls) {
            for (const auto* ball : level.GetComponentsInChildren<Game::Mechanisms::BallObject>(true)) {
                heights.push_back(ball->transform().position().y);
            }
        }
        LevelCameraMath::Framing framing;
        framing.lastPosY = LevelCameraMath::FramedHeight(heights, group).value_or(0.0f) + framing.yOffset;
        eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPositionAndRotation(LevelCameraMath::CameraPosition(framing),
                                                        LevelCameraMath::Rotation());
        auto& camera = cameraObject.AddComponent<eng::Camera>();
        camera.fieldOfView = FittedFov();
        return camera;
    }
    float FittedFov() const
    {
        const float aspect = static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height);
        return CameraConstantWidth::FittedFov(26.0f, aspect,
                                              CameraConstantWidth::WorkingMode::KeepConstantWidth, 1.0f);
    }
    // A shipped level on the decor in a fresh gameplay scene, framed as it
    // starts (the camera on its balls; with allBalls on every ball, as a
    // bonus level's pot holds them), in the sun, drawn and kept as
    // level_<name>_<shape>.png. prepare (may be empty) runs on the level
    // before it is framed. Empty (with a failure) when it did not build.
    std::vector<std::uint8_t> LevelStartPicture(const std::string& name, int& width, int& height,
                                                bool allBalls = false,
                                                const std::function<void(eng::SceneObject&)>& prepare = {})
    {
        world.Clear();
        world.LoadSceneNow("Gameplay");
        const auto [level, decorObject] = LevelOnDecor(name);
        if (level == nullptr || decorObject == nullptr) {
            ADD_FAILURE() << name << " or the decor did not build";
            return {};
        }
        if (prepare) {
            prepare(*level);
        }
        LevelCamera(*level, allBalls).backgroundColor =
            eng::Color(0xDF / 255.0f, 0xF3 / 255.0f, 0xE4 / 255.0f);
        Sun();
        return Draw("level_" + name, width, height);
    }
    // LevelStartPicture of a level with no preparation, with its size.
    Picture StartPicture(const std::string& name)
    {
        Picture picture;
        picture.rgba = LevelStartPicture(name, picture.width, picture.height);
        return picture;
    }
    // A main camera where the new flow's close-up ends: the holder's plant
    // camera's pose and lens, over the level's backdrop, in the sun. False
    // when the holder has no plant camera.
    bool ThroughPlantCamera(const Game::Map::FinishPlantHolder& holder)
    {
        const eng::Camera* plantCamera = holder.PlantCamera();
        if (plantCamera == nullptr) {
            return false;
        }
        eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.transform().SetPositionAndRotation(plantCamera->transform().position(),
                                                        plantCamera->transform().rotation());
        auto& camera = cameraObject.AddComponent<eng::Camera>();
        camera.fieldOfView = plantCamera->fieldOfView;
        Game::Map::LevelBackground::AttachTo(camera);
        Sun();
        return true;
    }
    void Sun()
    {
        eng::SceneObject& sun = world.CreateObject("Sun");
        sun.transform().SetRotation(glm::quat(glm::radians(glm::vec3(40.0f, 30.0f, 0.0f))));
        sun.AddComponent<eng::Light>();
    }
    // Draws the frame, keeps the picture as <name>_<shape>.png and returns its pixels.
    std::vector<std::uint8_t> Draw(const std::string& name, int& width, int& height)
    {
        render->RenderFrame(world);
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(render->ReadScreenPixels(rgba, width, height));
        pbshot::KeepPicture(name + "_" + GetParam().name, rgba, width, height);
        return rgba;
    }

    eng::Window window;
    std::unique_ptr<eng::RenderSystem> render;
    eng::ComponentRegistry registry;
    eng::AssetCatalogue catalogue;
    eng::World world;
    std::vector<std::unique_ptr<eng::Prefab>> prefabs;
};

// The average colour of pixel row y (from the bottom).
glm::vec3 RowAverage(const std::vector<std::uint8_t>& rgba, int width, int y)
{
    glm::vec3 sum(0.0f);
    for (int x = 0; x < width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
        sum += glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return sum / static_cast<float>(width);
}

// Sums the pixels whose colour is near the reference (per channel).
int CountNear(const std::vector<std::uint8_t>& rgba, int r, int g, int b, int tolerance)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (std::abs(rgba[i] - r) <= tolerance && std::abs(rgba[i + 1] - g) <= tolerance &&
            std::abs(rgba[i + 2] - b) <= tolerance) {
            ++count;
        }
    }
    return count;
}

// A colour the level start pictures look for, and the share of the picture
// it must at least cover (more than 1 / perPixels of it).
struct Look {
    const char* what;
    int r, g, b, tolerance;
    int perPixels;
};
constexpr Look kPot{"the terracotta pot", 0xC8, 0x69, 0x3E, 60, 1000};
constexpr Look kBalls{"the yellow balls", 0xF7, 0xC5, 0x31, 60, 1000};
constexpr Look kOneBall{"the one yellow ball", 0xF7, 0xC5, 0x31, 60, 5000};
constexpr Look kLightMetal{"the pins' light metal", 0xC9, 0xCE, 0xD6, 24, 2000};
constexpr Look kSpikes{"the spikes' orange-red", 0xFF, 0x5A, 0x1F, 70, 4000};
constexpr Look kCup{"the cup's mechanism blue", 0x3C, 0x8D, 0xE0, 50, 1000};
constexpr Look kStuds{"the push pins' blue-grey", 0x8F, 0xA3, 0xBF, 30, 2000};
constexpr Look kWater{"the converter's water face", 0x4F, 0xB3, 0xE8, 16, 8000};

void ExpectShows(const Picture& picture, const Look& look)
{
    EXPECT_GT(CountNear(picture.rgba, look.r, look.g, look.b, look.tolerance),
              picture.width * picture.height / look.perPixels)
        << look.what;
}

}  // namespace

TEST_P(LevelScreenshotTest, TheFirstLevelKeepsItsWidthWithBallsChuteAndPot)
{
    const auto [level, decorObject] = LevelOnDecor("Level_1");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(decorObject, nullptr);

    // The camera frames the balls as the level starts, with the lens keeping the level's width.
    LevelCamera(*level).backgroundColor = eng::Color(0xDF / 255.0f, 0xF3 / 255.0f, 0xE4 / 255.0f);
    Sun();

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_Level_1", width, height);
    const int pixels = width * height;
    // Mostly the mint background, with yellow balls, cream walls and the terracotta pot in view.
    EXPECT_GT(CountNear(rgba, 0xDF, 0xF3, 0xE4, 8), pixels / 4);
    EXPECT_GT(CountNear(rgba, 0xF7, 0xC5, 0x31, 60), pixels / 400);
    EXPECT_GT(CountNear(rgba, 0xC8, 0x69, 0x3E, 60), pixels / 400);
}

TEST_P(LevelScreenshotTest, TheFinishPresentationShowsThePlantConfettiInTheBallColoursAndASunDrop)
{
    const auto [level, decorObject] = LevelOnDecor("Level_1");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(decorObject, nullptr);
    auto* pot = decorObject->GetComponentInChildren<Game::LevelComplete::CompletePointView>(true);
    ASSERT_NE(pot, nullptr);
    const glm::vec3 potPosition = pot->transform().position();

    // The level's sunflower grows from its second stage to its third; the pot
    // is full, so the sparkles are on; the confetti rains in the ball colours.
    eng::SceneObject* holderObject = Build("PlantHolderOld");
    ASSERT_NE(holderObject, nullptr);
    auto* holder = holderObject->GetComponent<Game::Map::FinishPlantHolder>();
    ASSERT_NE(holder, nullptr);
    pot->SetPlantHolder(*holder);
    Game::Map::TempFinishFlower* plant = holder->GetFlower(4, 1);
    ASSERT_NE(plant, nullptr);
    plant->GrowFlower(0.0f);
    auto* platform = decorObject->GetComponentInChildren<Game::Map::MovingPlatformsAnimator>(true);
    ASSERT_NE(platform, nullptr);
    platform->ControllerInit(false);
    platform->SetFinishFlower(plant);
    platform->ForceSetFull();
    platform->SetCounter(100);
    platform->Step(0.0f);
    const std::vector<eng::Color> ballColors{eng::Color(0xE8 / 255.0f, 0x48 / 255.0f, 0x3B / 255.0f),
                                             eng::Color(0xF7 / 255.0f, 0xC5 / 255.0f, 0x31 / 255.0f),
                                             eng::Color(0x3C / 255.0f, 0x8D / 255.0f, 0xE0 / 255.0f),
                                             eng::Color(0x9B / 255.0f, 0x5D / 255.0f, 0xE5 / 255.0f)};
    Game::Map::FinishConfetti::BallColors() = [&] { return ballColors; };
    decorObject->GetComponentInChildren<Game::Map::FinishConfetti>(true)->Show();
    Game::Map::FinishConfetti::BallColors() = nullptr;
    // A sun drop on its way into the pot.
    ASSERT_NE(pot->sunDrop.Get(), nullptr);
    eng::SceneObject& drop = world.Instantiate(
        *pot->sunDrop.Get(), potPosition + glm::vec3(-1.8f, 2.4f, -0.5f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    drop.SetActive(true);
    Game::Map::LevelLook::Resolve(drop, catalogue);

    // The camera closes up on the pot.
    LevelCameraMath::Framing framing;
    framing.lastPosY = potPosition.y + 2.0f;
    framing.zDistance = -22.0f;
    eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.transform().SetPositionAndRotation(LevelCameraMath::CameraPosition(framing),
                                                    LevelCameraMath::Rotation());
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    camera.backgroundColor = eng::Color(0xDF / 255.0f, 0xF3 / 255.0f, 0xE4 / 255.0f);
    camera.fieldOfView = FittedFov();
    Sun();

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_finish", width, height);
    const int pixels = width * height;
    // The green plant, the terracotta pot and confetti pieces in red and blue.
    EXPECT_GT(CountNear(rgba, 0x5F, 0xAF, 0x4E, 50), pixels / 3000);
    EXPECT_GT(CountNear(rgba, 0xC8, 0x69, 0x3E, 60), pixels / 400);
    EXPECT_GT(CountNear(rgba, 0xE8, 0x48, 0x3B, 60), pixels / 5000);
    EXPECT_GT(CountNear(rgba, 0x3C, 0x8D, 0xE0, 60), pixels / 5000);
}

TEST_P(LevelScreenshotTest, TheLevelStandsOnItsSchemesGradientWithTheLevelsTheme)
{
    const auto [level, decorObject] = LevelOnDecor("Level_1");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(decorObject, nullptr);
    // Level 3 of the game: peach to apricot, the dotted theme at its faint brightness.
    ASSERT_EQ(ApplyScheme(Game::LevelModule::Data::LevelType::Normal, 3), "Color Scheme 2N");
    eng::Camera& camera = LevelCamera(*level);
    Game::Map::LevelBackground::AttachTo(camera);
    Sun();

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_gradient", width, height);
    // Lighter at the top (peach) than at the bottom (apricot), across the whole width.
    const glm::vec3 top = RowAverage(rgba, width, height - 2);
    const glm::vec3 bottom = RowAverage(rgba, width, 1);
    EXPECT_NEAR(top.r, 0xFC, 16.0f);
    EXPECT_NEAR(top.b, 0xD4, 22.0f);
    EXPECT_GT(top.g, bottom.g + 20.0f);
    EXPECT_GT(top.b, bottom.b + 35.0f);
    // The balls and the pot still read over it.
    EXPECT_GT(CountNear(rgba, 0xC8, 0x69, 0x3E, 60), width * height / 400);
}

TEST_P(LevelScreenshotTest, ADailyChallengeStandsOnItsSparkledBackground)
{
    const auto [level, decorObject] = LevelOnDecor("Level_1");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(decorObject, nullptr);
    ASSERT_FALSE(ApplyScheme(Game::LevelModule::Data::LevelType::DailyChallenge, 3).empty());
    eng::Camera& camera = LevelCamera(*level);
    Game::Map::LevelBackground::AttachTo(camera);
    Sun();

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_challenge", width, height);
    // The sparkles: along the top rows (above the level) the background
    // holds darker marks between its lighter gradient.
    int darker = 0;
    int total = 0;
    const glm::vec3 row = RowAverage(rgba, width, height - 3);
    for (int y = height - 40; y < height - 2; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  4;
            darker += rgba[i + 1] + 12 < row.g ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(darker, total / 200);
    EXPECT_LT(darker, total / 3);
}

TEST_P(LevelScreenshotTest, TheStartPinShowsAboveTheTapToStartCover)
{
    const auto [level, decorObject] = LevelOnDecor("Level_1");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(decorObject, nullptr);
    // A pull-pin across the foot of the chute, its ring to the right.
    eng::SceneObject& pinObject = world.CreateObject("Pin", &level->transform());
    pinObject.transform().SetLocalPosition(glm::vec3(0.3f, -3.1f, -0.2f));
    auto& pin = pinObject.AddComponent<Game::Mechanisms::PinObject>();
    auto metal = eng::Material::Create("Lit", "pin metal");
    metal->SetColor("_LightColor", eng::Color::FromHex(0xC9CED6));
    metal->SetColor("_ShadowColor", eng::Color::FromHex(0x7D8693));
    eng::SceneObject& shaft = world.CreateObject("Shaft", &pinObject.transform());
    shaft.transform().SetLocalScale(glm::vec3(0.22f, 1.6f, 0.22f));
    shaft.transform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)));
    shaft.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Cylinder(24), metal);
    eng::SceneObject& ring = world.CreateObject("Ring", &pinObject.transform());
    ring.transform().SetLocalPosition(glm::vec3(1.95f, 0.0f, 0.0f));
    ring.transform().SetLocalScale(glm::vec3(0.75f));
    ring.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Ring(0.5f, 40), metal);
    Game::Map::StartPinChooser::Mark(pin).Prepare();

    // The level camera leaves the start pin's layer out; a dark cover lies over the level,
    // and the start-pin camera draws the pin's copy over it.
    eng::Camera& camera = LevelCamera(*level);
    camera.cullingMask &= ~(1u << Game::Mechanisms::LayersController::StartPinLayer);
    Game::Map::LevelBackground::AttachTo(camera);
    auto cover = eng::Material::Create("Unlit/Transparent", "cover");
    cover->SetColor(eng::Color(0.0f, 0.0f, 0.0f, 0.45f));
    eng::SceneObject& coverObject = world.CreateObject("Cover", &camera.transform());
    coverObject.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 1.0f));
    coverObject.transform().SetLocalScale(glm::vec3(4.0f));
    coverObject.AddComponent<eng::MeshRenderer>(eng::PrimitiveMeshes::Quad(), cover).castShadows = false;
    Game::Map::CameraStartPin& pinCamera = Game::Map::CameraStartPin::Create(camera);
    pinCamera.Camera()->clearFlags = eng::CameraClearFlags::DepthOnly;  // straight onto the screen here
    pinCamera.Enable();
    Sun();

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_start_pin", width, height);
    // The pin's metal shows undimmed; the level behind the cover is dim (no full-bright pot).
    const glm::vec3 shown =
        camera.WorldToScreenPoint(ring.transform().position() + glm::vec3(0.0f, 0.36f, 0.0f));
    const std::size_t i = (static_cast<std::size_t>(shown.y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(shown.x)) *
                          4;
    ASSERT_LT(i + 2, rgba.size());
    EXPECT_GT(rgba[i + 2], 120) << "ring pixel " << shown.x << "," << shown.y;
    EXPECT_LT(CountNear(rgba, 0xC8, 0x69, 0x3E, 20), width * height / 2000);
}

TEST_P(LevelScreenshotTest, TheFinishSeenThroughThePlantHoldersCamera)
{
    const auto [level, decorObject] = LevelOnDecor("Level_1");
    eng::SceneObject* holderObject = Build("PlantHolder");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(decorObject, nullptr);
    ASSERT_NE(holderObject, nullptr);
    auto* pot = decorObject->GetComponentInChildren<Game::LevelComplete::CompletePointView>(true);
    auto* holder = holderObject->GetComponent<Game::Map::FinishPlantHolder>();
    ASSERT_NE(pot, nullptr);
    ASSERT_NE(holder, nullptr);
    pot->SetPlantHolder(*holder);
    Game::Map::TempFinishFlower* plant = holder->GetFlower(4, 2);
    ASSERT_NE(plant, nullptr);
    auto* platform = decorObject->GetComponentInChildren<Game::Map::MovingPlatformsAnimator>(true);
    platform->ControllerInit(false);
    platform->SetFinishFlower(plant);
    platform->ForceSetFull();
    platform->SetCounter(100);
    platform->Step(0.0f);

    // Where the new flow's close-up ends: the plant camera's pose and lens.
    ASSERT_TRUE(ThroughPlantCamera(*holder));

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_finish_plant_camera", width, height);
    const int pixels = width * height;
    EXPECT_GT(CountNear(rgba, 0x5F, 0xAF, 0x4E, 50), pixels / 1000);  // the sunflower
    EXPECT_GT(CountNear(rgba, 0xC8, 0x69, 0x3E, 60), pixels / 100);   // in its pot
    EXPECT_GT(CountNear(rgba, 0xDF, 0xF3, 0xE4, 24), pixels / 20);    // on the mint gradient
}

// The set-up's own assets in a row: the puzzle piece, the plain and the coin
// ball skins and the two grey balls (their role materials).
TEST_P(LevelScreenshotTest, TheChallengePotOpensAndTheFinishSparkles)
{
    const auto [level, decorObject] = LevelOnDecor("Level_1");
    eng::SceneObject* holderObject = Build("PlantHolder");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(decorObject, nullptr);
    ASSERT_NE(holderObject, nullptr);
    auto* pot = decorObject->GetComponentInChildren<Game::LevelComplete::CompletePointView>(true);
    auto* holder = holderObject->GetComponent<Game::Map::FinishPlantHolder>();
    ASSERT_NE(pot, nullptr);
    ASSERT_NE(holder, nullptr);
    pot->SetPlantHolder(*holder);
    // A daily challenge's pot: it grows open (the lid lifts aside, the coin
    // rises and spins) and the turn throws its sparkles.
    Game::Map::TempFinishFlower* bonusPot = holder->GetFlower(Game::Map::TempFinishFlower::kPlantBonusPot, 0);
    ASSERT_NE(bonusPot, nullptr);
    ASSERT_NE(bonusPot->PotAnimator.Get(), nullptr);
    bonusPot->GrowFlower(0.0f);
    bonusPot->FinishRotate();
    for (int i = 0; i < 48; ++i) {
        bonusPot->PotAnimator->Advance(1.0f / 60.0f);
        bonusPot->SeparatePotAnimator->Advance(1.0f / 60.0f);
    }
    std::vector<eng::ParticleSystem*> systems;
    bonusPot->gameObject().GetComponentsInChildren(systems);
    for (eng::ParticleSystem* system : systems) {
        system->Simulate(0.25f);
    }
    ASSERT_TRUE(ThroughPlantCamera(*holder));

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_finish_challenge_pot", width, height);
    const int pixels = width * height;
    EXPECT_GT(CountNear(rgba, 0xC8, 0x69, 0x3E, 60), pixels / 100);  // the pot
}

TEST_P(LevelScreenshotTest, ThePuzzlePieceTheSkinsAndTheGreyBallsInTheLooksColours)
{
    float x = -3.0f;
    auto place = [&](eng::SceneObject* object) {
        ASSERT_NE(object, nullptr);
        object->transform().SetPosition({x, 0.0f, 0.0f});
        if (object->name() != "PuzzlePiece") {
            object->transform().SetLocalScale(glm::vec3(1.0f));
        }
        x += 1.5f;
    };
    place(Build("PuzzlePiece"));
    place(Build("BallSkin_Default"));
    place(Build("BallSkin_Coin"));
    for (const char* role : {"MATERIAL_BALL_INACTIVE", "MATERIAL_BALL_SIMULATED"}) {
        eng::SceneObject& grey = world.CreateObject(role);
        grey.AddComponent<eng::MeshRenderer>(Game::Map::LevelLook::MeshFor("mesh_sphere", catalogue),
                                             Game::Map::LevelLook::MaterialFor(role, catalogue));
        place(&grey);
    }
    const float aspect = static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height);
    eng::SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.transform().SetPosition({0.0f, 0.0f, aspect < 1.0f ? -18.0f : -12.0f});
    auto& camera = cameraObject.AddComponent<eng::Camera>();
    camera.backgroundColor = eng::Color(0xDF / 255.0f, 0xF3 / 255.0f, 0xE4 / 255.0f);
    camera.fieldOfView = CameraConstantWidth::FittedFov(
        40.0f, aspect, CameraConstantWidth::WorkingMode::KeepConstantWidth, 1.0f);
    Sun();

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba = Draw("level_objects", width, height);
    const int pixels = width * height;
    EXPECT_GT(CountNear(rgba, 0x9B, 0x5D, 0xE5, 60), pixels / 1000);  // the purple piece
    EXPECT_GT(CountNear(rgba, 0xF6, 0xC3, 0x43, 50), pixels / 1000);  // gold coin (and the yellow ball)
    EXPECT_GT(CountNear(rgba, 0x9A, 0xA0, 0xA8, 40), pixels / 1000);  // grey balls
}

// Levels of the opening curve, each drawn at its start: the pot, the pins that
// hold the balls and the dangers read at a glance in their own colours.
TEST_P(LevelScreenshotTest, OpeningLevelsShowTheirPinsThePotAndTheirDangers)
{
    struct Case {
        const char* level;
        bool pins;
        bool spikes;
    };
    const Case cases[] = {{"Level_2", true, false},   {"Level_9", true, false},  {"Level_10", true, true},
                          {"Level_14", false, false}, {"Level_16", true, false}, {"Level_18", true, false},
                          {"Level_20", true, false},  {"Level_22", true, false}, {"Level_24", true, false},
                          {"Level_26", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Picture picture = StartPicture(c.level);
        if (picture.rgba.empty()) {
            continue;
        }
        ExpectShows(picture, kPot);
        ExpectShows(picture, kBalls);
        if (c.pins) {
            ExpectShows(picture, kLightMetal);
        }
        if (c.spikes) {
            ExpectShows(picture, kSpikes);
        }
    }
}

TEST_P(LevelScreenshotTest, LaterLevelsShowTheirBallsAndMechanismsAtTheStart)
{
    // The levels that bring the hose back, the counter bowl and the coin pot in, framed as they
    // start (the camera on the balls: the pot of a tall level is below the picture).
    const char* const levels[] = {"Level_61", "Level_62",      "Level_63",     "Level_64",
                                  "Level_65", "Bonus_Level_7", "Bonus_Level_8"};
    for (const char* name : levels) {
        SCOPED_TRACE(name);
        const bool bonus = std::string_view(name).starts_with("Bonus");
        int width = 0;
        int height = 0;
        // A hose draws its tube along its curve once it is set up.
        const std::vector<std::uint8_t> rgba =
            LevelStartPicture(name, width, height, bonus, [](eng::SceneObject& level) {
                std::vector<Game::Mechanisms::HoseController*> hoses;
                level.GetComponentsInChildren(hoses, true);
                for (Game::Mechanisms::HoseController* hose : hoses) {
                    hose->SetUp();
                    hose->FixedUpdate();
                }
            });
        if (rgba.empty()) {
            continue;
        }
        const int pixels = width * height;
        if (bonus) {
            EXPECT_GT(CountNear(rgba, 0xF6, 0xC3, 0x43, 50), pixels / 6000);  // the gold coin in the pot
        } else {
            EXPECT_GT(CountNear(rgba, 0xF7, 0xC5, 0x31, 60), pixels / 1000);  // the yellow balls
        }
    }
}

// The levels of the math gates, the breaking plank and the liquid converters at
// their start: the balls and the pin that holds them read as in the opening
// curve; at the phone's shape also the pot (where the level is short enough
// to show it at the start) and the water face of the bar that turns the
// balls into water.
TEST_P(LevelScreenshotTest, GateAndConverterLevelsShowTheirPinsThePotAndTheirParts)
{
    struct Case {
        const char* level;
        bool pot;
        bool water;
    };
    const Case cases[] = {{"Level_71", true, false},
                          {"Level_72", true, false},
                          {"Level_73", true, false},
                          {"Level_74", true, true},
                          {"Level_75", false, false}};
    const bool phone = GetParam().height > GetParam().width;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Picture picture = StartPicture(c.level);
        if (picture.rgba.empty()) {
            continue;
        }
        ExpectShows(picture, kBalls);
        ExpectShows(picture, kLightMetal);
        if (!phone) {
            continue;
        }
        if (c.pot) {
            ExpectShows(picture, kPot);
        }
        if (c.water) {
            ExpectShows(picture, kWater);
        }
    }
}

// The levels of the hinged cups, the guide slopes and the honeycombs of push
// pins, each at its start: the pot and the balls read, the cups' pins are
// light metal, the cups the mechanisms' blue, the honeycombs' studs their
// blue-grey, and the spikes orange-red where a level has them.
TEST_P(LevelScreenshotTest, ArcSlopeAndHoneycombLevelsShowWhatHoldsTheBalls)
{
    struct Case {
        const char* level;
        bool arc;
        bool studs;
        bool spikes;
    };
    const Case cases[] = {{"Level_66", true, false, true},
                          {"Level_67", false, false, false},
                          {"Level_68", false, true, true},
                          {"Level_69", true, true, true},
                          {"Level_70", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Picture picture = StartPicture(c.level);
        if (picture.rgba.empty()) {
            continue;
        }
        ExpectShows(picture, kPot);
        ExpectShows(picture, kBalls);
        if (c.arc) {
            ExpectShows(picture, kLightMetal);  // the cup's pins
            ExpectShows(picture, kCup);
        }
        if (c.studs) {
            ExpectShows(picture, kStuds);
        }
        if (c.spikes) {
            ExpectShows(picture, kSpikes);
        }
    }
}

// The levels of the order and the choice of pins at their start: the balls,
// the pins that decide where they go, the spikes where a level has them, and
// at the phone's shape the pot under the grey balls' neck.
TEST_P(LevelScreenshotTest, OrderAndChoiceLevelsShowTheirBallsPinsAndDangers)
{
    struct Case {
        const char* level;
        bool spikes;
        bool oneBall;  // a single coloured ball among grey ones
        bool pins;  // false: a glass pane holds the balls and the only pin is the neck's, below the picture
    };
    const Case cases[] = {
        {"Level_76", false, false, true}, {"Level_77", false, false, true},  {"Level_78", false, false, true},
        {"Level_79", true, true, true},   {"Level_80", false, false, true},  {"Level_81", false, false, true},
        {"Level_82", true, false, true},  {"Level_83", false, false, true},  {"Level_84", true, false, true},
        {"Level_85", true, false, true},  {"Level_86", false, false, true},  {"Level_87", true, true, true},
        {"Level_88", true, false, false}, {"Level_89", false, false, true},  {"Level_90", false, false, true},
        {"Level_91", true, false, true},  {"Level_92", false, true, true},   {"Level_93", true, false, true},
        {"Level_94", true, false, true},  {"Level_95", false, false, false}, {"Level_96", false, false, true},
        {"Level_97", true, false, true},  {"Level_98", true, false, true}};
    const bool phone = GetParam().height > GetParam().width;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Picture picture = StartPicture(c.level);
        if (picture.rgba.empty()) {
            continue;
        }
        ExpectShows(picture, c.oneBall ? kOneBall : kBalls);
        if (c.pins) {
            ExpectShows(picture, kLightMetal);
        }
        if (c.spikes) {
            ExpectShows(picture, kSpikes);
        }
        if (phone) {
            ExpectShows(picture, kPot);
        }
    }
}

// The numbers of the level mechanisms at the window's own size, portrait and
// wide: each shipped level's number, world text in white with a dark
// outline, reads over its mechanism and stands centred on it.
class MechanismNumbersScreenshotTest : public LevelScreenshotTest {};

TEST_P(MechanismNumbersScreenshotTest, AGatesChainsAndBumpersNumberReadsCentredOnIt)
{
    using namespace Game::Mechanisms;
    struct Case {
        const char* level;
        const char* shown;
    };
    // A moving x2 gate, a chain that breaks after eight balls, a x3 bumper.
    const Case cases[] = {{"Level_72", "x2"}, {"Level_43", "8"}, {"Level_44", "x3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        eng::TextRenderer* number = nullptr;
        eng::Transform* mechanism = nullptr;
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> rgba =
            LevelStartPicture(c.level, width, height, false, [&](eng::SceneObject& level) {
                if (auto* gate = level.GetComponentInChildren<ComponentMultiplier>(true)) {
                    number = gate->label.Get();
                    mechanism = &gate->transform();
                } else if (auto* chain = level.GetComponentInChildren<Chain>(true)) {
                    chain->RefreshLabel();
                    number = chain->amountLabel.Get();
                    mechanism = &chain->transform();
                } else if (auto* bumper = level.GetComponentInChildren<PinballBumper>(true)) {
                    bumper->view->SetMathText(bumper->math, bumper->mathValue);  // as the bumper starts
                    number = bumper->view->multiplierText.Get();
                    mechanism = &bumper->transform();
                }
            });
        ASSERT_NE(number, nullptr);
        ASSERT_FALSE(rgba.empty());
        EXPECT_EQ(number->text, c.shown);
        const eng::Camera* camera = eng::Camera::main();
        ASSERT_NE(camera, nullptr);
        // The white glyphs and their dark outline fill a box around the number's place.
        const eng::Bounds box = number->bounds();
        const glm::vec3 low = camera->WorldToScreenPoint(box.min());
        const glm::vec3 high = camera->WorldToScreenPoint(box.max());
        int white = 0;
        int dark = 0;
        double whiteX = 0.0;
        for (int y = std::max(0, static_cast<int>(low.y) - 2);
             y < std::min(height, static_cast<int>(high.y) + 2); ++y) {
            for (int x = std::max(0, static_cast<int>(low.x) - 2);
                 x < std::min(width, static_cast<int>(high.x) + 2); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                if (rgba[i] > 235 && rgba[i + 1] > 235 && rgba[i + 2] > 235) {
                    ++white;
                    whiteX += x;
                } else if (std::abs(rgba[i] - 0x2E) < 24 && std::abs(rgba[i + 1] - 0x34) < 24 &&
                           std::abs(rgba[i + 2] - 0x40) < 24) {
                    ++dark;
                }
            }
        }
        const float glyphPixels = high.y - low.y;
        EXPECT_GT(glyphPixels, 14.0f) << "the number is too small to read";
        EXPECT_GT(white, static_cast<int>(glyphPixels * 2.0f));
        EXPECT_GT(dark, static_cast<int>(glyphPixels));
        // Centred on the mechanism across (the number sits over or on it).
        const float middle = camera->WorldToScreenPoint(mechanism->position()).x;
        EXPECT_NEAR(whiteX / std::max(white, 1), middle, glyphPixels * 0.25f);
    }
}

// The first levels of the tappable mechanisms with their hints shown, as
// the map module's hint manager puts them up: the game's dark-rimmed hand
// tapping the spot, its ring going out, over the spikes and the pane,
// a push pin and a magnet's knob, at the window's own size, portrait and
// wide. The hints add their white and rim over the level and hide none of
// its colours.
class MechanismHintsScreenshotTest : public LevelScreenshotTest {};

TEST_P(MechanismHintsScreenshotTest, TheFirstLevelsOfEachTappableMechanismShowTheirHints)
{
    using namespace Game::MainMenu::TutorialLayout;
    auto config = std::make_shared<Game::Config::LumenoConfig>();
    config->maxTutorialEncounters = 3;
    Game::Config::LumenoConfig::SetCurrent(config);
    eng::SettingsStore::Main().OpenInMemory();
    struct Case {
        const char* level;
        int hints;
    };
    const Case cases[] = {{"Level_8", 1}, {"Level_13", 2}, {"Level_36", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> plain = LevelStartPicture(c.level, width, height);
        int shown = 0;
        const std::vector<std::uint8_t> hinted =
            LevelStartPicture(c.level, width, height, false, [&](eng::SceneObject& level) {
                eng::SceneObject& map = world.CreateObject("MapModule");
                auto& manager = map.AddComponent<TutorialViewsManager>();
                manager.tutorialViewPrefab = &TutorialView::CreateTemplate(map);
                manager.Init();
                TutorialViewsManager::currentLevelName = [&c] { return std::string(c.level); };
                for (auto* hint : level.GetComponentsInChildren<MechanismTutorialController>(true)) {
                    hint->Start();
                    if (TutorialView* view = manager.ViewOf(hint->gameObject())) {
                        // Fully in, a moment after a tap: the ring a third of its way out.
                        eng::Time::unscaledDeltaTime = 1.0f / 60.0f;
                        for (int frame = 0; frame < 24; ++frame) {
                            view->Update();
                        }
                        shown += view->visible() ? 1 : 0;
                    }
                }
            });
        TutorialViewsManager::currentLevelName = nullptr;
        if (plain.empty() || hinted.empty()) {
            continue;
        }
        EXPECT_EQ(shown, c.hints);
        const int pixels = width * height;
        EXPECT_GT(CountNear(hinted, 0xFF, 0xFF, 0xFF, 6),
                  CountNear(plain, 0xFF, 0xFF, 0xFF, 6) + pixels / 2000);
        EXPECT_GT(CountNear(hinted, 0x2E, 0x34, 0x40, 20),
                  CountNear(plain, 0x2E, 0x34, 0x40, 20) + pixels / 4000);
        EXPECT_GT(CountNear(hinted, 0xF7, 0xC5, 0x31, 60), pixels / 1000);  // the yellow balls still show
    }
    Game::Config::LumenoConfig::SetCurrent(std::make_shared<Game::Config::LumenoConfig>());
    eng::SettingsStore::Main().OpenInMemory();
}

INSTANTIATE_TEST_SUITE_P(Windows, MechanismHintsScreenshotTest,
                         ::testing::Values(Shape{"portrait", 540, 960}, Shape{"wide", 1280, 720}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::string(shape.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Windows, MechanismNumbersScreenshotTest,
                         ::testing::Values(Shape{"portrait", 540, 960}, Shape{"landscape", 960, 540}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::string(shape.param.name);
                         });

// The guide's pictures are looked at the size the window opens at.
class LevelGuideScreenshotTest : public LevelScreenshotTest {};

// The first pin level as the hand shows the lower pin's pull: the start pin
// is out and the balls wait on the lower pin; the hand, half way along its
// path, slides out past the ring over the path's line.
TEST_P(LevelGuideScreenshotTest, TheHandShowsThePullAlongTheLowerPin)
{
    using Game::MainMenu::TutorialLayout::TutorHandObject;
    const auto saved = TutorHandObject::lowestBallY;
    TutorHandObject::lowestBallY = [](float& y) {
        y = 1.0f;  // on the lower pin, below the guide's top point
        return true;
    };
    TutorHandObject* guide = nullptr;
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgba =
        LevelStartPicture("Level_3", width, height, false, [&](eng::SceneObject& level) {
            for (eng::Transform* child : level.transform().children()) {
                if (child->gameObject().name() == "Pin1") {
                    child->gameObject().SetActive(false);
                } else if (child->gameObject().name().starts_with("Ball")) {
                    child->SetPosition(child->position() - glm::vec3(0.0f, 2.6f, 0.0f));
                }
            }
            guide = level.GetComponentInChildren<TutorHandObject>(true);
            if (guide == nullptr) {
                return;
            }
            // Only the guide's own routine and frames: half a cycle of 1 s after it showed.
            eng::Engine engine(world, eng::RoutineScheduler::Main(), eng::TweenManager::Main(),
                               eng::MainThreadQueue::Main());
            engine.RunFrames(31, 1.0 / 60.0);
        });
    TutorHandObject::lowestBallY = saved;
    ASSERT_NE(guide, nullptr);
    ASSERT_FALSE(rgba.empty());
    EXPECT_TRUE(guide->isShown());
    const int pixels = width * height;
    EXPECT_GT(CountNear(rgba, 0x2E, 0x34, 0x40, 40), pixels / 4000);  // the hand's dark outline
    EXPECT_GT(CountNear(rgba, 0x3C, 0x8D, 0xE0, 50), pixels / 8000);  // its blue cuff
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelGuideScreenshotTest,
                         ::testing::Values(Shape{"phone", 540, 960}, Shape{"wide", 960, 540}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::string(shape.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Shapes, LevelScreenshotTest,
                         ::testing::Values(Shape{"phone", 270, 480}, Shape{"wide", 480, 270}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                             return std::string(shape.param.name);
                         });
