#include "MechanismFixture.h"
#include "PointerRig.h"

#include "game/core/GameplayEvents.h"
#include "game/mechanisms/magnets/MagneticPlatform.h"

#include "eng/physics/BoxCollider3D.h"
#include "eng/physics/SphereCollider3D.h"
#include "eng/render/Material.h"
#include "eng/render/MeshRenderer.h"
#include "eng/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace {

using Game::Map::MagneticPlatformForceField;
using Game::Map::MagneticPlatformObject;

// The magnet fixture: a vertical bar of length 4 at the origin, its field
// reaching 4.23 to the right, the handle at (-0.5, 2.5), and a weightless
// ball at (3, 0) inside the field.
class MagneticPlatformTest : public pbtest::PointerRig {
protected:
    MagneticPlatformTest()
    {
        m_input = Events::GameplayEvents::GameplayEvents::OnPlayerInput().Subscribe([this] { ++inputs; });
    }
    ~MagneticPlatformTest() override
    {
        Events::GameplayEvents::GameplayEvents::OnPlayerInput().Unsubscribe(m_input);
    }

    void Load()
    {
        level = pbtest::LoadFixtureLevel(world(), "magnets_level.json", keep);
        ASSERT_NE(level, nullptr);
        magnet = pbtest::FindNamed(*level, "Magnet")->GetComponent<MagneticPlatformObject>();
        field = pbtest::FindNamed(*level, "Field")->GetComponent<MagneticPlatformForceField>();
        ball = pbtest::FindNamed(*level, "Ball")->GetComponent<eng::Rigidbody2D>();
        ASSERT_TRUE(magnet != nullptr && field != nullptr && ball != nullptr);
        magnet->RegisterStateSwitchListener([this] { ++switches; });
    }

    pbtest::KeptLevel keep;
    eng::SceneObject* level = nullptr;
    MagneticPlatformObject* magnet = nullptr;
    MagneticPlatformForceField* field = nullptr;
    eng::Rigidbody2D* ball = nullptr;
    int inputs = 0;
    int switches = 0;

private:
    std::uint64_t m_input = 0;
};

TEST_F(MagneticPlatformTest, FixtureLevelTheMagnetPullsABallAndATapMakesItPush)
{
    Load();
    Frames(1);
    const int startSwitches = switches;  // the first frame's state pass
    Frames(50);
    // Attracting with force 1: one unit per second gained towards the bar.
    EXPECT_NEAR(ball->velocity().x, -1.0f, 0.03f);
    EXPECT_NEAR(ball->velocity().y, 0.0f, 1e-4f);
    EXPECT_LT(ball->transform().position().x, 2.6f);

    script.TapWorld(camera, {-0.5f, 2.5f, 0.0f});
    RunScript(0);
    EXPECT_FALSE(magnet->GetState());
    EXPECT_FALSE(field->isAttract);
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(switches, startSwitches + 1);
    const float vx = ball->velocity().x;
    Frames(50);
    EXPECT_NEAR(ball->velocity().x, vx + 1.0f, 0.03f);  // repelling: pushed away as hard
    // The views blend to red and the handle turns half a turn.
    EXPECT_NEAR(pbtest::FindNamed(*level, "Magnet")->GetComponent<Game::Map::MagneticPlatformMeshes>()->time,
                1.0f, 1e-5f);

    script.TapWorld(camera, {-0.5f, 2.5f, 0.0f});
    RunScript(0);
    EXPECT_TRUE(magnet->GetState());
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(switches, startSwitches + 2);

    // While the tap-to-start overlay is up, taps do nothing.
    overlay.active = true;
    script.TapWorld(camera, {-0.5f, 2.5f, 0.0f});
    RunScript(0);
    EXPECT_TRUE(magnet->GetState());
    EXPECT_EQ(inputs, 2);
}

TEST_F(MagneticPlatformTest, TheHandleIgnoresTapsWhileTheDebugPanelIsOpen)
{
    Load();
    Frames(1);
    bool panelOpen = true;
    Game::Map::MagneticPlatformButtonObject::isDebugPanelOpen = [&panelOpen] { return panelOpen; };
    script.TapWorld(camera, {-0.5f, 2.5f, 0.0f});
    RunScript(0);
    EXPECT_TRUE(magnet->GetState()) << "a tap under the open panel switches nothing";
    EXPECT_EQ(inputs, 0);
    panelOpen = false;
    script.TapWorld(camera, {-0.5f, 2.5f, 0.0f});
    RunScript(0);
    EXPECT_FALSE(magnet->GetState());
    EXPECT_EQ(inputs, 1);
    Game::Map::MagneticPlatformButtonObject::isDebugPanelOpen = nullptr;
}

TEST_F(MagneticPlatformTest, FieldMembershipFollowsCollidersLayersAndActivity)
{
    Load();
    // A second collider on the ball: it counts twice until one collider leaves.
    auto& second = ball->gameObject().AddComponent<eng::CircleCollider2D>();
    second.SetRadius(0.5f);
    // Bodies the field ignores: a kinematic ball (listed, not pushed) and a wall-layer body.
    BallObject& grey = MakeBall("Grey", 2.0f, 1.0f, BallObject::BallState::NON_ACTIVE);
    eng::SceneObject& other = MakeWall("Other", {2.0f, -1.0f}, {0.2f, 0.2f}, Layers::DefaultLayer);
    auto& otherBody = other.AddComponent<eng::Rigidbody2D>();
    otherBody.SetGravityScale(0.0f);
    Frames(1);
    const float v0 = ball->velocity().x;
    Frames(25);
    EXPECT_NEAR(ball->velocity().x - v0, -1.0f, 1e-3f);  // half a second, twice as hard
    EXPECT_EQ(grey.BallRigidbody()->velocity(), glm::vec2(0.0f));
    EXPECT_EQ(otherBody.velocity(), glm::vec2(0.0f));

    // One collider moved out of the field: the body leaves the list entirely.
    second.SetOffset({40.0f, 0.0f});
    Frames(1);
    const float vx = ball->velocity().x;
    Frames(10);
    EXPECT_NEAR(ball->velocity().x, vx, 1e-4f);

    // A grey ball deactivated inside the field leaves the list at the next step.
    grey.gameObject().SetActive(false);
    Frames(1);
    for (const auto& entry : field->inputBodies) {
        EXPECT_NE(entry.rigidbody.Get(), grey.BallRigidbody());
    }
}

TEST_F(MagneticPlatformTest, AButtonDrivenMagnetIsGreyedUntappableAndSwitchesSilently)
{
    Load();
    auto* handle = pbtest::FindNamed(*level, "Handle")->GetComponent<eng::MeshRenderer>();
    struct Case {
        float grey;
        float expected;
    };
    for (const Case c : {Case{0.6f, 0.7f}, Case{0.3f, 0.2f}, Case{0.5f, 0.6f}}) {
        auto material = std::make_shared<eng::Material>(nullptr);
        material->SetColor("_LightColor", eng::Color(c.grey + 0.1f, c.grey - 0.1f, c.grey, 0.5f));
        handle->SetSharedMaterials({material});
        magnet->Init();
        const eng::Color result = handle->materials().front()->GetColor("_LightColor");
        EXPECT_NEAR(result.r, c.expected, 1e-4f);
        EXPECT_NEAR(result.g, c.expected, 1e-4f);
        EXPECT_NEAR(result.b, c.expected, 1e-4f);
        EXPECT_EQ(result.a, 1.0f);
    }
    EXPECT_FALSE(pbtest::FindNamed(*level, "Magnet")->GetComponent<eng::BoxCollider3D>()->enabled());
    EXPECT_FALSE(pbtest::FindNamed(*level, "Handle")->GetComponent<eng::SphereCollider3D>()->enabled());
    Frames(1);
    const int startSwitches = switches;
    script.TapWorld(camera, {-0.5f, 2.5f, 0.0f});
    RunScript(0);
    EXPECT_TRUE(magnet->GetState());
    magnet->Activate();
    EXPECT_FALSE(magnet->GetState());
    EXPECT_EQ(inputs, 0);
    EXPECT_EQ(switches, startSwitches + 1);
}

TEST_F(MagneticPlatformTest, SizesFollowTheBarLengthAndTheRadius)
{
    Load();
    magnet->platformLength = 4.0f;
    magnet->radius = 4.0f;
    magnet->OnChangeLength();
    magnet->OnChangeRadius();
    const auto* box = field->boxCollider2d.Get();
    EXPECT_NEAR(box->size().x, 4.22856252f, 1e-6f);
    EXPECT_NEAR(box->size().y, 3.9f, 1e-6f);
    EXPECT_NEAR(box->offset().x, 2.11428126f, 1e-6f);
    EXPECT_NEAR(magnet->platformCollider2d.Get()->size().x, 0.48569536f, 1e-7f);
    EXPECT_NEAR(magnet->platformCollider2d.Get()->size().y, 4.0f, 1e-7f);
    const auto* stream = pbtest::FindNamed(*level, "Particles")->GetComponent<eng::ParticleSystem>();
    EXPECT_NEAR(stream->rateOverTime, 40.0f, 1e-5f);
    EXPECT_NEAR(stream->boxSize.y, 2.0f, 1e-5f);
}

// The bar blends from its blue end material to its red one as the magnet
// turns to repel, the materials named by the data file's keys; the stream
// starts out in front of the bar and is pulled onto it while attracting,
// and starts on the bar and is pushed away while repelling.
TEST_F(MagneticPlatformTest, TheBarBlendsToItsNamedRedAndTheStreamTurnsAround)
{
    Load();
    auto* meshes = pbtest::FindNamed(*level, "Magnet")->GetComponent<Game::Map::MagneticPlatformMeshes>();
    ASSERT_NE(meshes, nullptr);
    auto& bar = pbtest::FindNamed(*level, "BarMesh")->AddComponent<eng::MeshRenderer>();
    const auto own = std::make_shared<eng::Material>(nullptr);
    own->SetColor("_Color", eng::Color(0.5f, 0.5f, 0.5f, 1.0f));
    bar.SetSharedMaterials({own});
    meshes->meshRenderers.emplace_back(&bar);
    const auto blue = std::make_shared<eng::Material>(nullptr);
    blue->SetColor("_Color", eng::Color(0.0f, 0.0f, 1.0f, 1.0f));
    const auto red = std::make_shared<eng::Material>(nullptr);
    red->SetColor("_Color", eng::Color(1.0f, 0.0f, 0.0f, 1.0f));
    meshes->materialBlueKey = "BLUE";
    meshes->materialRedKey = "RED";
    meshes->ResolveMaterials([&](std::string_view key) {
        return key == "RED" ? red : key == "BLUE" ? blue : nullptr;
    });
    ASSERT_EQ(meshes->materialRed, red);
    ASSERT_EQ(meshes->materialBlue, blue);
    const auto* stream = pbtest::FindNamed(*level, "Particles")->GetComponent<eng::ParticleSystem>();

    Frames(2);
    EXPECT_NEAR(bar.materials().front()->GetColor("_Color").b, 1.0f, 1e-4f);
    EXPECT_NEAR(bar.materials().front()->GetColor("_Color").r, 0.0f, 1e-4f);
    EXPECT_EQ(own->GetColor("_Color").r, 0.5f) << "the shared material stays as it was";
    EXPECT_FLOAT_EQ(stream->shapePosition.x, 1.0f);
    EXPECT_FLOAT_EQ(stream->forceOverLifetime.x, -5.0f);

    magnet->Activate();
    Frames(40);  // past the 0.5 s blend
    EXPECT_NEAR(bar.materials().front()->GetColor("_Color").r, 1.0f, 1e-4f);
    EXPECT_NEAR(bar.materials().front()->GetColor("_Color").b, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(stream->shapePosition.x, 0.0f);
    EXPECT_FLOAT_EQ(stream->forceOverLifetime.x, 5.0f);
}

}  // namespace
