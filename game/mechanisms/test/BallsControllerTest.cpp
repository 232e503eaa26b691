#include "MechanismTestRig.h"

#include "game/core/MapEvents.h"
#include "game/level/PictureMarker.h"
#include "game/mechanisms/BallsController.h"

#include "eng/physics/MeshCollider3D.h"
#include "eng/physics/Physics3D.h"
#include "eng/render/Material.h"
#include "eng/render/Texture2D.h"

#include "eng/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Game::Map::MapTools;
using Game::Mechanisms::BallColorsController;
using Game::Mechanisms::BallsController;

Game::Views::BallViewDatabase Skins()
{
    Game::Views::BallViewDatabase db;
    db.balls.push_back({0, "BallDefault"});
    db.balls.push_back({7, "BallStriped"});
    db.balls.push_back({1000, "BallCoin"});
    return db;
}

class BallsControllerTest : public pbtest::MechanismTestRig {
protected:
    BallsControllerTest()
    {
        controller.ballModelController().applyModel = [this](BallObject& b, const std::string& model) {
            models.push_back(b.gameObject().name() + ":" + model);
        };
    }
    BallsController controller{Skins()};
    std::vector<std::string> models;
};

TEST_F(BallsControllerTest, ACreatedBallIsAnActiveListedBallOfTheLevelOnce)
{
    std::vector<std::string> followed;
    controller.followBall = [&](BallObject& b) { followed.push_back(b.gameObject().name()); };
    BallObject& ball = MakeBall("Spawned", 0, 0, BallObject::BallState::NON_ACTIVE);
    ball.gameObject().SetLayer(Layers::NonActiveBallLayer);
    controller.CreateBall(ball);
    EXPECT_EQ(ball.gameObject().layer(), Layers::ActiveBallLayer);
    EXPECT_TRUE(ball.ballIsActive);
    EXPECT_TRUE(ball.alreadyActivated);
    EXPECT_FALSE(ball.BallRigidbody()->isKinematic());
    EXPECT_EQ(followed, std::vector<std::string>{"Spawned"});
    EXPECT_EQ(MapTools::GetBalls().size(), 1u);  // listed once, however many add it
    const float scale = ball.transform().localScale().x;
    EXPECT_GE(scale, 0.42f);
    EXPECT_LE(scale, 0.58f);
    EXPECT_EQ(ball.ballType, BallObject::BallState::NON_ACTIVE);  // left as the template had it
}

TEST_F(BallsControllerTest, TheGreyBallEventActivatesOnceAndAboutThreeInTenBurst)
{
    int greyBalls = 0;
    for (int i = 0; i < 200; ++i) {
        BallObject& grey = MakeBall("Grey" + std::to_string(i), 2.0f * static_cast<float>(i), 50, BallObject::BallState::NON_ACTIVE);
        grey.transform().SetLocalScale(glm::vec3(0.55f));
        Events::MapEvents::MapEvents::SendNonActiveBallCollideEvent(grey);
        Events::MapEvents::MapEvents::SendNonActiveBallCollideEvent(grey);  // already activated: nothing more
        greyBalls += grey.ballType == BallObject::BallState::ACTIVE ? 1 : 0;
    }
    EXPECT_EQ(greyBalls, 200);
    const auto bursts = controller.ballParticlesController().activationBursts;
    EXPECT_GT(bursts, 40);
    EXPECT_LT(bursts, 80);
    EXPECT_EQ(models.size(), 200u);  // each got the skin once

    BallObject& dead = MakeBall("Dead", -5, 0, BallObject::BallState::ACTIVE);
    dead.DeactivateBall();
    EXPECT_EQ(controller.ballParticlesController().deathBursts, 1);
}

TEST_F(BallsControllerTest, SkinsGoOnlyToBigEnoughBallsExceptInBonusLevelsAndAMissingSkinIsLogged)
{
    BallObject& small = MakeBall("Small", 0, 0, BallObject::BallState::ACTIVE);
    small.transform().SetLocalScale(glm::vec3(0.45f));
    BallObject& big = MakeBall("Big", 1, 0, BallObject::BallState::ACTIVE);
    big.transform().SetLocalScale(glm::vec3(0.5f));
    auto& model = controller.ballModelController();
    model.activeBall = 7;
    EXPECT_FALSE(model.SetupModel(small));
    EXPECT_TRUE(model.SetupModel(big));
    model.bonusLevel = true;
    EXPECT_TRUE(model.SetupModel(small));
    EXPECT_EQ(models, (std::vector<std::string>{"Big:BallStriped", "Small:BallCoin"}));

    model.bonusLevel = false;
    model.activeBall = 42;
    std::vector<std::string> lines;
    const auto sink = eng::Log::Subscribe([&](eng::LogKind, std::string_view, std::string_view text) {
        lines.emplace_back(text);
    });
    EXPECT_FALSE(model.SetupModel(big));
    eng::Log::Unsubscribe(sink);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Can't find ball type: 42"), lines.end());
}

TEST_F(BallsControllerTest, TheLevelLookGreysWaitingBallsAndWhiteBallsOverrideThePalette)
{
    BallObject& grey = MakeBall("Grey", 0, 0, BallObject::BallState::NON_ACTIVE);
    BallObject& active = MakeBall("Active", 1, 0, BallObject::BallState::ACTIVE);
    active.alreadyActivated = false;
    for (BallObject* b : {&grey, &active}) {
        MapTools::AddBall(eng::Handle<BallObject>(b));
    }
    controller.SetupBallColorAndScale(true);
    EXPECT_TRUE(active.alreadyActivated);
    const eng::Color g = BallColorsController::ColorOf(grey);
    EXPECT_NEAR(g.r, g.b, 0.08f);  // a cool grey
    const eng::Color c = BallColorsController::ColorOf(active);
    EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.3f);  // a saturated palette colour
    BallColorsController::UseWhiteBalls = true;
    controller.ballColorsController().ColorizeAllBalls();
    BallColorsController::UseWhiteBalls = false;
    EXPECT_NEAR(BallColorsController::ColorOf(active).r, eng::Color::FromHex(BallColorsController::kWhite).r, 1e-5f);
    EXPECT_NEAR(BallColorsController::ColorOf(grey).g, eng::Color::FromHex(BallColorsController::kWhite).g, 1e-5f);

    controller.ControllerDestroy();
    EXPECT_FALSE(grey.gameObject().activeSelf());
    EXPECT_EQ(Events::MapEvents::MapEvents::OnNonActiveBallCollide().ListenerCount(), 0u);
}

TEST_F(BallsControllerTest, ActiveBallsTakeThePictureColourBehindThemAndTheBaseColourOffIt)
{
    auto red = std::make_shared<eng::Material>(nullptr);
    red->SetColor("_LightColor", eng::Color(1, 0, 0, 1));
    red->SetColor("_ShadowColor", eng::Color(0.5f, 0, 0, 1));
    controller.ballColorsController().ballMaterials = {red};
    // A 2 x 1 picture, left half blue, right half green, over x -2..2 at z = -2.
    eng::SceneObject& picture = world().CreateObject("Picture");
    picture.SetLayer(Layers::PictureMarkerLayer);
    picture.transform().SetPosition({0, 0, -2});
    picture.AddComponent<eng::MeshCollider3D>().SetMesh({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}, {0, 1, 2, 0, 2, 3},
                                                        {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    auto texture = std::make_shared<eng::Texture2D>(2, 1);
    texture->SetPixel(0, 0, eng::Color(0, 0, 1, 1));
    texture->SetPixel(1, 0, eng::Color(0, 1, 0, 1));
    auto material = std::make_shared<eng::Material>(nullptr);
    material->SetMainTexture(texture);
    picture.AddComponent<eng::MeshRenderer>().SetSharedMaterial(material);
    auto& marker = picture.AddComponent<Game::Map::PictureController::PictureMarker>();
    eng::Physics3D::Main();

    BallObject& left = MakeBall("Left", -1, 0, BallObject::BallState::ACTIVE);
    BallObject& right = MakeBall("Right", 1, 0, BallObject::BallState::ACTIVE);
    BallObject& outside = MakeBall("Outside", 5, 0, BallObject::BallState::ACTIVE);
    BallObject& grey = MakeBall("Grey", -1, 1, BallObject::BallState::NON_ACTIVE);
    for (BallObject* b : {&left, &right, &outside, &grey}) {
        MapTools::AddBall(eng::Handle<BallObject>(b));
    }
    BallColorsController::UseWhiteBalls = true;  // pictures still colour
    controller.ApplyBallsColorsFromPicture(marker);
    BallColorsController::UseWhiteBalls = false;
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(left).b, 1.0f);
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(right).g, 1.0f);
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(outside).r, 1.0f);  // the base colour
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(grey).r, 1.0f);     // untouched: never coloured (white)
    EXPECT_FLOAT_EQ(BallColorsController::ColorOf(grey).g, 1.0f);
}

}  // namespace
