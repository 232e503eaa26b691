#include "game/menus/LevelGuides.h"

#include "GameRegistration.h"
#include "game/core/LumenoConfig.h"
#include "game/level/LevelCameraView.h"
#include "game/level/LevelLook.h"
#include "game/level/TapToStartGate.h"

#include "eng/app/Engine.h"
#include "eng/assets/AssetCatalogue.h"
#include "eng/core/Log.h"
#include "eng/core/Time.h"
#include "eng/input/TouchFeed.h"
#include "eng/physics/CameraView.h"
#include "eng/render/SpriteRenderer.h"
#include "eng/scene/ComponentRegistry.h"
#include "eng/scene/Prefab.h"
#include "eng/scene/SceneObject.h"
#include "eng/scene/Transform.h"
#include "eng/scene/World.h"
#include "eng/store/SettingsStore.h"
#include "eng/tween/TweenManager.h"
#include "eng/ui/Button.h"
#include "eng/ui/ShapeSprites.h"

#include "eng/render/LineRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Game::MainMenu::TutorialLayout;
using Game::Config::LumenoConfig;

namespace {

class GuidesTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::Log::SetStderrEnabled(false);
        eng::Time::Reset();
        eng::SettingsStore::Main().OpenInMemory();
        LumenoConfig::SetCurrent(config);
    }
    void TearDown() override
    {
        eng::World::Main().Clear();
        eng::TweenManager::Main().KillAll();
        LumenoConfig::SetCurrent(std::make_shared<LumenoConfig>());
        eng::SettingsStore::Main().OpenInMemory();
        eng::Log::SetStderrEnabled(true);
    }
    std::shared_ptr<LumenoConfig> config = std::make_shared<LumenoConfig>();
    eng::Engine engine;
};

TEST(MovingFingerTest, PressedInTheMiddleOfTheCycleAndAtTheEndsOfThePath)
{
    struct Case {
        float progress;
        bool pressed;
        float fraction;
    };
    const Case cases[] = {{0.05f, false, 0.0f}, {0.1f, true, 0.0f},  {0.2f, true, 0.0f},
                          {0.475f, true, 0.5f}, {0.75f, true, 1.0f}, {0.8f, false, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(MovingFingerTutorial::IsPressed(c.progress), c.pressed) << c.progress;
        EXPECT_NEAR(MovingFingerTutorial::PathFraction(c.progress), c.fraction, 1e-5) << c.progress;
    }
}

TEST(TutorHandTest, OnlyATouchNearThePathInsideTheBoundHidesTheHand)
{
    const std::vector<glm::vec3> path = {{0, 0, 0}, {4, 2, 0}};
    const glm::vec4 bound = TutorHandObject::Bound(path);
    EXPECT_FLOAT_EQ(bound.x, -0.3f);
    EXPECT_FLOAT_EQ(bound.y, 2.3f);
    EXPECT_FLOAT_EQ(bound.z, 4.3f);
    EXPECT_FLOAT_EQ(bound.w, -0.3f);
    EXPECT_TRUE(TutorHandObject::TouchHides({1, 1, 0}, bound, path));
    const std::vector<glm::vec3> longPath = {{0, 0, 0}, {10, 0, 0}};
    // Inside the bound, but 5 away from both way points.
    EXPECT_FALSE(TutorHandObject::TouchHides({5, 0.1f, 0}, TutorHandObject::Bound(longPath), longPath));
    EXPECT_FALSE(TutorHandObject::TouchHides({5, 1, 0}, bound, path));  // outside
}

class OpenOverlay : public Game::Map::ITapToStartState {
public:
    bool IsActive() const override { return active; }
    bool IsStartPin(const eng::SceneObject&) const override { return false; }
    bool active = true;
};

// One cycle of the hand along a path of three way points (1.4 s) and of a
// single point (0.6 s): in at the first point, held while moving, out at the last.
TEST(TutorHandTest, TheHandFadesInMovesAlongThePathAndFadesOutEachCycle)
{
    const std::vector<glm::vec3> path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<glm::vec3> one = {{5, 5, 0}};
    EXPECT_FLOAT_EQ(TutorHandObject::CycleSeconds(path.size()), 1.4f);
    EXPECT_FLOAT_EQ(TutorHandObject::CycleSeconds(one.size()), 0.6f);
    struct Case {
        const std::vector<glm::vec3>* points;
        float elapsed;
        glm::vec3 position;
        float alpha;
        float angle;
        float scale;
    };
    const Case cases[] = {
        {&path, 0.0f, {0, 0, 0}, 0.0f, 0.0f, 1.0f},
        {&path, 0.15f, {0, 0, 0}, 0.5f, 10.0f, 0.9f},  // fading in, still at the start (eased)
        {&path, 0.7f, {1, 0, 0}, 1.0f, 20.0f, 0.8f},   // half way: at the middle point
        {&path, 1.25f, {2, 0, 0}, 0.5f, 10.0f, 0.9f},  // fading out at the end
        {&path, 1.4f, {2, 0, 0}, 0.0f, 0.0f, 1.0f},
        {&one, 0.3f, {5, 5, 0}, 1.0f, 20.0f, 0.8f},
        {&one, 0.6f, {5, 5, 0}, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const TutorHandObject::Pose pose = TutorHandObject::PoseAt(*c.points, c.elapsed);
        EXPECT_NEAR(glm::distance(pose.position, c.position), 0.0f, 1e-4f) << c.elapsed;
        EXPECT_NEAR(pose.alpha, c.alpha, 1e-4f) << c.elapsed;
        EXPECT_NEAR(pose.angle, c.angle, 1e-3f) << c.elapsed;
        EXPECT_NEAR(pose.scale, c.scale, 1e-4f) << c.elapsed;
    }
}

// The hand's touch test goes through the level camera's view onto the
// guide's plane: presses beside the path or outside its bound leave the hand,
// a press on the path hides it for good.
TEST_F(GuidesTest, APressOnThePathSeenThroughTheLevelCameraHidesTheHand)
{
    const eng::CameraView view =
        eng::CameraView::Perspective({0.5f, 1.0f, -37.4f}, {0.5f, 1.0f, 0.0f}, 40.0f, {540.0f, 960.0f});
    Game::Map::LevelCameraView::Set(view);
    auto saved = TutorHandObject::lowestBallY;
    TutorHandObject::lowestBallY = [](float& y) {
        y = 0.0f;
        return true;
    };
    eng::World& world = eng::World::Main();
    eng::SceneObject& guideObject = world.CreateObject("Guide");
    guideObject.transform().SetPosition({0, 0, -2});
    auto& hand = guideObject.AddComponent<TutorHandObject>();
    eng::SceneObject& top = world.CreateObject("Top");
    top.transform().SetPosition({0, 5, -2});
    eng::SceneObject& bottom = world.CreateObject("Bottom");
    bottom.transform().SetPosition({0, -5, -2});
    eng::SceneObject& from = world.CreateObject("From");
    from.transform().SetPosition({0.9f, 0.7f, -2});
    eng::SceneObject& to = world.CreateObject("To");
    to.transform().SetPosition({2.7f, 0.7f, -2});
    hand._topPoint = &top;
    hand._bottomPoint = &bottom;
    hand._hand = &world.CreateObject("Hand");
    hand._wayPoints = {&from, &to};
    eng::SceneObject& pattern = world.CreateObject("TutorLine");
    hand._tutorLine = &pattern.AddComponent<eng::LineRenderer>();
    pattern.SetActive(false);
    engine.RunFrames(2, 0.02);
    ASSERT_TRUE(hand.isShown());
    // The line stands through the way points 1.4 along z and rises with the level.
    ASSERT_NE(hand._lineRender.Get(), nullptr);
    const auto lineAt = [&](std::size_t i) {
        const eng::LineRenderer& line = *hand._lineRender;
        const glm::vec3 p = line.positions().at(i);
        return line.useWorldSpace ? p : line.transform().TransformPoint(p);
    };
    EXPECT_NEAR(glm::distance(lineAt(0), glm::vec3(0.9f, 0.7f, -0.6f)), 0.0f, 1e-4f);
    guideObject.transform().SetPosition({0, 20, -2});
    EXPECT_NEAR(glm::distance(lineAt(1), glm::vec3(2.7f, 20.7f, -0.6f)), 0.0f, 1e-4f);
    guideObject.transform().SetPosition({0, 0, -2});
    eng::TouchFeed& feed = eng::TouchFeed::Main();
    const auto press = [&](const glm::vec3& point) {
        const glm::vec3 screen = view.WorldToScreenPoint(point);
        feed.MouseDown({screen.x, screen.y});
        feed.BeginFrame();
        engine.RunFrames(1, 0.02);
        feed.MouseUp({screen.x, screen.y});
        feed.BeginFrame();
        feed.BeginFrame();
        return hand.isHidden();
    };
    EXPECT_FALSE(press({-1.5f, 0.7f, 0.0f}));  // on the pin, left of the bound
    EXPECT_FALSE(press({1.8f, 2.0f, 0.0f}));   // above the bound
    EXPECT_TRUE(press({1.8f, 0.75f, 0.0f}));   // on the path (the level's plane, seen onto the guide's)
    engine.RunFrames(2, 0.02);
    EXPECT_FALSE(hand.isShown());
    Game::Map::LevelCameraView::Clear();
    TutorHandObject::lowestBallY = saved;
}

// The shipped hose level's finger, read through the level reader with its
// sprite keys resolved: it shows the drag from the loose end to the socket,
// pressed while it moves, and goes once the end sits on the socket.
TEST_F(GuidesTest, TheHoseLevelsFingerShowsTheDragUntilTheEndIsOnTheSocket)
{
    eng::ComponentRegistry registry;
    RegisterGameComponentTypes(registry);
    eng::AssetCatalogue catalogue;
    ASSERT_TRUE(catalogue.Initialize(PINBLOOM_ASSETS_DIR));
    registry.SetAssetCatalogue(&catalogue);
    const eng::AssetEntry* entry = catalogue.Find("Level_49");
    ASSERT_NE(entry, nullptr);
    const auto text = catalogue.ReadBuiltIn(entry->file);
    ASSERT_TRUE(text.has_value());
    std::string error;
    eng::World& world = eng::World::Main();
    InstallGameLayerNames(world);
    auto prefab = eng::Prefab::Load(*text, entry->file, world, registry, &error);
    ASSERT_NE(prefab, nullptr) << error;
    eng::SceneObject* level = prefab->Instantiate();
    ASSERT_NE(level, nullptr);
    Game::Map::LevelLook::Resolve(*level, catalogue);
    auto fingers = level->GetComponentsInChildren<MovingFingerTutorial>(true);
    ASSERT_EQ(fingers.size(), 1u);
    MovingFingerTutorial& finger = *fingers.front();
    EXPECT_EQ(finger.PressedSprite, eng::ShapeSprites::GuideHandPressed());
    EXPECT_EQ(finger.ReleasedSprite, eng::ShapeSprites::GuideHand());
    ASSERT_TRUE(finger.StartPoint && finger.EndPoint && finger.Finger && finger.FingerImage);
    EXPECT_EQ(finger.StartPoint->name(), "HandleB");
    finger.progress = 0.45f;  // pressed, half way along
    engine.RunFrames(1, 0.02);
    EXPECT_TRUE(finger.Finger->activeSelf());
    EXPECT_EQ(finger.FingerImage->sprite(), eng::ShapeSprites::GuideHandPressed());
    const glm::vec2 a(finger.StartPoint->transform().position());
    const glm::vec2 b(finger.EndPoint->transform().position());
    const glm::vec3 at = finger.Finger->transform().position();
    EXPECT_NEAR(
        glm::distance(glm::vec2(at), glm::mix(a, b, MovingFingerTutorial::PathFraction(finger.progress))),
        0.0f, 0.05f);
    EXPECT_LT(at.z, -1.0f);  // in front of the level
    finger.EndPoint->transform().SetPosition(finger.StartPoint->transform().position());  // the end seated
    engine.RunFrames(1, 0.02);
    EXPECT_FALSE(finger.Finger->activeSelf());
    Game::Map::LevelLook::Reset();
}

// A level with a tap-to-start screen: the hand waits while the screen is
// open, then shows when the first ball passes its top point.
TEST_F(GuidesTest, TheHandShowsAfterTheTapToStartScreenClosed)
{
    OpenOverlay overlay;
    Game::Map::TapToStartGate::Install(&overlay);
    float ballY = 10.0f;
    auto saved = TutorHandObject::lowestBallY;
    TutorHandObject::lowestBallY = [&](float& y) {
        y = ballY;
        return true;
    };
    eng::World& world = eng::World::Main();
    auto& hand = world.CreateObject("Guide").AddComponent<TutorHandObject>();
    eng::SceneObject& top = world.CreateObject("Top");
    top.transform().SetPosition({0, 5, 0});
    eng::SceneObject& bottom = world.CreateObject("Bottom");
    bottom.transform().SetPosition({0, -5, 0});
    eng::SceneObject& handObject = world.CreateObject("Hand");
    hand._topPoint = &top;
    hand._bottomPoint = &bottom;
    hand._hand = &handObject;
    hand._wayPoints = {&top, &bottom};
    eng::SceneObject& pattern = world.CreateObject("TutorLine");
    hand._tutorLine = &pattern.AddComponent<eng::LineRenderer>();
    pattern.SetActive(false);
    ballY = 0.0f;  // already below the top point while the screen is open
    engine.RunFrames(5, 0.02);
    EXPECT_FALSE(hand.isShown());
    // The path line stands from the start, a copy of the template under the guide.
    ASSERT_NE(hand._lineRender.Get(), nullptr);
    EXPECT_TRUE(hand._lineRender->gameObject().activeInHierarchy());
    EXPECT_EQ(hand._lineRender->transform().parent(), &hand.transform());
    EXPECT_EQ(hand._lineRender->positions(),
              (std::vector<glm::vec3>{{0.0f, 5.0f, 1.4f}, {0.0f, -5.0f, 1.4f}}));
    overlay.active = false;
    engine.RunFrames(2, 0.02);
    EXPECT_TRUE(hand.isShown());
    ballY = -6.0f;
    engine.RunFrames(2, 0.02);
    EXPECT_FALSE(hand.isShown());
    Game::Map::TapToStartGate::Install(nullptr);
    TutorHandObject::lowestBallY = saved;
}

}  // namespace
